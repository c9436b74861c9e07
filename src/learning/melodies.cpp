// PlayMelody: the two short melodies after an answer, a rising scale for a right one and a falling
// line for a wrong one, both played in the background while the picture is drawn.
#include "learning/learning.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kRightMelody = "MBt80o1l24cdefgab";
constexpr std::string_view kWrongMelody = "MBt200l12o3g. l11o2gfedc";

}  // namespace

void PlayMelody(int right) {
  SpeakerPlay(right == 1 ? kRightMelody : kWrongMelody);
}
