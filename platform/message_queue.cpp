// The thread's message queue: posted messages, input messages made from host
// events and the quit flag. Key messages update the key state as they are taken.
#include <deque>
#include <mutex>

#include "platform/diagnostics.h"
#include "platform/host/host.h"
#include "platform/key_state.h"
#include "platform/service_lifecycle.h"
#include "platform/text_encoding.h"
#include "platform/window_registry.h"

namespace platform {
namespace {

struct MessageQueue {
  // Posted messages may come from the audio thread (the end of a piece).
  std::mutex postedMutex;
  std::deque<MSG> posted;  // guarded by postedMutex
  std::deque<MSG> input;
  bool quitPosted = false;
  int quitCode = 0;
  // The system's request to end, for good once made; posted to the main
  // window as WM_ENDSESSION once there is one.
  bool endRequested = false;
  bool endPosted = false;
};
ServiceRecord<MessageQueue> g_queue;

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = host::Current().Milliseconds();
  return m;
}

// Mouse messages carry the position on the main window's client area in
// lParam (signed 16-bit x and y) and on the screen in pt.
MSG MouseMsg(HWND hwnd, UINT message, const host::Event& e) {
  int32_t ox = 0, oy = 0;
  host::Current().ClientOrigin(ox, oy);
  MSG m = MakeMsg(hwnd, message, 0,
                  static_cast<LPARAM>(MAKELONG(static_cast<WORD>((e.x - ox) & 0xFFFF), static_cast<WORD>((e.y - oy) & 0xFFFF))));
  m.pt = POINT{e.x, e.y};
  return m;
}

// Bit 30, the key's previous state, is set for a key-down as it is taken.
LPARAM KeyLParam(bool up, bool alt) {
  uint32_t l = 1;  // repeat count
  if (alt) l |= 1u << 29;
  if (up) l |= 1u << 30;
  if (up) l |= 1u << 31;
  return static_cast<LPARAM>(static_cast<int32_t>(l));
}

// Turns pending host events into messages: activation and moves are sent to
// the main window at once, keys and the close box join the input queue.
// Gives whether there was any.
bool PumpHostEvents() {
  std::deque<MSG>& input = g_queue->input;
  HWND main = MainHostWindow();
  host::Event e;
  bool any = false;
  while (host::Current().PollEvent(e)) {
    any = true;
    switch (e.type) {
      case host::EventType::KeyDown: {
        bool sys = e.alt || e.virtualKey == VK_MENU || e.virtualKey == 0x79 /* F10 */;
        input.push_back(MakeMsg(main, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, e.virtualKey, KeyLParam(false, e.alt)));
        break;
      }
      case host::EventType::KeyUp: {
        bool sys = e.alt || e.virtualKey == VK_MENU;
        input.push_back(MakeMsg(main, sys ? WM_SYSKEYUP : WM_KEYUP, e.virtualKey, KeyLParam(true, e.alt)));
        break;
      }
      case host::EventType::Activated:
        if (main) SendMessageA(main, WM_ACTIVATEAPP, TRUE, 0);
        break;
      case host::EventType::Deactivated:
        if (main) SendMessageA(main, WM_ACTIVATEAPP, FALSE, 0);
        break;
      case host::EventType::Moved:
        if (main)
          SendMessageA(main, WM_MOVE, 0,
                       static_cast<LPARAM>(MAKELONG(static_cast<WORD>(e.x & 0xFFFF), static_cast<WORD>(e.y & 0xFFFF))));
        break;
      case host::EventType::CloseRequested:
        input.push_back(MakeMsg(main, WM_SYSCOMMAND, SC_CLOSE, 0));
        break;
      case host::EventType::MouseMoved:
        input.push_back(MouseMsg(main, WM_MOUSEMOVE, e));
        break;
      case host::EventType::MouseButton:
        input.push_back(MouseMsg(main, e.pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP, e));
        break;
      case host::EventType::TextInput: {
        std::string bytes = Utf8ToCp932(e.text);
        for (unsigned char c : bytes) input.push_back(MakeMsg(main, WM_CHAR, c, 1));
        break;
      }
      case host::EventType::QuitRequested:
        g_queue->endRequested = true;
        break;
    }
  }
  if (g_queue->endRequested && !g_queue->endPosted && main) {
    g_queue->endPosted = true;
    PostMessageA(main, WM_ENDSESSION, TRUE, 0);
  }
  return any;
}

bool PendingAnything() {
  MessageQueue& q = *g_queue;
  {
    std::lock_guard<std::mutex> lock(q.postedMutex);
    if (!q.posted.empty()) return true;
  }
  return q.quitPosted || !q.input.empty();
}

}  // namespace

void StartMessageQueue() { g_queue.Make(); }
bool QuitRequested() { return g_queue->endRequested; }
void StopMessageQueue() { g_queue.Free(); }

}  // namespace platform

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
  using namespace platform;
  PumpHostEvents();
  MessageQueue& q = *g_queue;
  const bool remove = (removeMsg & PM_REMOVE) != 0;
  {
    std::lock_guard<std::mutex> lock(q.postedMutex);
    if (!q.posted.empty()) {
      *msg = q.posted.front();
      if (remove) q.posted.pop_front();
      return TRUE;
    }
  }
  if (q.quitPosted) {
    *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quitPosted = false;
    return TRUE;
  }
  if (!q.input.empty()) {
    *msg = q.input.front();
    if (remove) {
      q.input.pop_front();
      keys::NoteTaken(*msg);
    }
    return TRUE;
  }
  return FALSE;
}

BOOL WaitMessage() {
  using namespace platform;
  // An event handled here by a sent message (the activation, above all)
  // may be what the caller waits for, though it queues nothing.
  if (PumpHostEvents()) return TRUE;
  if (PendingAnything()) return TRUE;
  host::Current().WaitEvent();
  PumpHostEvents();
  return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace platform;
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  MessageQueue& q = *g_queue;
  {
    std::lock_guard<std::mutex> lock(q.postedMutex);
    q.posted.push_back(m);
  }
  host::Current().Wake();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  platform::g_queue->quitPosted = true;
  platform::g_queue->quitCode = exitCode;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
