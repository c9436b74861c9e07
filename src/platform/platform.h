// The platform layer as the program sees it: the services of DOS, the BIOS, the VGA card, the
// mouse driver and the PC speaker, rebuilt over the host, and speech.
#pragma once

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/interrupts.h"
#include "platform/speaker.h"
#include "platform/speech.h"
#include "platform/vga.h"

// Opens the back end named by the environment (LX_HEADLESS: the script back end; otherwise the
// SDL2 window), resets every service to its power-on state and starts the clock. Call once, first.
void PlatformStart();

// Ends the process with the given status after the back end has shut down (sound log flushed,
// window closed). Never returns.
[[noreturn]] void PlatformExit(int status);

// What happens when the user asks the program to end from outside (window closed or lost, SIGINT,
// SIGTERM, SIGHUP, the script's `close`): the back end calls this handler at the program's next
// poll or file read. Until the program sets its own, the request ends the process with status 0.
void PlatformSetEndRequestHandler(void (*handler)());
