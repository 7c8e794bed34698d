// IDirectDrawClipper: the client area of one window on the screen.
#include <algorithm>

#include "platform/ddraw/ddraw.h"
#include "platform/diagnostics.h"
#include "platform/window.h"

ULONG IDirectDrawClipper::AddRef() { return ++refs_; }

ULONG IDirectDrawClipper::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hwnd) {
  if (platform::ShouldFail("IDirectDrawClipper::SetHWnd")) return DDERR_GENERIC;
  hwnd_ = hwnd;
  return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* hwnd) const {
  if (!hwnd) return DDERR_INVALIDPARAMS;
  *hwnd = hwnd_;
  return DD_OK;
}

RECT IDirectDrawClipper::ClipRegion(int32_t screenWidth, int32_t screenHeight) const {
  RECT screen{0, 0, screenWidth, screenHeight};
  // Without a window, blits may write the whole screen.
  if (!hwnd_) return screen;
  RECT client{};
  if (!platform::ClientAreaOnScreen(hwnd_, &client)) return RECT{0, 0, 0, 0};
  RECT r{std::max(client.left, 0), std::max(client.top, 0), std::min(client.right, screenWidth),
         std::min(client.bottom, screenHeight)};
  // A window wholly off one side gives crossed edges: client 700 to 900 on a 640-wide screen
  // yields left 700, right 640. Raising right to 700 makes the region empty instead of negative in
  // width.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
