// The key store's contents and their file form: keys under the roots' short
// names ("HKCU\Software\..."), each with text, number and byte values
// (KeyStoreFile.cpp). The calls over it are in Registry.h.
#pragma once

#include <map>
#include <string>
#include <strings.h>

#include "platform/win32/Win32Types.h"

class SettingsFile;

namespace platform::keystore {

struct Value {
    DWORD type = 1;  // REG_SZ
    // A text keeps its 0.
    std::string bytes;
};
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using Values = std::map<std::string, Value, NoCase>;
using Keys = std::map<std::string, Values, NoCase>;

// Whether a key path and a value name fit a line of the file as written
// (a character outside letters, digits and a few marks takes three). Longer
// ones are refused when made, so every line reads back whole.
bool FitsFile(const std::string& keyPath, const std::string& valueName = "");

// The keys as settings: a "KeyStore" section with the form's version, one
// section per key, an "End" section last so that a file cut short shows.
void Write(const Keys& keys, SettingsFile* file);
// Reads what Write made. Settings that are cut short, malformed or name an
// unknown root are refused with a reason; `out` is then untouched.
bool Read(const SettingsFile& file, Keys* out, std::string* why);

}  // namespace platform::keystore
