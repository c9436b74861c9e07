// Tests of the speech service: the built-in synthesizer rendering German speech into the back end's
// audio path, a new text cutting off the old, silence without voice data, and the outside program
// with the text on its standard input, killed with what it started when it is cut off.
#include "platform/speech.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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

// The audio path of the test's back end, a buffer that is never played: every sample the
// synthesizer delivers up to its room, and how many texts it finished; and for each generation,
// how many deliveries and ends came for it.
struct Heard {
  std::mutex mutex;
  std::vector<int16_t> samples;
  size_t room = SIZE_MAX;
  int rate_hz = 0;
  int texts_ended = 0;
  std::map<uint64_t, int> deliveries, ends;
};
Heard g_heard;

size_t Hear(const int16_t* samples, size_t count, int rate_hz, uint64_t generation) {
  std::lock_guard lock(g_heard.mutex);
  if (count == 0) {
    ++g_heard.texts_ended;
    ++g_heard.ends[generation];
    return 0;
  }
  ++g_heard.deliveries[generation];
  const size_t taken = std::min(count, g_heard.room - g_heard.samples.size());
  g_heard.samples.insert(g_heard.samples.end(), samples, samples + taken);
  g_heard.rate_hz = rate_hz;
  return taken;
}

void MakeRoom(size_t room) {
  std::lock_guard lock(g_heard.mutex);
  g_heard.room = room;
}
int Deliveries(uint64_t generation) {
  std::lock_guard lock(g_heard.mutex);
  return g_heard.deliveries[generation];
}
int Ends(uint64_t generation) {
  std::lock_guard lock(g_heard.mutex);
  return g_heard.ends[generation];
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
    g_heard.room = SIZE_MAX;
    g_heard.texts_ended = 0;
    g_heard.deliveries.clear();
    g_heard.ends.clear();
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

// The long text waits for room in the full buffer when the cut-off comes, however fast or slow the
// machine. The worker hands samples over without holding the program up, so one delivery of the
// old text may still come after the cut-off, tagged with its generation; then the worker leaves
// it. A text said next after the cut-off ends only once the worker has left the old one.
TEST_F(Listening, ANewTextCutsOffTheOldAndStopSilencesAtOnce) {
  MakeRoom(20000);
  SpeechSay(kLongText);
  ASSERT_TRUE(Eventually([] { return HeardSamples() == 20000; }));
  const uint64_t long_text = backend.speech.back().generation;
  const int long_text_deliveries = Deliveries(long_text);
  SpeechSay("Ja");
  const uint64_t word = backend.speech.back().generation;
  EXPECT_GT(word, long_text);
  MakeRoom(SIZE_MAX);
  ASSERT_TRUE(Eventually([&] { return Ends(word) == 1; }));
  EXPECT_LE(Deliveries(long_text), long_text_deliveries + 1);
  EXPECT_EQ(Ends(long_text), 0);
  // The word alone (with at most that one late delivery), well under a second.
  EXPECT_LT(HeardSamples() - 20000, static_cast<size_t>(g_heard.rate_hz));

  const size_t full = HeardSamples() + 20000;
  MakeRoom(full);
  SpeechSay(kLongText);
  const uint64_t second_long_text = backend.speech.back().generation;
  ASSERT_TRUE(Eventually([&] { return HeardSamples() == full; }));
  const int before_stop = Deliveries(second_long_text);
  SpeechStop();
  EXPECT_GT(backend.speech.back().generation, second_long_text);
  SpeechSayNext("Ja");
  MakeRoom(SIZE_MAX);
  ASSERT_TRUE(Eventually([&] { return Ends(backend.speech.back().generation) == 1; }));
  EXPECT_LE(Deliveries(second_long_text), before_stop + 1);
  EXPECT_EQ(Ends(second_long_text), 0);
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
