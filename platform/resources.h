// Resources carried inside the executable, found by type and name as the
// platform's resource calls find them. Names and types are strings (compared
// without regard to ASCII letter case; "#123" stands for the number 123) or
// MAKEINTRESOURCEA numbers. Resources registered at run time shadow the
// embedded ones of the same type and name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win_types.h"

inline LPCSTR const RT_BITMAP = MAKEINTRESOURCEA(2);
inline LPCSTR const RT_DIALOG = MAKEINTRESOURCEA(5);
inline LPCSTR const RT_RCDATA = MAKEINTRESOURCEA(10);
inline LPCSTR const RT_GROUP_ICON = MAKEINTRESOURCEA(14);

// `module` is not looked at: every resource belongs to the program.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's bytes stay valid for the life of the process (for resources
// registered by a test: until they are cleared or replaced).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace platform {

// One entry of the build's generated table: the bytes are not copied.
struct EmbeddedResource {
  const char* type;  // null: typeId is the type
  uint16_t typeId;
  const char* name;  // null: nameId is the name
  uint16_t nameId;
  const unsigned char* data;
  size_t size;
};
bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count);

// Copies `bytes` as the resource `type`/`name`, replacing an earlier
// registration of the same pair.
void RegisterResource(LPCSTR type, LPCSTR name, std::span<const uint8_t> bytes);
// Drops every resource registered with RegisterResource; embedded ones stay.
void ClearRegisteredResources();

// The bytes of a resource; an empty span when there is none.
std::span<const uint8_t> ResourceBytes(LPCSTR type, LPCSTR name);

}  // namespace platform
