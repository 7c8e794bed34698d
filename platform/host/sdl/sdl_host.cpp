#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/sdl_message_box.h"
#include "platform/host/sdl/sdl_session_bus.h"
#include "platform/host/sdl/sdl_video.h"
#include "platform/host/sdl/sdl_window_picture.h"
#include "platform/host/signal_watcher.h"
#include "platform/host/vertical_blank_beat.h"

extern char** environ;

namespace host {
namespace {

constexpr uint64_t kMillisecondNs = 1000000;

uint64_t MonotonicNs() {
  struct timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

void SleepUntilNs(uint64_t when) {
  struct timespec ts{};
  ts.tv_sec = static_cast<time_t>(when / 1000000000u);
  ts.tv_nsec = static_cast<long>(when % 1000000000u);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

struct SdlHost::Impl {
  bool videoOk = false;
  SDL_Window* window = nullptr;
  WindowPicture picture;
  std::deque<Event> pending;
  KeyTranslator keys;
  uint32_t wakeEvent = 0;
  // SIGTERM and SIGINT, caught by us rather than by SDL, so that they come
  // as QuitRequested even while a box or a dialog waits.
  std::unique_ptr<SignalWatcher> signals;

  VerticalBlankBeat beat;

  // Beep: a queued-audio device opened on demand and closed once drained.
  SDL_AudioDeviceID beepDevice = 0;
  uint32_t beepOpenedAt = 0;

  SDL_AudioDeviceID audioDevice = 0;
  AudioCallback audioCallback;

  SDL_Joystick* joysticks[2] = {nullptr, nullptr};
  // The window is mapped at the next event poll after ShowWindow, so settings
  // made right after showing (topmost) are part of the window when it appears.
  bool showPending = false;
  // When SDL last read the display's events. A frame asks for messages more
  // than once; reading the connection again within the millisecond finds
  // nothing new and costs a system call or more each time.
  uint64_t pumpedAtNs = 0;
  static constexpr uint64_t kPumpIntervalNs = 1000000;
  bool NextQueued(SDL_Event& e) {
    const uint64_t now = MonotonicNs();
    if (now - pumpedAtNs >= kPumpIntervalNs) {
      SDL_PumpEvents();
      pumpedAtNs = now;
    }
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  }

  void MapIfPending() {
    if (!showPending || !window) return;
    showPending = false;
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // A Wayland compositor maps the window (and so activates it) only once
    // it has a picture; the first frame waits for the activation.
    picture.Refresh();
  }

  static void AudioTrampoline(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(user);
    int frames = len / static_cast<int>(sizeof(int16_t) * 2);
    std::memset(stream, 0, static_cast<size_t>(len));
    if (self->audioCallback) self->audioCallback(reinterpret_cast<int16_t*>(stream), frames);
  }

  bool Translate(const SDL_Event& e, Event& out) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        uint32_t vk = keys.Translate(e.key);
        if (!vk) return false;
        out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.virtualKey = vk;
        out.alt = (e.key.keysym.mod & KMOD_ALT) != 0 && vk != 0x12;
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = EventType::Activated;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = EventType::Deactivated;
            return true;
          case SDL_WINDOWEVENT_MOVED:
            out.type = EventType::Moved;
            out.x = e.window.data1;
            out.y = e.window.data2;
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            out.type = EventType::CloseRequested;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            picture.Refresh();
            return false;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            picture.SizeChanged();
            return false;
          default:
            return false;
        }
      case SDL_QUIT:  // the system's request; the last window closing does not quit by itself
        out.type = EventType::QuitRequested;
        return true;
      case SDL_MOUSEMOTION: {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        out.type = EventType::MouseMoved;
        out.x = x;
        out.y = y;
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        out.type = EventType::MouseButton;
        out.pressed = e.type == SDL_MOUSEBUTTONDOWN;
        out.button = e.button.button;
        out.x = x;
        out.y = y;
        return true;
      }
      case SDL_TEXTINPUT:
        out.type = EventType::TextInput;
        out.text = e.text.text;
        return true;
      default:
        return false;
    }
  }

