// The headless host for tests: a virtual clock that tests set and advance,
// scripted events and message-box answers, captured frames and audio. A test
// constructs one and starts the platform's services on it (platform::Start,
// which the test fixtures do), stopping them before the host goes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/vertical_blank_beat.h"

namespace host {

class HeadlessHost : public Host {
 public:
  HeadlessHost();
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // --- Virtual clock (microseconds inside, milliseconds outside). ---
  void SetTime(uint32_t milliseconds);
  void Advance(uint32_t milliseconds);
  void AdvanceMicroseconds(uint64_t microseconds);
  uint64_t NowMicroseconds() const { return nowUs_; }
  // Every clock read advances the clock by this much after answering, so a
  // program spinning on the clock moves on deterministically (0: frozen).
  void SetClockStepPerRead(uint32_t milliseconds) { stepPerReadUs_ = uint64_t{milliseconds} * 1000; }

  // --- Screen. ---
  void SetScreenSize(int32_t width, int32_t height);
  void SetDisplayLayout(const PixelLayout& layout) { layout_ = layout; }
  void FailVerticalBlank(bool fail) { failVerticalBlank_ = fail; }

  // --- Window state as the program left it. ---
  bool WindowOpen() const { return windowOpen_; }
  const WindowSpec& Window() const { return window_; }
  bool WindowTopmost() const { return topmost_; }
  bool WindowMinimized() const { return minimized_; }
  // Moves the client area to (x, y) and queues the Moved event.
  void MoveWindow(int32_t x, int32_t y);

  // --- Scripted events. ---
  void PushEvent(const Event& event) { events_.push_back(event); }
  void PushKeyDown(uint32_t virtualKey, bool alt = false);
  void PushKeyUp(uint32_t virtualKey);
  void PushKey(uint32_t virtualKey) { PushKeyDown(virtualKey), PushKeyUp(virtualKey); }
  void PushActivate();
  void PushDeactivate();
  void PushClose();
  // What a termination signal gives on the real host.
  void PushQuitRequest();
  void PushMouseMove(int32_t x, int32_t y);
  size_t PendingEvents() const { return events_.size(); }
  // Called when the program blocks in WaitEvent with nothing pending; it may
  // push events or advance the clock. Without one, or when it adds no event,
  // the wait ends after advancing the clock by 1 ms, and after 100000 such
  // empty waits in a row the host aborts the test (a program waiting forever).
  void SetIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }

  // --- Cursor and text input. ---
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorPosition(int32_t x, int32_t y) { cursorX_ = x, cursorY_ = y; }
  std::optional<Rect> CursorConfinement() const { return confinement_; }
  int ConfineCalls() const { return confineCalls_; }
  bool TextInputEnabled() const { return textInput_; }

  // --- Message boxes and beeps. ---
  struct BoxRecord {
    MessageBoxRequest request;
    uint32_t time = 0;
    bool inWindow = false;  // drawn by the stand-in in the main window
  };
  const std::vector<BoxRecord>& MessageBoxes() const { return boxes_; }
  // Answers for the next boxes, in order; without one a box answers IDOK (1).
  // kAnswerByInput leaves that box, if drawn in the window, to the keys and
  // the mouse that the test pushes (from an idle handler, say).
  void QueueMessageBoxAnswer(int answer) { answers_.push_back(answer); }
  // Events delivered while the next box is open. For a box answered by the
  // script the box's loop runs once after they are queued: posted and sent
  // messages are handled, input stays queued for the program.
  void QueueEventsDuringNextBox(std::vector<Event> events) { duringBox_.push_back(std::move(events)); }
  void FailMessageBoxes(bool fail) { failBoxes_ = fail; }
  const std::vector<uint32_t>& Beeps() const { return beeps_; }

  // --- Presented frames. ---
  struct Frame {
    int32_t width = 0, height = 0, pitch = 0;
    PixelLayout layout;
    std::vector<uint8_t> pixels;
    uint64_t timeUs = 0;
    uint32_t Pixel(int32_t x, int32_t y) const;  // raw pixel value
  };
  // Frames presented so far, the most recent last; at most FrameLimit are kept.
  const std::deque<Frame>& Frames() const { return frames_; }
  uint64_t FrameCount() const { return frameCount_; }
  void SetFrameLimit(size_t limit) { frameLimit_ = limit; }
  // Called after every presented frame with the count so far, so a script
  // can read the program's state and queue the keys the next frame sees.
  void SetPresentHook(std::function<void(uint64_t frameCount)> hook) { presentHook_ = std::move(hook); }
  int VerticalBlankWaits() const { return vblankWaits_; }

