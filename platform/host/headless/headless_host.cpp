/*
 * Implements a host that runs without a display, on a virtual clock and scripted input. The clock,
 * nowUs_, moves on when the program sleeps, waits for an event or a vertical blank, or reads the
 * time with a step set. These advances go through AdvanceMicroseconds, which also calls the audio
 * callback for each period that has come due, so audio runs inside the call that moved the clock.
 * Message boxes, opened URLs and presented frames are recorded.
 */
#include "platform/host/headless/headless_host.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {
// Empty WaitEvent calls in a row before the run is aborted, which turns an endless wait into a
// visible failure.
constexpr int kMaxEmptyWaits = 100000;
constexpr uint64_t kEarlyWakeUs = 250;
}

HeadlessHost::HeadlessHost() = default;

// A host still serving the platform's services would leave them pointing at
// a dead object: platform::Stop was forgotten.
HeadlessHost::~HeadlessHost() {
  if (host::HasCurrent() && &host::Current() == this) {
    std::fputs("a headless host destroyed while the platform still runs on it (platform::Stop forgotten)\n", stderr);
    std::abort();
  }
}

// Jumps the clock without rendering the audio in between. Restarting the audio count keeps nowUs_
// - audioStartUs_ from wrapping below zero when the new time is earlier.
void HeadlessHost::SetTime(uint32_t milliseconds) {
  nowUs_ = uint64_t{milliseconds} * 1000;
  audioStartUs_ = nowUs_;
  audioFrames_ = 0;
}

void HeadlessHost::Advance(uint32_t milliseconds) { AdvanceMicroseconds(uint64_t{milliseconds} * 1000); }

void HeadlessHost::AdvanceMicroseconds(uint64_t microseconds) {
  nowUs_ += microseconds;
  RenderAudioUntilNow();
}

// Answers with the time before the step: with a step of 1000 and the clock at 5 ms, successive
// reads give 5, 6, 7, so a loop that only polls the clock still ends.
uint32_t HeadlessHost::Milliseconds() {
  uint32_t answer = static_cast<uint32_t>((nowUs_ / 1000) & 0xFFFFFFFFu);
  if (stepPerReadUs_) AdvanceMicroseconds(stepPerReadUs_);
  return answer;
}

void HeadlessHost::Sleep(uint32_t milliseconds) { Advance(milliseconds); }

void HeadlessHost::SleepUntilReading(uint32_t reading) {
  const uint64_t nowMs = nowUs_ / 1000;
  // The signed difference survives the wrap of the 32-bit reading: at 0xFFFFFFFE a target of 5 is
  // 7 ms ahead, while one just passed comes out negative.
  const int32_t ahead = static_cast<int32_t>(reading - static_cast<uint32_t>(nowMs));
  if (ahead <= 0) return;
  // As the real host: a little before the moment, or at it when that close.
  const uint64_t at = (nowMs + static_cast<uint64_t>(ahead)) * 1000;
  // From 10 ms towards a reading of 12, the first call stops at 11,750 µs, where the reading is
  // still 11; a second call lands on 12,000. Callers must therefore check the clock again.
  const uint64_t wake = at - kEarlyWakeUs > nowUs_ ? at - kEarlyWakeUs : at;
  AdvanceMicroseconds(wake - nowUs_);
}

void HeadlessHost::SetScreenSize(int32_t width, int32_t height) {
  screenW_ = width;
  screenH_ = height;
}

bool HeadlessHost::OpenWindow(const WindowSpec& spec) {
  window_ = spec;
  windowOpen_ = true;
  // The client area sits inside the frame: the frame's width split evenly,
  // the caption above.
  int32_t frameX = (spec.outerWidth - spec.clientWidth) / 2;
  // For an outer size of 646 x 505 around a client area of 640 x 480, the border is 3 wide and the
  // client area starts 22 below spec.y.
  int32_t frameBottom = frameX;
  originX_ = spec.x + frameX;
  originY_ = spec.y + (spec.outerHeight - spec.clientHeight - frameBottom);
  return true;
}

void HeadlessHost::MoveWindow(int32_t x, int32_t y) {
  originX_ = x;
  originY_ = y;
  Event e;
  e.type = EventType::Moved;
  e.x = x;
  e.y = y;
  events_.push_back(e);
}

void HeadlessHost::PushKeyDown(uint32_t virtualKey, bool alt) {
  Event e;
  e.type = EventType::KeyDown;
  e.virtualKey = virtualKey;
  e.alt = alt;
  events_.push_back(e);
}

void HeadlessHost::PushKeyUp(uint32_t virtualKey) {
  Event e;
  e.type = EventType::KeyUp;
  e.virtualKey = virtualKey;
  events_.push_back(e);
}

void HeadlessHost::PushSimple(EventType type) {
  Event e;
  e.type = type;
  events_.push_back(e);
}

void HeadlessHost::PushActivate() { PushSimple(EventType::Activated); }

void HeadlessHost::PushDeactivate() { PushSimple(EventType::Deactivated); }

void HeadlessHost::PushClose() { PushSimple(EventType::CloseRequested); }

void HeadlessHost::PushQuitRequest() { PushSimple(EventType::QuitRequested); }

void HeadlessHost::PushMouseMove(int32_t x, int32_t y) {
  cursorX_ = x;
  cursorY_ = y;
  Event e;
  e.type = EventType::MouseMoved;
  e.x = x;
  e.y = y;
  events_.push_back(e);
}

