// Tests of the speech service: the built-in synthesizer rendering German speech into the back end's
// audio path, a new text cutting off the old, silence without voice data, and the outside program
// with the text on its standard input, killed with what it started when it is cut off.
#include "platform/speech.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal/backend.h"
#include "platform/internal/host_settings.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "support/test_support.h"

namespace {

// The audio path of the test's back end: every sample the synthesizer delivers, and how many
// texts it finished.
struct Heard {
  std::mutex mutex;
  std::vector<int16_t> samples;
  int rate_hz = 0;
  int texts_ended = 0;
};
Heard g_heard;

size_t Hear(const int16_t* samples, size_t count, int rate_hz) {
  std::lock_guard lock(g_heard.mutex);
  if (count == 0) {
    ++g_heard.texts_ended;
  } else {
    g_heard.samples.insert(g_heard.samples.end(), samples, samples + count);
    g_heard.rate_hz = rate_hz;
  }
  return count;
}

size_t HeardSamples() {
  std::lock_guard lock(g_heard.mutex);
  return g_heard.samples.size();
}
int TextsEnded() {
  std::lock_guard lock(g_heard.mutex);
  return g_heard.texts_ended;
}

// Waits in real time (the voice runs on its own thread) until done() holds; false after 20 s.
bool Eventually(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A back end with an audio path that hears everything, and the built-in synthesizer as voice.
struct Listening : ::testing::Test {
  FakeBackend backend;
  Listening() {
    unsetenv("LX_SPEECH");
    ReadHostSettings();
    std::lock_guard lock(g_heard.mutex);
    g_heard.samples.clear();
    g_heard.texts_ended = 0;
    g_backend.speech_samples = Hear;
  }
};

constexpr const char* kLongText =
    "Die Vokabeln dieser Bibliothek stammen aus dem Grundwortschatz der siebten Klasse. Jede "
    "Frage nennt ein deutsches Wort, und die Antwort ist das englische Wort dazu, in der "
    "Einzahl und ohne Artikel. Viel Erfolg beim Lernen und bis zum nächsten Mal.";

TEST_F(Listening, TheSynthesizerSpeaksAGermanQuestion) {
  SpeechSay("Wie heißt das Haus auf Englisch?");
  ASSERT_TRUE(Eventually([] { return TextsEnded() == 1; }));
  ASSERT_EQ(backend.speech.size(), 1u);
  EXPECT_TRUE(backend.speech[0].synthesized);

  std::lock_guard lock(g_heard.mutex);
  ASSERT_GT(g_heard.rate_hz, 8000);
  const std::vector<int16_t>& samples = g_heard.samples;
  const double seconds = static_cast<double>(samples.size()) / g_heard.rate_hz;
  // Seven words at a speaking pace.
  EXPECT_GT(seconds, 1.0);
  EXPECT_LT(seconds, 6.0);
  double sum_of_squares = 0;
  int peak = 0;
  for (int16_t sample : samples) {
    sum_of_squares += static_cast<double>(sample) * sample;
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  const double rms = std::sqrt(sum_of_squares / static_cast<double>(samples.size()));
  EXPECT_GT(rms, 500);
  EXPECT_LT(rms, 12000);
  EXPECT_GT(peak, 4000);
  // Speech comes in syllables with pauses between them: neither a steady tone nor noise.
  const size_t frame = static_cast<size_t>(g_heard.rate_hz / 50);
  int quiet_frames = 0, loud_frames = 0, frames = 0;
  for (size_t start = 0; start + frame <= samples.size(); start += frame, ++frames) {
    double energy = 0;
    for (size_t i = start; i < start + frame; ++i)
      energy += static_cast<double>(samples[i]) * samples[i];
    const double frame_rms = std::sqrt(energy / static_cast<double>(frame));
    quiet_frames += frame_rms < rms / 8;
    loud_frames += frame_rms > rms;
  }
  EXPECT_GT(quiet_frames, frames / 20);
  EXPECT_GT(loud_frames, frames / 5);
}

TEST_F(Listening, ANewTextCutsOffTheOldAndStopSilencesAtOnce) {
  SpeechSay(kLongText);
  ASSERT_TRUE(Eventually([] { return HeardSamples() > 0; }));
  SpeechSay("Ja");
  const size_t before_cut = HeardSamples();
  ASSERT_TRUE(Eventually([] { return TextsEnded() == 1; }));
  // What came after the cut is the short word alone, and the long text never ended.
  EXPECT_LT(HeardSamples() - before_cut, static_cast<size_t>(g_heard.rate_hz));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(TextsEnded(), 1);

  SpeechSay(kLongText);
  ASSERT_TRUE(Eventually([&] { return HeardSamples() > before_cut + 20000; }));
  SpeechStop();
  const size_t at_stop = HeardSamples();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(HeardSamples(), at_stop);
  EXPECT_EQ(TextsEnded(), 1);
}

TEST_F(Listening, ATextSaidNextFollowsTheOneBeingSpoken) {
  SpeechSay("Englisch");
  SpeechSayNext("Das Haus");
  ASSERT_TRUE(Eventually([] { return TextsEnded() == 2; }));
  ASSERT_EQ(backend.speech.size(), 2u);
  EXPECT_TRUE(backend.speech[0].cuts_off);
  EXPECT_FALSE(backend.speech[1].cuts_off);
}

TEST(SpeechWithoutVoiceData, TheProgramGoesOnInSilence) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir data("lxtest-speech");
  std::filesystem::create_directories(data.File("espeak-ng-data"));
  EXPECT_EXIT(
      {
        setenv("ESPEAK_DATA_PATH", data.path.c_str(), 1);
        unsetenv("LX_SPEECH");
        ReadHostSettings();
        FakeBackend backend;
        g_backend.speech_samples = Hear;
        SpeechSay("Wie heißt das Haus auf Englisch?");
        SpeechSay("Noch einmal");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::exit(HeardSamples() == 0 && TextsEnded() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// LX_SPEECH names the outside program for the test's life.
struct OutsideProgram : ::testing::Test {
  FakeBackend backend;
  TempDir dir{"lxtest-speech"};
  void Use(const std::string& program) {
    setenv("LX_SPEECH", program.c_str(), 1);
    ReadHostSettings();
  }
  ~OutsideProgram() override {
    SpeechStop();
    unsetenv("LX_SPEECH");
    ReadHostSettings();
  }
};

// Ended: no such process, or one that only waits to be reaped (an orphan's zombie lingers where
// nothing reaps orphans).
bool Gone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.compare(name_end, 3, ") Z") == 0;
}

TEST_F(OutsideProgram, GetsTheTextOnItsInputWithoutAShell) {
  Use("|/nonexistent/talker");
  SpeechSay("Hallo");  // nothing to start: silence

  const std::string heard = dir.File("heard.txt");
  Use("|tee " + heard);
  const std::string text = "Grüß dich; $HOME `date`\nZeile 2";
  SpeechSay(text);
  ASSERT_TRUE(Eventually([&] { return ReadFile(heard) == text + "\n"; })) << ReadFile(heard);
  ASSERT_EQ(backend.speech.size(), 2u);
  EXPECT_FALSE(backend.speech[1].synthesized);
}

TEST_F(OutsideProgram, ACutOffKillsTheProgramWithWhatItStarted) {
  // The program never reads its input and leaves a grandchild that would speak on.
  const std::string pids = dir.File("pids");
  WriteFile(dir.File("talker.sh"), "sleep 60 &\necho $! >> \"$1\"\nwait\n");
  Use("|/bin/sh " + dir.File("talker.sh") + " " + pids);
  auto started = [&](size_t count) {
    return Eventually([&] { return LfLines(ReadFile(pids)).size() == count; });
  };
  SpeechSay("Erste Frage");
  ASSERT_TRUE(started(1));
  SpeechSay("Zweite Frage");
  ASSERT_TRUE(started(2));
  const std::vector<std::string> lines = LfLines(ReadFile(pids));
  const pid_t first = std::stoi(lines[0]), second = std::stoi(lines[1]);
  EXPECT_TRUE(Eventually([&] { return Gone(first); }));
  EXPECT_FALSE(Gone(second));
  SpeechStop();
  EXPECT_TRUE(Eventually([&] { return Gone(second); }));
}

}  // namespace
