// Program control: the start-up sequence, the main menu and the program end.
#pragma once

#include <string>
#include <string_view>

// The start-up sequence: finds the installation directory, loads the font, the settings and the
// switches, writes the start lines of the run log and brings up the graphics screen.
void StartUp();

// The main loop: the main menu, its buttons and the library panel until "Programm   verlassen";
// then the program ends. Never returns.
[[noreturn]] void MainLoop();
// The menu box with its eight buttons and the library panel with the given values.
void DrawMainMenu(std::string_view drive_letter, std::string_view directory_path,
                  std::string_view file_name, int record_count);
// Checks the library LibraryLocation names and rewrites the panel with the result.
void RecheckLibrary();

// The orderly end: the end lines of the run log, the goodbye on the text screen, a key, status 0.
[[noreturn]] void EndProgram();
// The same end without waiting for a key, for a request to end from outside the program.
[[noreturn]] void EndProgramOnRequest();
