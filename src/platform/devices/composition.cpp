// The composition of code page 437's letters: a base letter followed by a combining mark, as text
// written decomposed holds it ("a" and U+0308), is the page's letter ("ä"), from the table that
// tools/composition/make_composition writes from utf8proc.
#include <algorithm>

#include "platform/cp437.h"

namespace {

struct Composition {
  char32_t base, mark;
  int byte;
};

constexpr Composition kCompositions[] = {
#include "platform/devices/composition.inc"
};

}  // namespace

int Cp437Composed(unsigned char base, char32_t mark) {
  const auto* found =
      std::lower_bound(std::begin(kCompositions), std::end(kCompositions),
                       Composition{base, mark, 0}, [](const Composition& a, const Composition& b) {
                         return a.base != b.base ? a.base < b.base : a.mark < b.mark;
                       });
  return found != std::end(kCompositions) && found->base == base && found->mark == mark
             ? found->byte
             : -1;
}
