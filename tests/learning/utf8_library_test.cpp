// Learning a library written in UTF-8 with LF: the learning screen shows what the same library in
// code page 437 with CR LF shows, pixel for pixel, and a typed umlaut is judged right.
#include <gtest/gtest.h>

#include "learning/learn_script.h"
#include "platform/cp437.h"

using namespace learn_script;

namespace {

TEST(Utf8Library, LearnsLikeTheSameLibraryInCodePage437) {
  // The euro sign is not in code page 437: it shows as one "?".
  const std::string cp437 =
      Library(std::string("Tiere für Kinder, 5 ?"_cp),
              {{{std::string("Wie heißt der Bär?"_cp)}, {std::string("Bär"_cp)}}});
  std::string utf8 = "Tiere für Kinder, 5 €\n(\nWie heißt der Bär?\n#\nBär\n)\n";
  std::vector<Pgm> screens;
  for (const std::string& library : {cp437, utf8}) {
    LearnRun run;
    run.library = library;
    EXPECT_EQ(
        run.Start(run.Shot("question.pgm") + Answer("Bär") + run.Shot("dialog.pgm")).exit_status,
        3);
    screens.push_back(run.Screen("question.pgm"));
    EXPECT_EQ(QuestionLine(screens.back(), 1), "Wie heißt der Bär?"_cp);
    const std::vector<std::string> log = run.LearningLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[3], "Richtig    : 1") << "the typed ä equals the library's";
  }
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].pixels, screens[1].pixels);
}

}  // namespace
