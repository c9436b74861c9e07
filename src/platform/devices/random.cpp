// The random generator: values uniform in [0, 1) from a SplitMix64 sequence, the same sequence
// for the same seed on every host.
#include <cstdint>

#include "platform/clock.h"

namespace {
uint64_t g_random_state = 0;
}  // namespace

void RandomSeed(uint32_t seed) {
  g_random_state = seed;
}

double RandomNext() {
  uint64_t z = (g_random_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fill a double's mantissa exactly, so 1.0 is never reached.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}
