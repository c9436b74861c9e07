// The speech service: texts queued for a worker thread that speaks them one after another with
// the voice the host settings choose, so that the program never waits for a voice. A cut-off
// counts one generation on; a voice still speaking for an older one stops at its next chunk (the
// synthesizer) or is killed (the outside program). The program's thread never waits for the
// worker: the lock they share guards the queue alone, samples go to the back end outside it tagged
// with their generation, and the back end drops those of a generation it has seen cut off.
#include "platform/speech.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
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
  // Counted on under the lock, read by the worker without it.
  std::atomic<uint64_t> generation = 0;
  pid_t program_pid = -1;  // the outside program speaking now
  bool worker_started = false;
  // Held by the worker while it hands samples over, and taken by SpeechStopBeforeBackendGoes only.
  std::mutex delivering;
};

// Never destroyed: the worker may still run while the process ends.
SpeechState& State() {
  static SpeechState* state = new SpeechState;
  return *state;
}

// The worker's own: the generation and audio path of the text it speaks.
uint64_t g_worker_generation = 0;
SpeechSampleSink g_worker_samples = nullptr;

bool Current(const SpeechState& state) {
  return state.generation.load() == g_worker_generation;
}

// Hands samples to the back end while the text is current: how many it took, none once the text
// is cut off.
size_t Deliver(SpeechState& state, const int16_t* samples, size_t count, int rate_hz) {
  std::lock_guard delivering(state.delivering);
  if (!Current(state)) return 0;
  return g_worker_samples(samples, count, rate_hz, g_worker_generation);
}

// Waits while the back end's buffer is full, and stops as soon as the text is cut off.
bool DeliverSamples(const int16_t* samples, size_t count, int rate_hz) {
  SpeechState& state = State();
  while (Current(state)) {
    size_t taken = Deliver(state, samples, count, rate_hz);
    samples += taken;
    count -= taken;
    if (count == 0) return true;
    std::unique_lock lock(state.mutex);
    state.wake.wait_for(lock, kFullBufferPause, [&] { return !Current(state); });
  }
  return false;
}

void SpeakWithSynthesizer(const Utterance& utterance) {
  g_worker_samples = utterance.samples;
  if (!SynthesizerSpeak(utterance.text, DeliverSamples)) return;
  // An empty delivery ends the text, so that the back end knows no more samples follow.
  Deliver(State(), nullptr, 0, 0);
}

void SpeakWithProgram(const Utterance& utterance) {
  SpeechProgram program = SpeechProgramStart(utterance.program);
  if (program.pid < 0) return;
  SpeechState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (Current(state))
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
  // The idle class: any other thread that wakes takes the CPU from the voice at once. A lower nice
  // value is not enough: the scheduler lets a running thread finish its slice (some 3 ms) first,
  // and the synthesizer is busy just when a new question is being drawn and shown.
  const sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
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
  g_backend.speech(g_backend.now_ms(), utf8_text, state.generation, cuts_off,
                   utterance.voice == Voice::kSynthesizer);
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

void SpeechAnnounce(std::string_view utf8_text) {
  if (g_backend.announce != nullptr) g_backend.announce(utf8_text);
}

void SpeechStopBeforeBackendGoes() {
  SpeechStop();
  // A delivery that began before the stop ends before the back end goes; later ones find the text
  // cut off.
  std::lock_guard delivering(State().delivering);
}
