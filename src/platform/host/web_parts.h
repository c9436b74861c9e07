// The pieces of the web browser's back end that its files share: the page's input queue with the
// click-release rule (web_input.cpp), the speaker and the voice (web_audio.cpp) and the outside
// programs in the page (web_programs.cpp), used by web_backend.cpp. The page side of every call
// lives in web/lernox_page.js.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hands the input that arrived from the page since the last call to the mouse driver and the
// keyboard buffer; true when there was any. `mouse_read` says whether the program has read the
// mouse since the last call: a change of a button that arrives after another waits for that read,
// so that no click goes unseen.
bool WebDeliverInput(bool mouse_read, int64_t now_ms);
// Whether input waits in the page's queue (a button held back counts).
bool WebInputWaiting();
// When a button held back goes to the program even if it has not read the mouse; INT64_MAX while
// none is held.
int64_t WebHeldButtonDueMs();

// Queues a tone (freq_hz > 0, soft: a sine instead of the square wave) or a silence; now_ms is the
// back end's clock.
void WebAudioQueue(int64_t now_ms, int64_t start_ms, double freq_hz, double duration_ms, bool soft);
// Speaks a UTF-8 text with the browser's German voice, after what is being spoken or, with
// cuts_off, instead of it.
void WebSpeak(std::string_view utf8_text, bool cuts_off);
void WebAudioClose();

// The outside programs of the page: the page's editor on the file named last, the browser's print
// dialog on a text (input).
int WebRunProgram(const std::vector<std::string>& argv, const std::string* input);
