// The key store the editor and the game keep settings in: keys
// under the three roots, text and number values, kept in a settings file
// (by default "Registry.ini" in the working folder). Handles are checked
// (Registry.cpp).
#pragma once

#include <string>

#include "platform/win32/Win32Types.h"

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* out);
// Opens the key, making it (and its parents) when missing.
LONG RegCreateKeyA(HKEY root, const char* subKey, HKEY* out);
// With data null answers the size; a buffer too small answers
// ERROR_MORE_DATA and the size needed. Texts are counted with their 0.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, const char* name);
LONG RegCloseKey(HKEY key);

namespace platform {
// Empties the store, and its file.
void ClearKeyStore();
// Keeps the store in this file from now on, read at the next call (a missing
// file is an empty store; one that cannot be read is logged and left as it is, the
// store then living for the run). Open handles are closed. An empty path
// keeps the store in memory only.
void SetKeyStoreFile(const std::string& path);
const std::string& KeyStoreFile();
// While held, changes are kept in memory and the file is left as it is;
// ending the hold writes them (a run that fails keeps the hold to its end
// and writes no settings).
void HoldKeyStoreFile();
void EndKeyStoreHold();
}  // namespace platform
