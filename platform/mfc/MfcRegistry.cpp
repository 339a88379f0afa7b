// The key store: a map of key paths to values, for the run.
#include "platform/mfc/MfcRegistry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

// Keeps registry keys and values in memory behind the Windows registry calls. A root or an open
// handle plus a subkey becomes a full text path, and Open looks that path up in the store or
// creates it, then hands out a numbered handle. The value calls turn the handle back into its path
// and work on that key's map. A handle must therefore be opened before values are read or written,
// and it fails once closed or after ClearKeyStore.
struct Value {
    DWORD type = REG_SZ;
    std::string bytes;
};
// Makes key paths and value names equal whatever their case: "Software\App" and "SOFTWARE\APP"
// reach one entry, which keeps the spelling it was first stored with.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
struct Store {
    std::map<std::string, std::map<std::string, Value, NoCase>, NoCase> keys;
    std::map<uintptr_t, std::string> open;
    uintptr_t next = 0x1000;
};
Store& K()
{
    static Store store;
    return store;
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
    // No root matched, so the value must be a handle from Open, which stands for its stored path.
    if (base.empty()) {
        auto it = K().open.find(uintptr_t(root));
        if (it == K().open.end())
            return false;
        base = it->second;
    }
    *path = base;
    // A null or empty subkey means the key itself; HKEY_CURRENT_USER with "App" gives "HKCU\App".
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
        // Creates the ancestors too: for "HKCU\A\B" the loop makes "HKCU" and "HKCU\A", and the
        // line after it the full path. Indexing leaves existing keys and their values as they are.
        for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
            K().keys[path.substr(0, at)];
        K().keys[path];
    }
    // Two opens of one path get separate handles, so closing one leaves the other working.
    uintptr_t h = K().next++;
    K().open[h] = path;
    *out = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}

std::map<std::string, Value, NoCase>* ValuesOf(HKEY key)
{
    auto it = K().open.find(uintptr_t(key));
    if (it == K().open.end())
        return nullptr;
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
    // With null data only the type and size are answered, which is how a caller learns the buffer
    // size to bring. A buffer too small gets no bytes, just the needed size.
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
    auto* values = ValuesOf(key);
    if (!values)
        return ERROR_INVALID_HANDLE;
    Value v;
    v.type = type;
    if (data)
        v.bytes.assign(reinterpret_cast<const char*>(data), size);
    // A text always ends with its 0.
    if (type == REG_SZ && (v.bytes.empty() || v.bytes.back() != '\0'))
        v.bytes.push_back('\0');
    (*values)[name ? name : ""] = v;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    auto* values = ValuesOf(key);
    if (!values)
        return ERROR_INVALID_HANDLE;
    return values->erase(name ? name : "") ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) { return K().open.erase(uintptr_t(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

namespace mfc {
// The handle counter is not reset, so a handle from before the clearing cannot match a key opened
// later.
void ClearKeyStore()
{
    K().keys.clear();
    K().open.clear();
}
}  // namespace mfc
