// The stand-in's list of live surfaces, so that a surface loss reaches all.
#pragma once

#include <vector>

class IDirectDrawSurface;

namespace platform::detail {

void RegisterSurface(IDirectDrawSurface* surface);
void UnregisterSurface(IDirectDrawSurface* surface);
const std::vector<IDirectDrawSurface*>& LiveSurfaces();

}  // namespace platform::detail
