// The DirectDraw service's state for one run of the platform's services
// (internal to platform/ddraw): the devices a test set up, the display mode
// and cooperative level, the live surfaces (so that a surface loss reaches
// all of them) and what the primary presents through.
#pragma once

#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/dialogs/presented_frame.h"

namespace platform::detail {

struct DirectDrawState {
  std::vector<DirectDrawDevice> enumerated{DirectDrawDevice{}};
  DirectDrawDevice defaultDevice{};
  std::vector<DWORD> refusedDepths;
  DisplayMode mode;
  DWORD cooperativeLevel = 0;
  std::vector<IDirectDrawSurface*> surfaces;
  // The primary that presented last, for the dialogs, and the dialogs' hook.
  const IDirectDrawSurface* lastPresenter = nullptr;
  ClientAreaPresenter presenter = nullptr;
};

DirectDrawState& State();

void RegisterSurface(IDirectDrawSurface* surface);
void UnregisterSurface(IDirectDrawSurface* surface);
const std::vector<IDirectDrawSurface*>& LiveSurfaces();

}  // namespace platform::detail
