// The program the link check of a folder builds around the folder's whole library: it does nothing;
// linking it is the check that the folder calls only itself and the folders below it.
int main() {
  return 0;
}
