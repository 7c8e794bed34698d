// The real host on SDL2: one window with a streaming texture, its events, the
// cursor, message boxes, a beep, the audio device and joysticks.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/host/host.h"

namespace host {

class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;
  int32_t ScreenWidth() override;
  int32_t ScreenHeight() override;
  PixelLayout DisplayLayout() override;
  int RefreshRateHz() override;
  bool OpenWindow(const WindowSpec& spec) override;
  void ShowWindow(bool visible) override;
  void SetTopmost(bool topmost) override;
  void MinimizeWindow() override;
  void CloseWindow() override;
  void ClientOrigin(int32_t& x, int32_t& y) override;
  bool PollEvent(Event& event) override;
  void WaitEvent() override;
  void Wake() override;
  void SetCursorVisible(bool visible) override;
  void CursorPosition(int32_t& x, int32_t& y) override;
  void ConfineCursor(const Rect* screenRect) override;
  void SetTextInput(bool enabled) override;
  int RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) override;
  void Beep(uint32_t type) override;
  void PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                         const PixelLayout& layout) override;
  bool WaitVerticalBlank() override;
  bool OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) override;
  void CloseAudio() override;
  JoystickReading ReadJoystick(int index) override;
  bool OpenUrl(const std::string& url) override;
  std::string ModuleFileName() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
