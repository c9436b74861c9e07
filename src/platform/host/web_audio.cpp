// The speaker through the page's Web Audio (web/lernox_page.js): each tone a square wave (or the
// soft voice's sine) laid out on the audio clock after what is still playing, its edges faded so
// that notes do not click; and the voice, the browser's speech synthesis in German.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/web_parts.h"

EM_JS(void, lx_page_tone,
      (double now_ms, double start_ms, double freq_hz, double duration_ms, int soft),
      { Module.lxPage.tone(now_ms, start_ms, freq_hz, duration_ms, soft != 0); });
EM_JS(void, lx_page_speak, (const char* text, int cuts_off),
      { Module.lxPage.speak(UTF8ToString(text), cuts_off != 0); });
EM_JS(void, lx_page_audio_close, (), { Module.lxPage.audioClose(); });

void WebAudioQueue(int64_t now_ms, int64_t start_ms, double freq_hz, double duration_ms,
                   bool soft) {
  lx_page_tone(static_cast<double>(now_ms), static_cast<double>(start_ms), freq_hz, duration_ms,
               soft ? 1 : 0);
}

void WebSpeak(std::string_view utf8_text, bool cuts_off) {
  lx_page_speak(std::string(utf8_text).c_str(), cuts_off ? 1 : 0);
}

void WebAudioClose() {
  lx_page_audio_close();
}
