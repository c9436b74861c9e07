// The keyboard's type-ahead buffer: 16 slots of which 15 can hold keys, filled by the back end
// and read by the program one key at a time.
#include <array>
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"

namespace {
struct BufferedKey {
  uint8_t code = 0;
  uint8_t scan = 0;
  uint32_t id = 0;
};

// A ring of 16 slots; one always stays free, as in the BIOS buffer, so 15 keys fit.
constexpr int kSlots = 16;
std::array<BufferedKey, kSlots> g_slots;
int g_head = 0;  // the next key to read
int g_tail = 0;  // where the next key goes
uint32_t g_last_id = 0;

int Next(int slot) {
  return (slot + 1) % kSlots;
}
}  // namespace

std::string KeyboardPoll() {
  PlatformPoll(PollKind::kKeyboard, INT64_MAX);
  if (g_head == g_tail) return "";
  BufferedKey key = g_slots[static_cast<size_t>(g_head)];
  g_head = Next(g_head);
  PlatformInputHandedOver();
  if (key.code != 0) return std::string(1, static_cast<char>(key.code));
  return std::string{'\0', static_cast<char>(key.scan)};
}

void KeyboardFlush() {
  g_head = g_tail;
  PlatformInputDiscarded();
}

bool KeyboardHasKey() {
  return g_head != g_tail;
}

uint32_t HostKey(uint8_t code, uint8_t scan) {
  if (Next(g_tail) == g_head) return 0;
  if (++g_last_id == 0) g_last_id = 1;
  g_slots[static_cast<size_t>(g_tail)] = BufferedKey{code, scan, g_last_id};
  g_tail = Next(g_tail);
  return g_last_id;
}

void HostTypeText(std::string_view utf8) {
  for (char byte : DosUtf8ToCp437(utf8)) {
    auto code = static_cast<uint8_t>(byte);
    if (code >= 32) HostKey(code);
  }
}

bool HostKeyWaiting(uint32_t key_id) {
  for (int slot = g_head; slot != g_tail; slot = Next(slot))
    if (g_slots[static_cast<size_t>(slot)].id == key_id) return true;
  return false;
}
