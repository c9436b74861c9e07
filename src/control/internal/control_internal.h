// The program control's own values: what the main menu and the program end keep between their
// calls. Only control/ includes it (and its tests, to drive it).
#pragma once

// The list row on which the last library was clicked in the file dialog, kept for its reopening.
extern int& ChosenRow;
// Whether the run log block of this run has its end lines, which it gets once, whichever way the
// program ends.
extern bool& EndLinesWritten;
