// The real host on SDL2: one window and its picture, its events, the cursor,
// message boxes, a beep, the audio device and joysticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

class SdlHost : public Host {
 public:
  // Starts SDL's video on the real drivers (RealVideoDrivers).
  SdlHost();
  // Starts it on the first of `videoDrivers` that opens.
  explicit SdlHost(const std::vector<std::string>& videoDrivers);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False when no video driver opened: there is no display, and no window
  // can be made.
  bool HasDisplay() const;

  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;
  void SleepUntilReading(uint32_t reading) override;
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
  bool ReadPresentedClientArea(void* pixels, int32_t pitch, int32_t width, int32_t height,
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
