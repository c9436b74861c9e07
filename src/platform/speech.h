// Speech: texts read aloud in the background, by the built-in synthesizer's German voice through
// the audio path of the melodies, or by the outside program LX_SPEECH names. Speaking never holds
// the program up; without a synthesizer, a voice or the program it stays silent.
#pragma once

#include <string_view>

// Speaks a UTF-8 text (lines separated by "\n") and returns at once; cuts off what is still being
// spoken and drops the texts waiting behind it.
void SpeechSay(std::string_view utf8_text);
// Speaks a UTF-8 text once the texts before it have been spoken.
void SpeechSayNext(std::string_view utf8_text);
// Silence at once: the voice is cut off and waiting texts are dropped.
void SpeechStop();
// Hands a UTF-8 text to the host's screen reader, whatever the speech switches say: the page puts
// it into its live region; a host without one drops it.
void SpeechAnnounce(std::string_view utf8_text);