  // --- Audio. ---
  void SetAudioAvailable(bool available) { audioAvailable_ = available; }
  bool AudioOpen() const { return audioOpen_; }
  const AudioSpec& AudioObtained() const { return audioSpec_; }
  // Interleaved samples rendered so far, in step with the virtual clock.
  const std::vector<int16_t>& AudioCaptured() const { return audio_; }
  void ClearAudioCaptured() { audio_.clear(); }
  uint64_t AudioFramesRendered() const { return audioFrames_; }
  // When off, audio is rendered and handed to the callback but not kept.
  void SetAudioCapture(bool keep) { keepAudio_ = keep; }

  // --- Joystick, shell, module. ---
  void SetJoystick(int index, const JoystickReading& reading);
  const std::vector<std::string>& OpenedUrls() const { return urls_; }
  void SetModuleFileName(std::string path) { moduleFileName_ = std::move(path); }

  // --- Host interface. ---
  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;
  void SleepUntilReading(uint32_t reading) override;
  int32_t ScreenWidth() override { return screenW_; }
  int32_t ScreenHeight() override { return screenH_; }
  PixelLayout DisplayLayout() override { return layout_; }
  int RefreshRateHz() override { return kRefreshHz; }
  bool OpenWindow(const WindowSpec& spec) override;
  void ShowWindow(bool) override {}  // nothing is on view headless
  void SetTopmost(bool topmost) override { topmost_ = topmost; }
  void MinimizeWindow() override { minimized_ = true; }
  void CloseWindow() override { windowOpen_ = false; }
  void ClientOrigin(int32_t& x, int32_t& y) override { x = originX_, y = originY_; }
  bool PollEvent(Event& event) override;
  void WaitEvent() override;
  void Wake() override {}
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void CursorPosition(int32_t& x, int32_t& y) override { x = cursorX_, y = cursorY_; }
  void ConfineCursor(const Rect* screenRect) override;
  void SetTextInput(bool enabled) override { textInput_ = enabled; }
  int RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) override;
  int MessageBoxInWindow(const MessageBoxRequest& request) override;
  void Beep(uint32_t type) override { beeps_.push_back(type); }
  void PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                         const PixelLayout& layout) override;
  bool WaitVerticalBlank() override;
  bool OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) override;
  void CloseAudio() override;
  JoystickReading ReadJoystick(int index) override;
  bool OpenUrl(const std::string& url) override;
  std::string ModuleFileName() override;

 private:
  void RenderAudioUntilNow();
  void PushSimple(EventType type);
  void CaptureFrame(const void* pixels, int32_t pitch, int32_t width, int32_t height, const PixelLayout& layout);
  // Records a box and queues the events scripted for its time; gives the
  // scripted answer (IDOK when none is queued).
  int OpenScriptedBox(const MessageBoxRequest& request, bool inWindow);

  uint64_t nowUs_ = 0;
  uint64_t stepPerReadUs_ = 0;
  int32_t screenW_ = 1024, screenH_ = 768;
  PixelLayout layout_;
  static constexpr int kRefreshHz = 60;
  bool failVerticalBlank_ = false;
  int vblankWaits_ = 0;
  VerticalBlankBeat beat_;

  bool windowOpen_ = false, topmost_ = false, minimized_ = false;
  WindowSpec window_;
  int32_t originX_ = 0, originY_ = 0;

  std::deque<Event> events_;
  std::function<void()> idle_;
  int emptyWaits_ = 0;

  bool cursorVisible_ = true;
  int32_t cursorX_ = 0, cursorY_ = 0;
  std::optional<Rect> confinement_;
  int confineCalls_ = 0;
  bool textInput_ = true;

  std::vector<BoxRecord> boxes_;
  std::deque<int> answers_;
  std::deque<std::vector<Event>> duringBox_;
  bool failBoxes_ = false;
  std::vector<uint32_t> beeps_;

  std::deque<Frame> frames_;
  uint64_t frameCount_ = 0;
  size_t frameLimit_ = 8;
  std::function<void(uint64_t)> presentHook_;

  bool audioAvailable_ = true;
  bool audioOpen_ = false;
  bool keepAudio_ = true;
  AudioSpec audioSpec_;
  AudioCallback audioCallback_;
  uint64_t audioStartUs_ = 0;
  uint64_t audioFrames_ = 0;
  std::vector<int16_t> audio_;
  std::vector<int16_t> audioChunk_;  // one period, reused

  JoystickReading joysticks_[2];
  std::vector<std::string> urls_;
  std::string moduleFileName_;
};

}  // namespace host
