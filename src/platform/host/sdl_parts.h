// The pieces of the SDL2 back end that its files share: input translation with the pointer overlay
// (sdl_input.cpp), the speaker and speech (sdl_audio.cpp) and the X11 specifics
// (sdl_x11.cpp), used by the window (sdl_backend.cpp).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/speaker.h"

// Where the picture lies in the window (letterboxed) and how many screen pixels it shows.
struct PicturePlacement {
  SDL_Rect window_rect{0, 0, 640, 480};
  int picture_width = 640;
  int picture_height = 480;
};

// Hands one SDL event to the mouse driver or the keyboard buffer. True when it was input from the
// user (a key, a character, pointer motion or a button), false for every other event.
bool SdlDeliverInput(const SDL_Event& event, const PicturePlacement& placement);

// Draws the mouse pointer (hot spot at its tip) into a 0x00RRGGBB frame, clipped to the frame.
void SdlDrawPointer(uint32_t* frame, int frame_width, int frame_height, int x, int y);
// The mouse pointer as a cursor of the window system, each pixel `scale` pixels wide and high
// (hot spot at its tip); null where the window system has no such cursors.
SDL_Cursor* SdlCreatePointerCursor(int scale);

// Queues a tone (freq_hz > 0) or a silence of the speaker; now_ms is the back end's clock. Opens
// the audio device on first use; without one the speaker stays silent.
void SdlAudioQueue(int64_t now_ms, int64_t start_ms, double freq_hz, double duration_ms,
                   ToneVoice voice);
// A new text to speak: with cuts_off the speech still buffered is dropped, and so is any that comes
// later for an older generation; a text the synthesizer speaks opens the device for its samples.
void SdlAudioSpeech(int64_t now_ms, uint64_t generation, bool cuts_off, bool synthesized);
// The synthesizer's samples from the speech worker (the SpeechSampleSink of the back end).
size_t SdlAudioSpeechSamples(const int16_t* samples, size_t count, int rate_hz,
                             uint64_t generation);
// Pauses the device once everything queued has played, so that silence costs nothing; while it
// still plays, the milliseconds until it wants this call again (-1: paused, no call wanted).
int64_t SdlAudioIdle();
// Lets what is queued for a foreground tone finish (briefly), then closes the device.
void SdlAudioClose();

// Under X11: keeps errors for windows that are already gone, which arrive asynchronously, from
// ending the process. Called after SDL's video is up; stays until SDL_Quit.
void SdlTolerateVanishedWindows();
// Under X11: the window destroyed from outside (SdlWindowDestroyed tells its event) and the
// connection to the server lost (the program ends at once with status 1, a message on stderr;
// SdlConnectionLost is then true) end the program like a close.
void SdlWatchWindowLoss(SDL_Window* window);
bool SdlWindowDestroyed(const SDL_Event& event);
bool SdlConnectionLost();
// Sleeps until an event for the window arrives (true) or timeout_ms pass (false); what arrives is
// left for SDL_PollEvent. keys_only: only the keyboard's events count (the mouse's wait behind a
// held button).
bool SdlWaitForEvent(SDL_Window* window, int timeout_ms, bool keys_only);
