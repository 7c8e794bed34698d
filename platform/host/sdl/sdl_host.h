// Placeholder host until the real one lands.
#pragma once

#include "platform/host/host.h"

namespace host {

class SdlHost : public Host {
 public:
  uint32_t Milliseconds() override { return 0; }
  void Sleep(uint32_t milliseconds) override {}
  int32_t ScreenWidth() override { return 0; }
  int32_t ScreenHeight() override { return 0; }
  PixelLayout DisplayLayout() override { return {}; }
  int RefreshRateHz() override { return 0; }
  bool OpenWindow(const WindowSpec& spec) override { return false; }
  void ShowWindow(bool visible) override {}
  void SetTopmost(bool topmost) override {}
  void MinimizeWindow() override {}
  void CloseWindow() override {}
  void ClientOrigin(int32_t& x, int32_t& y) override {}
  bool PollEvent(Event& event) override { return false; }
  void WaitEvent() override {}
  void Wake() override {}
  void SetCursorVisible(bool visible) override {}
  void CursorPosition(int32_t& x, int32_t& y) override {}
  void ConfineCursor(const Rect* screenRect) override {}
  void SetTextInput(bool enabled) override {}
  int RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) override { return 0; }
  void Beep(uint32_t type) override {}
  void PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height, const PixelLayout& layout) override {}
  bool WaitVerticalBlank() override { return false; }
  bool OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) override { return false; }
  void CloseAudio() override {}
  JoystickReading ReadJoystick(int index) override { return {}; }
  bool OpenUrl(const std::string& url) override { return false; }
  std::string ModuleFileName() override { return {}; }
};

}  // namespace host
