// PlayMelody: the two short melodies after an answer, a rising scale for a right one and a falling
// line for a wrong one, both played in the background while the picture is drawn; in the softer
// voice while the speech page's "SB-Ausgabe bei Melodien" is on.
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

constexpr std::string_view kRightMelody = "MBt80o1l24cdefgab";
constexpr std::string_view kWrongMelody = "MBt200l12o3g. l11o2gfedc";

}  // namespace

void PlayMelody(bool right) {
  const ToneVoice voice = SettingIsOn(kSpeechForMelodies) ? ToneVoice::kSoft : ToneVoice::kSpeaker;
  SpeakerPlay(right ? kRightMelody : kWrongMelody, voice);
}
