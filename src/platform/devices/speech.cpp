// The speech service: texts queued for a worker thread that speaks them one after another with
// the voice the host settings choose, so that the program never waits for a voice. A cut-off
// counts one generation on; a voice still speaking for an older one stops at its next chunk (the
// synthesizer) or is killed (the outside program), and its samples no longer reach the back end.
#include "platform/speech.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/internal/backend.h"
#include "platform/internal/host_settings.h"
#include "platform/internal/speech_voices.h"

namespace {

constexpr auto kFullBufferPause = std::chrono::milliseconds(40);
constexpr int kWorkerNice = 10;

enum class Voice { kNone, kSynthesizer, kProgram };

struct Utterance {
  std::string text;
  Voice voice = Voice::kNone;
  std::vector<std::string> program;    // kProgram: its arguments
  SpeechSampleSink samples = nullptr;  // kSynthesizer: the back end's audio path
};

struct SpeechState {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Utterance> waiting;
  uint64_t generation = 0;
  pid_t program_pid = -1;  // the outside program speaking now
  bool worker_started = false;
};

// Never destroyed: the worker may still run while the process ends.
SpeechState& State() {
  static SpeechState* state = new SpeechState;
  return *state;
}

// The worker's own: the generation and audio path of the text it speaks.
uint64_t g_worker_generation = 0;
SpeechSampleSink g_worker_samples = nullptr;

// Hands samples to the back end while the text is current, waiting while its buffer is full.
bool DeliverSamples(const int16_t* samples, size_t count, int rate_hz) {
  SpeechState& state = State();
  std::unique_lock lock(state.mutex);
  while (state.generation == g_worker_generation) {
    size_t taken = g_worker_samples(samples, count, rate_hz);
    samples += taken;
    count -= taken;
    if (count == 0) return true;
    state.wake.wait_for(lock, kFullBufferPause);
  }
  return false;
}

void SpeakWithSynthesizer(const Utterance& utterance) {
  g_worker_samples = utterance.samples;
  if (!SynthesizerSpeak(utterance.text, DeliverSamples)) return;
  SpeechState& state = State();
  std::lock_guard lock(state.mutex);
  // An empty delivery ends the text, so that the back end knows no more samples follow.
  if (state.generation == g_worker_generation) g_worker_samples(nullptr, 0, 0);
}

void SpeakWithProgram(const Utterance& utterance) {
  SpeechProgram program = SpeechProgramStart(utterance.program);
  if (program.pid < 0) return;
  SpeechState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.generation == g_worker_generation)
      state.program_pid = program.pid;
    else
      kill(-program.pid, SIGKILL);
  }
  SpeechProgramFeed(program, utterance.text + "\n");
  SpeechProgramAwaitEnd(program);
  {
    std::lock_guard lock(state.mutex);
    if (state.program_pid == program.pid) state.program_pid = -1;
  }
  SpeechProgramReap(program);
}

void Work() {
  // Below the program's own thread: the voice gives way when both want the CPU.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
  SpeechState& state = State();
  for (;;) {
    Utterance utterance;
    {
      std::unique_lock lock(state.mutex);
      state.wake.wait(lock, [&] { return !state.waiting.empty(); });
      utterance = std::move(state.waiting.front());
      state.waiting.pop_front();
      g_worker_generation = state.generation;
    }
    if (utterance.voice == Voice::kProgram)
      SpeakWithProgram(utterance);
    else
      SpeakWithSynthesizer(utterance);
  }
}

// The worker blocks every signal, so that the end signals reach the program's own thread and the
// outside program's closed input gives an error rather than SIGPIPE.
void StartWorker(SpeechState& state) {
  if (state.worker_started) return;
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread(Work).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  state.worker_started = true;
}

// Under the lock: the texts waiting are dropped, the voice speaking now is stopped.
void CutOff(SpeechState& state) {
  ++state.generation;
  state.waiting.clear();
  if (state.program_pid > 0) kill(-state.program_pid, SIGKILL);
  state.wake.notify_all();
}

// LX_SPEECH: unset or empty the synthesizer, where the back end has an audio path; "|command
// args" that program; anything else silence.
Utterance ChooseVoice(std::string_view utf8_text) {
  Utterance utterance;
  utterance.text = utf8_text;
  const std::string setting = CurrentHostSettings().speech.value_or("");
  if (setting.empty()) {
    utterance.samples = g_backend.speech_samples;
    if (utterance.samples != nullptr) utterance.voice = Voice::kSynthesizer;
  } else if (setting[0] == '|') {
    utterance.program = HostCommandWords(std::string_view(setting).substr(1));
    if (!utterance.program.empty()) utterance.voice = Voice::kProgram;
  }
  return utterance;
}

void Queue(std::string_view utf8_text, bool cuts_off) {
  Utterance utterance = ChooseVoice(utf8_text);
  SpeechState& state = State();
  std::lock_guard lock(state.mutex);
  if (cuts_off) CutOff(state);
  if (utf8_text.find_first_not_of(" \n") == std::string_view::npos) utterance.voice = Voice::kNone;
  g_backend.speech(g_backend.now_ms(), utf8_text, cuts_off, utterance.voice == Voice::kSynthesizer);
  if (utterance.voice == Voice::kNone) return;
  StartWorker(state);
  state.waiting.push_back(std::move(utterance));
  state.wake.notify_all();
}

}  // namespace

void SpeechSay(std::string_view utf8_text) {
  Queue(utf8_text, true);
}

void SpeechSayNext(std::string_view utf8_text) {
  Queue(utf8_text, false);
}

void SpeechStop() {
  Queue("", true);
}
