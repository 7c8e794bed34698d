// The registry of the stand-in: keys and typed values under HKEY_CURRENT_USER,
// kept in one text file per user (platform::ConfigDirectory() + "/registry").
//
// Key paths use backslash separators ("software\Quillon"); key and value names
// compare case-insensitively (ASCII letters only; CP932 double-byte characters
// compare as bytes) and are stored as given. Outside a transaction
// (registry_transaction.h) every call is a transaction of its own: a write is a
// read-modify-write of the file under an exclusive lock, replaced atomically,
// and a read takes the file afresh, so several running copies of the program
// see each other's writes. Inside one, the calls share one reading of the file
// and one replacement. A file that is damaged, cut short, too large or not a
// regular file is moved aside ("registry.damaged-<UTC time>") and its keys
// count as missing.
//
// Each call can be made to fail with platform::InjectFailure(<call name>); it
// then returns ERROR_ACCESS_DENIED and changes nothing. "registry.read" and
// "registry.rename" make reading and replacing the file fail.
#pragma once

#include "platform/win_types.h"

using REGSAM = DWORD;

// The one predefined root key.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));

// Access rights asked for when a key is opened or created.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Dispositions reported by RegCreateKeyExA.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Value types.
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Results.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BUSY = 170;                 // a registry transaction is already open
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;  // the registry file could not be read or written
constexpr LONG ERROR_KEY_DELETED = 1018;         // the open key no longer exists in the file

// Longest key name component and value name, in bytes.
constexpr size_t kMaxRegistryKeyName = 255;
constexpr size_t kMaxRegistryValueName = 16383;

// Opens subKey of hKey, creating it and any missing parent keys. class and
// security are accepted and ignored. disposition (may be null) tells whether the
// key was created. ERROR_ACCESS_DENIED when hKey lacks KEY_CREATE_SUB_KEY and
// the key must be created; ERROR_INVALID_PARAMETER for a name longer than
// kMaxRegistryKeyName or a path deeper than 512 keys.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM samDesired,
                     void* security, HKEY* result, DWORD* disposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist. A null or
// empty subKey opens hKey's own key again.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM samDesired, HKEY* result);
// Reads a value (a null or empty name is the key's default value). type and
// dataSize may be null. With data null, only the type and the size are given;
// with a buffer smaller than the value, ERROR_MORE_DATA and the needed size.
LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Stores size bytes of data as a value of the given type, replacing any value
// of that name. The bytes are kept exactly as given.
LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Closes a key opened by the calls above; closing HKEY_CURRENT_USER is allowed.
LONG RegCloseKey(HKEY hKey);