  void CloseBeepIfDrained() {
    if (beepDevice && SDL_GetQueuedAudioSize(beepDevice) == 0 && SDL_GetTicks() - beepOpenedAt > 500) {
      SDL_CloseAudioDevice(beepDevice);
      beepDevice = 0;
    }
  }
};

SdlHost::SdlHost() : SdlHost(RealVideoDrivers()) {}

SdlHost::SdlHost(const std::vector<std::string>& videoDrivers) : impl_(std::make_unique<Impl>()) {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click that activates the window also reaches it: one click on a
  // dialog's button of the inactive game window presses the button.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Joysticks are brought up to date when the program reads one
  // (ReadJoystick); the event pump need not poll them at every message check.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // The window surface as it is (a shared-memory image on X11), not SDL's
  // GL-texture stand-in for it: a 300 x 400 picture needs no GPU, and
  // software GL would cost threads, processor time and address space.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  {
    const NoSessionBusLaunch noBusLaunch;
    SDL_Init(SDL_INIT_EVENTS);
    impl_->videoOk = StartVideo(videoDrivers);
  }
  impl_->wakeEvent = SDL_RegisterEvents(1);
  impl_->signals = std::make_unique<SignalWatcher>();
  // SDL starts with text input on; the program switches it as it needs.
  SDL_StopTextInput();
}

SdlHost::~SdlHost() {
  impl_->signals.reset();
  CloseAudio();
  if (impl_->beepDevice) SDL_CloseAudioDevice(impl_->beepDevice);
  for (SDL_Joystick*& j : impl_->joysticks)
    if (j) SDL_JoystickClose(j);
  CloseWindow();
  SDL_Quit();
}

bool SdlHost::HasDisplay() const { return impl_->videoOk; }

uint32_t SdlHost::Milliseconds() { return static_cast<uint32_t>((MonotonicNs() / kMillisecondNs) & 0xFFFFFFFFu); }

void SdlHost::Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

void SdlHost::SleepUntilReading(uint32_t reading) {
  const uint64_t now = MonotonicNs();
  const uint64_t nowMs = now / kMillisecondNs;
  const int32_t ahead = static_cast<int32_t>(reading - static_cast<uint32_t>(nowMs));
  if (ahead <= 0) return;
  // One sleep to the start of that millisecond: the reading is due as soon
  // as the kernel wakes us (waking earlier only costs a second sleep).
  SleepUntilNs((nowMs + static_cast<uint64_t>(ahead)) * kMillisecondNs);
}

