// A probe of the link check: info/ calling library/ through a declaration written by hand. The
// program of it must fail to link, since info/ does not build on library/.
void ResetLibraryValues();

namespace {
[[maybe_unused]] const int kCalled = (ResetLibraryValues(), 0);
}  // namespace
