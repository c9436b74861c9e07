// Learning a library written in UTF-8 with LF: the learning screen shows what the same library in
// code page 437 with CR LF shows, pixel for pixel, with the characters the page lacks written as
// their transliterations; the answer check compares with those, and a "?" that stands for a
// character without one equals nothing typed; typed text goes through the same transliteration.
#include <gtest/gtest.h>

#include "learning/learn_script.h"
#include "platform/cp437.h"

using namespace learn_script;

namespace {

TEST(Utf8Library, LearnsLikeTheSameLibraryInCodePage437) {
  const std::string cp437 =
      Library(std::string("Tiere für Kinder, 5 EUR"_cp),
              {{{std::string("Wie heißt der Bär?"_cp), "\"Haus\" - oeuvre... ?"},
                {std::string("Bär"_cp)}}});
  std::string utf8 = "Tiere für Kinder, 5 €\n(\nWie heißt der Bär?\n„Haus“ – œuvre… 🏠\n#\nBär\n)\n";
  std::vector<Pgm> screens;
  for (const std::string& library : {cp437, utf8}) {
    LearnRun run;
    run.library = library;
    EXPECT_EQ(run.Start(run.Shot("question.pgm") + run.Shot("question.png") + Answer("Bär") +
                        run.Shot("dialog.pgm"))
                  .exit_status,
              3);
    screens.push_back(run.Screen("question.pgm"));
    EXPECT_EQ(QuestionLine(screens.back(), 1), "Wie heißt der Bär?"_cp);
    EXPECT_EQ(QuestionLine(screens.back(), 2), "\"Haus\" - oeuvre... ?");
    const std::vector<std::string> log = run.LearningLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[3], "Richtig    : 1") << "the typed ä equals the library's";
    if (library == utf8) KeepPng(run.dialog.shots.File("question.png"), "utf8_question.png");
  }
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].pixels, screens[1].pixels);
}

TEST(Utf8Library, AnswersAreJudgedAgainstTheTransliteration) {
  LearnRun run;
  run.library =
      "Wörter\n"
      "(\nWerk\n#\nœuvre\n)\n"   // "?uvre" is wrong
      "(\nWerk\n#\nœuvre\n)\n"   // "oeuvre" is right
      "(\nHaus\n#\n🏠 Haus\n)\n"  // shown as "? Haus", which no typed answer equals
      "(\nFrage\n#\nWer?\n)\n";  // a "?" of the library's own is typed as it is
  EXPECT_EQ(run.Start(Answer("?uvre") + Answer("oeuvre") + Answer("? Haus") + Answer("Wer?") +
                      run.Shot("dialog.pgm"))
                .exit_status,
            3);
  const std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], "Richtig    : 2");
  EXPECT_EQ(log[4], "Falsch     : 2");
}

// Typed text goes through the same transliteration: typing the library's own answer is right.
TEST(Utf8Library, TypedCharactersThePageLacksAreTheLibrarysTransliteration) {
  LearnRun run;
  run.library =
      "Preise\n"
      "(\nKaffee\n#\n3 €\n)\n"
      "(\nGruß\n#\n„Hallo“\n)\n"
      "(\nStrecke\n#\nA – B\n)\n"
      "(\nHaus\n#\n🏠 Haus\n)\n";  // a "?" for a character without one is never right
  EXPECT_EQ(run.Start(Answer("3 €") + Answer("„Hallo“") + Answer("A – B") + Answer("🏠 Haus") +
                      run.Shot("dialog.pgm"))
                .exit_status,
            3);
  const std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], "Richtig    : 3");
  EXPECT_EQ(log[4], "Falsch     : 1");
}

}  // namespace

namespace {

// A letter written decomposed (a base letter and a combining mark, as macOS tools and PDFs write
// it) is the page's letter, in the library and in typed text: "Käse" is right whichever way either
// was written, "Kase" is wrong.
TEST(Utf8Library, ADecomposedLetterIsThePagesLetter) {
  LearnRun run;
  run.library =
      "K\u00E4se\n"
      "(\nFrage 1\n#\nKa\u0308se\n)\n"
      "(\nFrage 2\n#\nKa\u0308se\n)\n"
      "(\nFrage 3\n#\nKa\u0308se\n)\n"
      "(\nFrage 4\n#\nK\u00E4se\n)\n";
  EXPECT_EQ(run.Start(Answer("K\u00E4se") + Answer("Kase") + Answer("Ka\u0308se") +
                      Answer("Ka\u0308se") + run.Shot("dialog.pgm"))
                .exit_status,
            3);
  const std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], "Richtig    : 3");
  EXPECT_EQ(log[4], "Falsch     : 1");
}

}  // namespace