int32_t SdlHost::ScreenWidth() {
  SDL_DisplayMode mode{};
  if (impl_->videoOk && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.w;
  return 1024;
}

int32_t SdlHost::ScreenHeight() {
  SDL_DisplayMode mode{};
  if (impl_->videoOk && SDL_GetDesktopDisplayMode(0, &mode) == 0) return mode.h;
  return 768;
}

PixelLayout SdlHost::DisplayLayout() { return PixelLayout{16, 0xF800, 0x07E0, 0x001F}; }

int SdlHost::RefreshRateHz() {
  SDL_DisplayMode mode{};
  const int display = impl_->window ? std::max(SDL_GetWindowDisplayIndex(impl_->window), 0) : 0;
  if (impl_->videoOk && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

bool SdlHost::OpenWindow(const WindowSpec& spec) {
  if (!impl_->videoOk || impl_->window) return false;
  // The window manager draws the frame; SDL places the client area, which we
  // put where the frame of the given outer rectangle would have it.
  int frameX = (spec.outerWidth - spec.clientWidth) / 2;
  int clientX = spec.x + frameX;
  int clientY = spec.y + (spec.outerHeight - spec.clientHeight - frameX);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  impl_->window = SDL_CreateWindow(spec.titleUtf8.c_str(), clientX, clientY, spec.clientWidth, spec.clientHeight, flags);
  if (!impl_->window) {
    std::fprintf(stderr, "quillon: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  if (!impl_->picture.Attach(impl_->window)) {
    std::fprintf(stderr, "quillon: cannot show pictures in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    return false;
  }
  if (spec.iconWidth > 0 && spec.iconHeight > 0 &&
      spec.iconPixels.size() == static_cast<size_t>(spec.iconWidth) * spec.iconHeight) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(spec.iconPixels.data()),
                                                           spec.iconWidth, spec.iconHeight, 32, spec.iconWidth * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
      SDL_SetWindowIcon(impl_->window, icon);
      SDL_FreeSurface(icon);
    }
  }
  return true;
}

void SdlHost::ShowWindow(bool visible) {
  if (!impl_->window) return;
  if (visible) {
    impl_->showPending = true;
  } else {
    impl_->showPending = false;
    SDL_HideWindow(impl_->window);
  }
}

void SdlHost::SetTopmost(bool topmost) {
  if (impl_->window) SDL_SetWindowAlwaysOnTop(impl_->window, topmost ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::MinimizeWindow() {
  if (impl_->window) SDL_MinimizeWindow(impl_->window);
}

void SdlHost::CloseWindow() {
  impl_->picture.Detach();
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
}

void SdlHost::ClientOrigin(int32_t& x, int32_t& y) {
  int wx = 0, wy = 0;
  if (impl_->window) SDL_GetWindowPosition(impl_->window, &wx, &wy);
  x = wx;
  y = wy;
}

bool SdlHost::PollEvent(Event& event) {
  impl_->MapIfPending();
  impl_->CloseBeepIfDrained();
  if (impl_->signals->TakeRequest()) {
    event = Event{};
    event.type = EventType::QuitRequested;
    return true;
  }
  if (!impl_->pending.empty()) {
    event = std::move(impl_->pending.front());
    impl_->pending.pop_front();
    return true;
  }
  if (!impl_->videoOk) return false;
  SDL_Event e;
  while (impl_->NextQueued(e)) {
    Event out;
    if (impl_->Translate(e, out)) {
      event = std::move(out);
      return true;
    }
  }
  return false;
}

void SdlHost::WaitEvent() {
  impl_->MapIfPending();
  if (!impl_->pending.empty() || !impl_->videoOk) return;
  SDL_Event e;
  // Blocks without using the processor, but looks for a termination signal
  // every few hundred milliseconds (SDL's wait does not end for one); a beep
  // still playing is closed after it.
  int got = SDL_WaitEventTimeout(&e, static_cast<int>(SignalWatcher::kLookIntervalMs));
  if (!got) return;
  Event out;
  if (impl_->Translate(e, out)) impl_->pending.push_back(std::move(out));
}

void SdlHost::Wake() {
  if (impl_->wakeEvent == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = impl_->wakeEvent;
  SDL_PushEvent(&e);
}

void SdlHost::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlHost::CursorPosition(int32_t& x, int32_t& y) {
  int cx = 0, cy = 0;
  SDL_GetGlobalMouseState(&cx, &cy);
  x = cx;
  y = cy;
}

void SdlHost::ConfineCursor(const Rect* screenRect) {
  if (!impl_->window) return;
  if (!screenRect) {
    SDL_SetWindowMouseRect(impl_->window, nullptr);
    return;
  }
  int32_t ox = 0, oy = 0;
  ClientOrigin(ox, oy);
  SDL_Rect r{screenRect->left - ox, screenRect->top - oy, screenRect->right - screenRect->left,
             screenRect->bottom - screenRect->top};
  SDL_SetWindowMouseRect(impl_->window, &r);
}

void SdlHost::SetTextInput(bool enabled) {
  if (enabled)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

int SdlHost::RunMessageBox(const MessageBoxRequest& request, const std::function<void()>& pumpWhileOpen) {
  return RunSdlMessageBox(request, pumpWhileOpen);
}

void SdlHost::Beep(uint32_t) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (!impl_->beepDevice) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    impl_->beepDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!impl_->beepDevice) return;
    SDL_PauseAudioDevice(impl_->beepDevice, 0);
  }
  impl_->beepOpenedAt = SDL_GetTicks();
  // 150 ms of a soft two-tone chime with a short fade.
  const int rate = 44100, n = rate * 150 / 1000;
  std::vector<int16_t> tone(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double f = i < n / 2 ? 880.0 : 660.0;
    double env = std::min(1.0, std::min(i / 200.0, (n - i) / 800.0));
    tone[static_cast<size_t>(i)] = static_cast<int16_t>(6000.0 * env * std::sin(2 * M_PI * f * t));
  }
  SDL_QueueAudio(impl_->beepDevice, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
}

void SdlHost::PresentClientArea(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                                const PixelLayout& layout) {
  uint32_t format = SDL_MasksToPixelFormatEnum(static_cast<int>(layout.bitsPerPixel), layout.redMask, layout.greenMask,
                                               layout.blueMask, 0);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return;
  impl_->picture.Show(pixels, pitch, width, height, format);
}

bool SdlHost::ReadPresentedClientArea(void* pixels, int32_t pitch, int32_t width, int32_t height,
                                      const PixelLayout& layout) {
  uint32_t format = SDL_MasksToPixelFormatEnum(static_cast<int>(layout.bitsPerPixel), layout.redMask, layout.greenMask,
                                               layout.blueMask, 0);
  if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
  return impl_->picture.Read(pixels, pitch, width, height, format);
}

bool SdlHost::WaitVerticalBlank() {
  SleepUntilNs(impl_->beat.WaitEnd(MonotonicNs(), RefreshRateHz()));
  return true;
}

bool SdlHost::OpenAudio(const AudioSpec& wanted, AudioSpec& obtained, AudioCallback callback) {
  if (impl_->audioDevice) return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = wanted.rate > 0 ? wanted.rate : 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(wanted.periodFrames > 0 && wanted.periodFrames <= 1024 ? wanted.periodFrames : 1024);
  want.callback = &Impl::AudioTrampoline;
  want.userdata = impl_.get();
  impl_->audioCallback = std::move(callback);
  impl_->audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!impl_->audioDevice) {
    impl_->audioCallback = nullptr;
    return false;
  }
  obtained.rate = have.freq;
  obtained.channels = have.channels;
  obtained.periodFrames = have.samples;
  SDL_PauseAudioDevice(impl_->audioDevice, 0);
  return true;
}

void SdlHost::CloseAudio() {
  if (!impl_->audioDevice) return;
  SDL_CloseAudioDevice(impl_->audioDevice);  // waits for a running callback
  impl_->audioDevice = 0;
  impl_->audioCallback = nullptr;
}

JoystickReading SdlHost::ReadJoystick(int index) {
  JoystickReading r;
  if (index < 0 || index > 1) return r;
  if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return r;
  SDL_JoystickUpdate();
  SDL_Joystick*& j = impl_->joysticks[index];
  if (j && !SDL_JoystickGetAttached(j)) {
    SDL_JoystickClose(j);
    j = nullptr;
  }
  if (!j && index < SDL_NumJoysticks()) j = SDL_JoystickOpen(index);
  if (!j) return r;
  auto axis = [&](int a) {
    return a < SDL_JoystickNumAxes(j) ? static_cast<uint32_t>(SDL_JoystickGetAxis(j, a) + 32768) : 32767u;
  };
  r.present = true;
  r.x = axis(0);
  r.y = axis(1);
  r.z = axis(2);
  r.r = axis(3);
  r.u = axis(4);
  r.v = axis(5);
  int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < buttons && b < 32; ++b)
    if (SDL_JoystickGetButton(j, b)) r.buttons |= 1u << b;
  return r;
}

bool SdlHost::OpenUrl(const std::string& url) {
  // The URL is one argument of xdg-open, never seen by a shell.
  char program[] = "xdg-open";
  std::vector<char> arg(url.begin(), url.end());
  arg.push_back('\0');
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

std::string SdlHost::ModuleFileName() {
  return ExecutablePath();
}

}  // namespace host
