// The registry calls: a table of open key handles over the file store.
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "platform/diagnostics.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/registry_tree.h"
#include "platform/service_lifecycle.h"

using platform::registry::Contents;
using platform::registry::Key;
using platform::registry::KeyPath;
using platform::registry::Session;
using platform::registry::Tree;
using platform::registry::Value;

namespace {

// A handle holds a path, not a pointer into a tree, because each call works on the tree it is
// given at that moment. A key that has gone from the file since it was opened is then found
// missing by lookup and reported as ERROR_KEY_DELETED.
struct OpenKey {
  KeyPath path;
  // The rights asked for when the handle was made. Later calls test single bits of it:
  // KEY_QUERY_VALUE to read, KEY_SET_VALUE to write, KEY_CREATE_SUB_KEY to create below it.
  REGSAM access = 0;
};

// The open key handles, and the session of the open registry transaction.
struct RegistryState {
  std::map<uintptr_t, OpenKey> keys;
  // Grows by 4 for each handle and is not wound back on close, so a closed handle does not come to
  // name another key. The ids are multiples of 4 and so cannot equal HKEY_CURRENT_USER, which is
  // odd.
  uintptr_t next = 0x1000;
  // Null when no transaction is open. Only the pointer is kept here; freeing the session is left
  // to whoever set it.
  Session* transaction = nullptr;
};

platform::ServiceRecord<RegistryState> g_state;

RegistryState& Handles() { return *g_state; }

// Gives a copy of the handle's entry, so the caller does not depend on the table afterwards.
// HKEY_CURRENT_USER has no entry: it stands for the empty path with all rights.
bool Resolve(HKEY hKey, OpenKey& key) {
  if (hKey == HKEY_CURRENT_USER) {
    key = OpenKey{{}, KEY_ALL_ACCESS};
    return true;
  }
  auto& keys = Handles().keys;
  auto it = keys.find(reinterpret_cast<uintptr_t>(hKey));
  if (it == keys.end()) return false;
  key = it->second;
  return true;
}

HKEY NewHandle(KeyPath path, REGSAM access) {
  RegistryState& table = Handles();
  uintptr_t id = table.next;
  table.next += 4;
  table.keys[id] = OpenKey{std::move(path), access};
  return reinterpret_cast<HKEY>(id);
}

// parent's path followed by subKey's components; false when a name is too
// long or the path too deep.
bool JoinPath(const KeyPath& parent, LPCSTR subKey, KeyPath& full) {
  full = parent;
  if (!subKey) return true;
  for (auto& part : platform::registry::SplitKeyPath(subKey)) {
    // The depth is tested before the push and counts the parent's names too: with a limit of 512,
    // a parent 511 deep can take one more component but not two. On false, full is left partly
    // extended and must not be used.
    if (part.size() > kMaxRegistryKeyName || full.size() == platform::registry::kMaxKeyDepth) return false;
    full.push_back(std::move(part));
  }
  return true;
}

// Runs read on the registry: the open transaction's copy, or the file as it is now.
template <class Read>
LONG ReadTree(Read&& read) {
  if (Session* session = platform::registry::CurrentSession()) {
    if (session->Status() != ERROR_SUCCESS) return session->Status();
    return read(session->GetContents());
  }
  // The session lives only until read returns, so read must copy out what it needs and keep no
  // pointer into the contents.
  const Session session(Session::Mode::kRead);
  return read(session.GetContents());
}

// Runs change on the open transaction's copy (written at its commit), or as a
// transaction of its own when none is open.
LONG ChangeTree(const std::function<LONG(Tree& tree, bool& changed)>& change) {
  Session* session = platform::registry::CurrentSession();
  if (!session) return platform::registry::UpdateRegistry(change);
  if (session->Status() != ERROR_SUCCESS) return session->Status();
  // A transaction opened for reading refuses changes; it does not fall back to a separate write.
  if (session->GetMode() != Session::Mode::kWrite) return ERROR_ACCESS_DENIED;
  bool changed = false;
  const LONG result = change(session->GetTree(), changed);
  // Only a change that altered something marks the session, so setting a value to what it already
  // holds does not.
  if (changed) session->MarkChanged();
  return result;
}

std::string ValueName(LPCSTR valueName) { return valueName ? std::string(valueName) : std::string(); }

std::string JoinForLog(const KeyPath& path) {
  std::string text;
  // The separator goes in only once there is text: "software" and "Quillon" give software\Quillon,
  // and the root gives an empty string.
  for (const auto& part : path) text += (text.empty() ? "" : "\\") + part;
  return text;
}

void Log(const char* call, const std::string& detail) {
  if (platform::CallLogEnabled()) platform::LogCall(std::string(call) + " " + detail);
}

// How opening and creating a key start: the injected failure of `call`, the
// result cleared, the parent handle resolved and the subkey's full path.
LONG ResolveSubKey(const char* call, HKEY hKey, LPCSTR subKey, HKEY* result, OpenKey& parent, KeyPath& full) {
  // Comes before anything is touched, so an injected failure leaves even *result as it was. From
  // the next steps on, a failing call leaves *result null.
  if (platform::ShouldFail(call)) return ERROR_ACCESS_DENIED;
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (!Resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
  if (!JoinPath(parent.path, subKey, full)) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM samDesired,
                     void* security, HKEY* result, DWORD* disposition) {
  OpenKey parent;
  KeyPath full;
  if (LONG resolved = ResolveSubKey("RegCreateKeyExA", hKey, subKey, result, parent, full); resolved != ERROR_SUCCESS)
    return resolved;
  Log("RegCreateKeyExA", JoinForLog(full) + " class=" + (keyClass ? keyClass : "") + " options=" +
                             std::to_string(options) + " sam=" + std::to_string(samDesired));

  DWORD how = REG_OPENED_EXISTING_KEY;
  bool exists = false;
  // Looking first lets an existing key be opened without a change: this works inside a read
  // transaction and with a parent handle that lacks KEY_CREATE_SUB_KEY.
  LONG status = ReadTree([&](const Contents& tree) {
    exists = tree.HasKey(full);
    return ERROR_SUCCESS;
  });
  if (status == ERROR_SUCCESS && !exists) {
    status = ChangeTree([&](Tree& tree, bool& changed) -> LONG {
      if (tree.HasKey(full)) return ERROR_SUCCESS;  // another process made it meanwhile
      // The parent may have been deleted since its handle was opened. Without this test CreateKey,
      // which makes missing parents, would bring it back.
      if (!tree.HasKey(parent.path)) return ERROR_KEY_DELETED;
      if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      tree.CreateKey(full);
      how = REG_CREATED_NEW_KEY;
      changed = true;
      return ERROR_SUCCESS;
    });
  }
  // The handle is made only after the tree work has succeeded, so a failure leaves no entry in the
  // table.
  if (status != ERROR_SUCCESS) return status;
  *result = NewHandle(std::move(full), samDesired);
  if (disposition) *disposition = how;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM samDesired, HKEY* result) {
  OpenKey parent;
  KeyPath full;
  if (LONG resolved = ResolveSubKey("RegOpenKeyExA", hKey, subKey, result, parent, full); resolved != ERROR_SUCCESS)
    return resolved;
  Log("RegOpenKeyExA", JoinForLog(full) + " sam=" + std::to_string(samDesired));
  LONG status =
      ReadTree([&](const Contents& tree) { return tree.HasKey(full) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
  if (status != ERROR_SUCCESS) return status;
  *result = NewHandle(std::move(full), samDesired);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (platform::ShouldFail("RegQueryValueExA")) return ERROR_ACCESS_DENIED;
  OpenKey key;
  if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::string name = ValueName(valueName);
  Log("RegQueryValueExA", name);

  return ReadTree([&](const Contents& tree) -> LONG {
    bool keyFound = false;
    const Value* found = tree.FindValue(key.path, platform::registry::FoldName(name), keyFound);
    // FindValue gives null both for a missing key and for a missing value; keyFound tells the two
    // apart.
    if (!keyFound) return ERROR_KEY_DELETED;
    if (!found) return ERROR_FILE_NOT_FOUND;
    const Value& value = *found;
    if (type) *type = value.type;
    DWORD size = static_cast<DWORD>(value.data.size());
    if (!data) {
      if (dataSize) *dataSize = size;
      return ERROR_SUCCESS;
    }
    // dataSize is the buffer's room on entry and the value's size on return, so the room must be
    // read before it is overwritten. A 4-byte value with room for 2 sets *dataSize to 4 and gives
    // ERROR_MORE_DATA, with data untouched but the type already set.
    DWORD room = *dataSize;
    *dataSize = size;
    if (room < size) return ERROR_MORE_DATA;
    if (size) std::memcpy(data, value.data.data(), size);
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (platform::ShouldFail("RegSetValueExA")) return ERROR_ACCESS_DENIED;
  OpenKey key;
  if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (!data && size > 0) return ERROR_INVALID_PARAMETER;
  std::string name = ValueName(valueName);
  if (name.size() > kMaxRegistryValueName) return ERROR_INVALID_PARAMETER;
  Log("RegSetValueExA", name + " type=" + std::to_string(type) + " size=" + std::to_string(size));

  std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  return ChangeTree([&](Tree& tree, bool& changed) -> LONG {
    Key* stored = tree.FindKey(key.path);
    if (!stored) return ERROR_KEY_DELETED;
    // The map is keyed by the folded name, so "Name" and "NAME" are one value. An existing value
    // keeps the spelling it was first stored with, as the name is set only on insertion.
    auto [it, inserted] = stored->values.try_emplace(platform::registry::FoldName(name));
    Value& value = it->second;
    if (inserted) value.name = name;
    // The same type and bytes again count as no change, so changed stays false.
    if (!inserted && value.type == type && value.data == bytes) return ERROR_SUCCESS;
    value.type = type;
    value.data = std::move(bytes);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY hKey) {
  if (platform::ShouldFail("RegCloseKey")) return ERROR_ACCESS_DENIED;
  if (hKey == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  // erase gives the number of entries removed, so closing a handle twice, or one that was never
  // opened, gives ERROR_INVALID_HANDLE.
  return Handles().keys.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace platform {

namespace registry {
Session* CurrentSession() { return g_state->transaction; }
void SetCurrentSession(Session* session) { g_state->transaction = session; }
}  // namespace registry

// Must run before the registry is used: even a read under HKEY_CURRENT_USER, which needs no table
// entry, asks g_state for the current transaction.
void StartRegistry() { g_state.Make(); }

void StopRegistry() {
#ifndef NDEBUG
  // A transaction still open here is one its owner never ended.
  if (g_state->transaction) {
    std::fputs("platform::Stop with a registry transaction still open\n", stderr);
    std::abort();
  }
#endif
  g_state.Free();
}

}  // namespace platform
