// The key store: a map of key paths to values, kept in a settings file that
// is written again after every change.
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/TerminalText.h"
#include "platform/crt/RegularFile.h"
#include "SettingsFile.h"
#include "platform/win32/Debug.h"
#include "platform/registry/KeyStore.h"

namespace {

using platform::keystore::Value;

constexpr LONG ERROR_INVALID_PARAMETER = 87;
// Far above what an editor keeps; a larger file is not a key store.
constexpr size_t kMaxFile = 16u << 20;

struct Store {
    platform::keystore::Keys keys;
    std::map<uintptr_t, std::string> open;
    uintptr_t next = 0x1000;
    std::string file = "Registry.ini";
    bool loaded = false;
    // A file that could not be read is never written over: its keys may
    // still be a person's to mend.
    bool writable = true;
    // Held: changes stay in memory until the hold ends.
    bool held = false;
    bool changed = false;
};
Store& Raw()
{
    static Store store;
    return store;
}

void Load(Store& s)
{
    s.loaded = true;
    s.writable = true;
    s.keys.clear();
    if (s.file.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(s.file, ec))) {
        OutputDebugStringA(("key store: " + s.file + " not found; starting empty\n").c_str());
        return;
    }
    // Read from memory: an include line in the file reaches no other file.
    std::string why, bytes;
    if (std::FILE* f = OpenRegularFileStream(s.file.c_str(), &why)) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= kMaxFile)
            bytes.append(buffer, n);
        if (std::ferror(f))
            why = "cannot be read";
        else if (bytes.size() > kMaxFile)
            why = "too large";
        std::fclose(f);
    }
    SettingsFile settings;
    if (why.empty() && settings.LoadFromMemory(bytes.data(), bytes.size()) &&
        platform::keystore::Read(settings, &s.keys, &why))
        return;
    if (why.empty())
        why = "no keys";
    s.writable = false;
    // A person's keys may be in it: said where it is seen, and kept.
    platform::WriteTerminal(stderr, s.file + " not read (" + why + "); it is left as it is and changes are kept for this run only\n");
}

Store& K()
{
    Store& s = Raw();
    if (!s.loaded)
        Load(s);
    return s;
}

void Save()
{
    Store& s = K();
    if (s.file.empty() || !s.writable)
        return;
    if (s.held) {
        s.changed = true;
        return;
    }
    SettingsFile settings;
    platform::keystore::Write(s.keys, &settings);
    std::string why;
    if (!settings.Save(s.file.c_str(), &why))
        platform::WriteTerminal(stderr, s.file + " not written: " + why + "\n");
}

// The full path of a key below a root or an open key; false for a bad one.
bool PathOf(HKEY root, const char* subKey, std::string* path)
{
    static const std::pair<HKEY, const char*> roots[] = {{HKEY_CLASSES_ROOT, "HKCR"},
                                                         {HKEY_CURRENT_USER, "HKCU"},
                                                         {HKEY_LOCAL_MACHINE, "HKLM"}};
    std::string base;
    for (auto& [h, name] : roots)
        if (h == root)
            base = name;
    if (base.empty()) {
        auto it = K().open.find(uintptr_t(root));
        if (it == K().open.end())
            return false;
        base = it->second;
    }
    *path = base;
    if (subKey && *subKey)
        *path += std::string("\\") + subKey;
    return true;
}

LONG Open(HKEY root, const char* subKey, bool create, HKEY* out)
{
    if (!out)
        return ERROR_INVALID_HANDLE;
    *out = nullptr;
    std::string path;
    if (!PathOf(root, subKey, &path))
        return ERROR_INVALID_HANDLE;
    if (!K().keys.count(path)) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        if (!platform::keystore::FitsFile(path))
            return ERROR_INVALID_PARAMETER;
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            K().keys[path.substr(0, at)];
        K().keys[path];
        Save();
    }
    uintptr_t h = K().next++;
    K().open[h] = path;
    *out = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}

// The values of an open key, with its path; null for a bad handle.
platform::keystore::Values* ValuesOf(HKEY key, std::string* path = nullptr)
{
    auto it = K().open.find(uintptr_t(key));
    if (it == K().open.end())
        return nullptr;
    if (path)
        *path = it->second;
    return &K().keys[it->second];
}

}  // namespace

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, DWORD, HKEY* out) { return Open(root, subKey, false, out); }
LONG RegCreateKeyA(HKEY root, const char* subKey, HKEY* out) { return Open(root, subKey, true, out); }

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    auto* values = ValuesOf(key);
    if (!values)
        return ERROR_INVALID_HANDLE;
    auto it = values->find(name ? name : "");
    if (it == values->end())
        return ERROR_FILE_NOT_FOUND;
    const Value& v = it->second;
    DWORD need = DWORD(v.bytes.size());
    if (type)
        *type = v.type;
    if (data) {
        if (!size || *size < need) {
            if (size)
                *size = need;
            return ERROR_MORE_DATA;
        }
        memcpy(data, v.bytes.data(), need);
    }
    if (size)
        *size = need;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::string path;
    auto* values = ValuesOf(key, &path);
    if (!values)
        return ERROR_INVALID_HANDLE;
    if (!platform::keystore::FitsFile(path, name ? name : ""))
        return ERROR_INVALID_PARAMETER;
    Value v;
    v.type = type;
    if (data)
        v.bytes.assign(reinterpret_cast<const char*>(data), size);
    // A text always ends with its 0.
    if (type == REG_SZ && (v.bytes.empty() || v.bytes.back() != '\0'))
        v.bytes.push_back('\0');
    (*values)[name ? name : ""] = v;
    Save();
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    auto* values = ValuesOf(key);
    if (!values)
        return ERROR_INVALID_HANDLE;
    if (!values->erase(name ? name : ""))
        return ERROR_FILE_NOT_FOUND;
    Save();
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) { return K().open.erase(uintptr_t(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

namespace platform {
void ClearKeyStore()
{
    K().keys.clear();
    K().open.clear();
    Save();
}

void SetKeyStoreFile(const std::string& path)
{
    Store& s = Raw();
    s.open.clear();
    s.keys.clear();
    s.file = path;
    s.changed = false;
    s.loaded = false;  // read at the first call that needs it
}

const std::string& KeyStoreFile() { return Raw().file; }

void HoldKeyStoreFile()
{
    Store& s = Raw();
    s.held = true;
    s.changed = false;
}

void EndKeyStoreHold()
{
    Store& s = Raw();
    const bool changed = s.held && s.changed;
    s.held = false;
    s.changed = false;
    if (changed)
        Save();
}
}  // namespace platform
