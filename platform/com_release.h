// Letting go of an interface that a record holds.
#pragma once

namespace platform {

// Releases the interface when there is one and forgets it, so that a second
// call does nothing.
template <typename Interface>
void ReleaseAndClear(Interface*& held) {
  if (!held) return;
  held->Release();
  held = nullptr;
}

}  // namespace platform
