// The bottom of the stand-in: what a host (SDL for the real program, headless for
// tests) offers. The stand-in's services above call only this; nothing above
// platform/ sees it. All members are called on the game's thread unless noted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pixel_layout.h"

namespace host {

enum class EventType {
  KeyDown,         // virtualKey set; alt set when Alt is held
  KeyUp,           // virtualKey set
  Activated,       // the application became the active one
  Deactivated,     // another application became active
  Moved,           // x, y: the client area's new top-left corner on the screen
  CloseRequested,  // the caption's close box or the window manager asked to close
  MouseMoved,      // x, y: cursor position on the screen
  MouseButton,     // button down/up, x, y on the screen; pressed set when down
  TextInput,       // text: UTF-8 typed while text input is on
  QuitRequested,   // the system asked the program to end (SIGTERM, SIGINT)
};

struct Event {
  EventType type = EventType::KeyDown;
  uint32_t virtualKey = 0;  // the platform's virtual-key code (VK_*)
  bool alt = false;
  bool pressed = false;
  int button = 0;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

using PixelLayout = platform::PixelLayout;

struct WindowSpec {
  std::string titleUtf8;
  int32_t x = 0, y = 0;                     // outer window position on the screen
  int32_t outerWidth = 0, outerHeight = 0;  // including caption and frame
  int32_t clientWidth = 0, clientHeight = 0;
  bool minimizeBox = true;
  bool resizable = false;
  // The window icon as 32-bit BGRA rows, top-down; empty for none.
  int32_t iconWidth = 0, iconHeight = 0;
  std::vector<uint32_t> iconPixels;
};

struct MessageBoxRequest {
  std::string textUtf8;
  std::string captionUtf8;
  uint32_t style = 0;  // MB_* flags
  bool hasOwner = false;
};

// Audio: the host pulls interleaved signed 16-bit frames from the callback.
// The callback runs on the host's audio thread (SDL) or inside clock advances
// on the game's thread (headless).
using AudioCallback = std::function<void(int16_t* frames, int frameCount)>;
struct AudioSpec {
  int rate = 44100;
  int channels = 2;
  int periodFrames = 1024;
};

struct JoystickReading {
  bool present = false;
  uint32_t x = 32767, y = 32767, z = 32767, r = 32767, u = 32767, v = 32767;
  uint32_t buttons = 0;
  uint32_t pov = 0xFFFF;
};

class Host {
 public:
  virtual ~Host() = default;

  // Clock: milliseconds since an arbitrary start, 32-bit, wrapping.
  virtual uint32_t Milliseconds() = 0;
  // Sleeps (real host) or advances virtual time (headless).
  virtual void Sleep(uint32_t milliseconds) = 0;
  // Gives the processor back until about the moment Milliseconds() first
  // answers `reading` (at most 2^31 ms ahead): it wakes a little before that
  // moment or, when called that close, just after it, so a caller that reads
  // the clock after each call sees `reading` in its first millisecond.
  // Returns at once when the clock has got there.
  virtual void SleepUntilReading(uint32_t reading) = 0;

  // Screen and window.
  virtual int32_t ScreenWidth() = 0;
  virtual int32_t ScreenHeight() = 0;
  virtual PixelLayout DisplayLayout() = 0;
  virtual int RefreshRateHz() = 0;
  virtual bool OpenWindow(const WindowSpec& spec) = 0;
  virtual void ShowWindow(bool visible) = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void MinimizeWindow() = 0;
  virtual void CloseWindow() = 0;
  // The client area's current top-left corner on the screen.
  virtual void ClientOrigin(int32_t& x, int32_t& y) = 0;

  // Events: PollEvent takes one pending event; WaitEvent blocks without using
  // the processor until one is pending or Wake is called (from any thread).
  virtual bool PollEvent(Event& event) = 0;
  virtual void WaitEvent() = 0;
  virtual void Wake() = 0;

  // Cursor.
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void CursorPosition(int32_t& x, int32_t& y) = 0;
  virtual void ConfineCursor(const Rect* screenRect) = 0;  // null lifts it

  // Text input and the input method.
  virtual void SetTextInput(bool enabled) = 0;

  // A modal message box of the host's own, for the time before the main
  // window exists; pumpWhileOpen may be called while it is shown, so the
  // caller's messages keep flowing. Gives the IDOK/IDYES/... code of the
  // button chosen, or 0 when no box could be shown.
  virtual int RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) = 0;
  // A message box that the stand-in draws inside the main window has come
  // up. Gives the button the host answers with on the user's behalf (IDOK,
  // IDYES, ...), kAnswerByInput to leave the answer to the keys and the
  // mouse (what a real host does), or 0 when the box cannot be shown.
  static constexpr int kAnswerByInput = -1;
  virtual int MessageBoxInWindow(const MessageBoxRequest& request) {
    (void)request;
    return kAnswerByInput;
  }
  virtual void Beep(uint32_t type) = 0;

  // Presentation: shows the window's client area, whose pixels are `pixels`
  // (width x height, rows `pitch` bytes apart, in `layout`).
  virtual void PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                                 const PixelLayout& layout) = 0;
  // Waits for the start of the display's next vertical blank. False on failure.
  virtual bool WaitVerticalBlank() = 0;

  // Audio device.
  virtual bool OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) = 0;
  virtual void CloseAudio() = 0;

  // Joysticks, by index 0 and 1.
  virtual JoystickReading ReadJoystick(int index) = 0;

  // Shell: opens a URL in the user's browser.
  virtual bool OpenUrl(const std::string& url) = 0;

  // The running program's file path.
  virtual std::string ModuleFileName() = 0;
};

// The host the stand-in's services use, from platform::Start to
// platform::Stop; outside them Current() stops the program with one line.
Host& Current();
bool HasCurrent();
// Called by platform::Start and platform::Stop only.
void SetCurrent(Host* host);

// The running executable's full path, as the system links it; empty when it
// cannot be had in full (never a shortened path).
std::string ExecutablePath();

}  // namespace host
