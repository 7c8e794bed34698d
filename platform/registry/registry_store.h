// The registry file on disk: platform::ConfigDirectory() + "/registry", guarded
// by an flock on "registry.lock" beside it. Readers take a shared lock, writers
// an exclusive one for the whole read-modify-write; the file is replaced through
// a temporary file in the same directory (written, synced, renamed), so other
// processes see either the old or the new file, never a torn one.
#pragma once

#include <functional>
#include <string>

#include "platform/registry/registry_tree.h"

namespace platform::registry {

std::string RegistryFilePath();

// The registry as it is on disk now. A missing or unreadable file gives an
// empty tree; a damaged one is moved aside first (see MoveDamagedFileAside).
Tree LoadRegistry();

// Runs change on the registry as it is on disk, under the exclusive lock; when
// change sets `changed`, the tree is written back before the lock is released.
// Returns change's result, or ERROR_REGISTRY_IO_FAILED when the file cannot be
// read or replaced (the file on disk is then as it was).
LONG UpdateRegistry(const std::function<LONG(Tree& tree, bool& changed)>& change);

}  // namespace platform::registry