bool HeadlessHost::PollEvent(Event& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

// Does not block: it may return with the queue still empty, after giving the idle hook a chance to
// fill it. Each such return moves the clock 1 ms, so timeouts can still expire.
void HeadlessHost::WaitEvent() {
  if (!events_.empty()) {
    emptyWaits_ = 0;
    return;
  }
  if (idle_) idle_();
  if (!events_.empty()) {
    emptyWaits_ = 0;
    return;
  }
  Advance(1);
  if (++emptyWaits_ >= kMaxEmptyWaits) {
    std::fprintf(stderr, "headless host: the program waits for events that no test provides\n");
    std::abort();
  }
}

void HeadlessHost::ConfineCursor(const Rect* screenRect) {
  ++confineCalls_;
  if (screenRect)
    confinement_ = *screenRect;
  else
    confinement_.reset();
}

// Each box uses up one batch of events and one answer, as long as there are any; without an answer
// left the result is 1.
int HeadlessHost::OpenScriptedBox(const MessageBoxRequest& request, bool inWindow) {
  boxes_.push_back(BoxRecord{request, static_cast<uint32_t>(nowUs_ / 1000), inWindow});
  if (!duringBox_.empty()) {
    for (auto& e : duringBox_.front()) events_.push_back(std::move(e));
    duringBox_.pop_front();
  }
  if (answers_.empty()) return 1;
  int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

int HeadlessHost::RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) {
  if (failBoxes_) return 0;
  const int answer = OpenScriptedBox(request, false);
  // The box's events are already queued here, so the pump can deliver them while the box counts as
  // open.
  if (pumpWhileOpen) pumpWhileOpen();
  // Nothing but the script can answer a box of the host's own.
  return answer == kAnswerByInput ? 0 : answer;
}

int HeadlessHost::MessageBoxInWindow(const MessageBoxRequest& request) {
  if (failBoxes_) return 0;
  return OpenScriptedBox(request, true);
}

uint32_t HeadlessHost::Frame::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  uint32_t bpp = layout.bitsPerPixel / 8;
  const uint8_t* p = pixels.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bpp;
  uint32_t v = 0;
  std::memcpy(&v, p, bpp);
  return v;
}

void HeadlessHost::PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                                     const PixelLayout& layout) {
  ++frameCount_;
  // Captured before the hook runs, so the hook can already find this frame among the stored ones.
  CaptureFrame(pixels, pitch, width, height, layout);
  if (presentHook_) presentHook_(frameCount_);
}

void HeadlessHost::CaptureFrame(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                                const PixelLayout& layout) {
  if (frameLimit_ == 0) return;
  Frame f;
  f.width = width;
  f.height = height;
  f.layout = layout;
  f.pitch = width * static_cast<int32_t>(layout.bitsPerPixel / 8);
  f.timeUs = nowUs_;
  f.pixels.resize(static_cast<size_t>(f.pitch) * height);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(f.pixels.data() + static_cast<size_t>(y) * f.pitch,
                static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch, f.pitch);
  frames_.push_back(std::move(f));
  while (frames_.size() > frameLimit_) frames_.pop_front();
}

bool HeadlessHost::WaitVerticalBlank() {
  ++vblankWaits_;
  if (failVerticalBlank_) return false;
  // The beat in nanoseconds; virtual time moves in whole microseconds.
  const uint64_t endNs = beat_.WaitEnd(nowUs_ * 1000, kRefreshHz);
  // Rounded up, so that an end at 16,666,667 ns becomes 16,667 µs and the clock does not stop
  // short of it.
  const uint64_t endUs = (endNs + 999) / 1000;
  if (endUs > nowUs_) AdvanceMicroseconds(endUs - nowUs_);
  return true;
}

bool HeadlessHost::OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) {
  if (!audioAvailable_ || audioOpen_) return false;
  audioSpec_ = wanted;
  if (audioSpec_.periodFrames <= 0 || audioSpec_.periodFrames > 1024) audioSpec_.periodFrames = 1024;
  obtained = audioSpec_;
  audioCallback_ = std::move(callback);
  audioStartUs_ = nowUs_;
  audioFrames_ = 0;
  audioOpen_ = true;
  return true;
}

void HeadlessHost::CloseAudio() {
  audioOpen_ = false;
  audioCallback_ = nullptr;
}

void HeadlessHost::RenderAudioUntilNow() {
  if (!audioOpen_ || !audioCallback_) return;
  // Counted from the start of the audio, so rounding does not add up over many calls. At 44,100
  // Hz, 10 ms makes 441 frames due: with a period of 256, one chunk is rendered and 185 frames
  // wait.
  uint64_t due = (nowUs_ - audioStartUs_) * static_cast<uint64_t>(audioSpec_.rate) / 1000000;
  const int period = audioSpec_.periodFrames;
  if (due < audioFrames_ + static_cast<uint64_t>(period)) return;  // most clock reads end here
  std::vector<int16_t>& chunk = audioChunk_;
  chunk.resize(static_cast<size_t>(period) * audioSpec_.channels);
  while (due >= audioFrames_ + static_cast<uint64_t>(period)) {
    // Cleared for each period, so what the callback leaves unwritten is silence and not the
    // previous chunk.
    std::fill(chunk.begin(), chunk.end(), int16_t{0});
    audioCallback_(chunk.data(), period);
    if (keepAudio_) audio_.insert(audio_.end(), chunk.begin(), chunk.end());
    audioFrames_ += static_cast<uint64_t>(period);
  }
}

void HeadlessHost::SetJoystick(int index, const JoystickReading& reading) {
  if (index >= 0 && index < 2) joysticks_[index] = reading;
}

JoystickReading HeadlessHost::ReadJoystick(int index) {
  if (index < 0 || index > 1) return {};
  return joysticks_[index];
}

bool HeadlessHost::OpenUrl(const std::string& url) {
  urls_.push_back(url);
  return true;
}

std::string HeadlessHost::ModuleFileName() {
  if (!moduleFileName_.empty()) return moduleFileName_;
  return ExecutablePath();
}

}  // namespace host
