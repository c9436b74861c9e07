// Learning: "Bibliothek lernen", the rounds over the loaded library with the learning screen,
// its command bar, the end-of-round and quit dialogs, the answer feedback, the review windows and
// the learning history.
// The folder's values and its procedures are its own (learning/internal/learning_internal.h).
#pragma once

// "Bibliothek lernen": draws the learning screen over the main menu, starts the first round and
// runs the learning loop until the learner leaves it for the main menu.
void LearnLibrary();
