// The resource tables' registries and the string table's readers.
#include "platform/mfc/MfcResources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/mfc/MfcBackend.h"

namespace mfc {

namespace {
// Holds the resource tables that the program registers and answers lookups by id. Registration
// adds to one shared set of maps and keeps the first entry for an id; a refused entry goes through
// Refuse, which records and logs the reason. The finders hand out pointers into the maps, and
// since nothing here erases or replaces an entry, those pointers last for the run. The global
// string and icon functions at the end are built on the same finders.
struct Registries {
    std::map<int, DialogResource> dialogs;
    std::map<int, MenuResource> menus;
    std::map<int, AcceleratorResource> accelerators;
    std::map<int, ToolBarResource> toolBars;
    std::map<UINT, std::string> strings;
    std::map<UINT, Pixels> bitmaps;
    std::vector<std::string> refused;
};
// A static inside the function is built on first use, so tables registering from static
// initializers of other files find it ready, whatever order those files start in.
Registries& R()
{
    static Registries r;
    return r;
}

// The answer is false each time, so a caller can log and fail in one return statement.
bool Refuse(const std::string& why)
{
    R().refused.push_back(why);
    Log("resources: " + why);
    return false;
}
}  // namespace

// Reports just the first problem found, in the order of size, then each control's id and place.
std::string CheckDialogResource(const DialogResource& dialog)
{
    std::set<int> ids;
    std::string name = "dialog " + std::to_string(dialog.id);
    if (dialog.cx <= 0 || dialog.cy <= 0)
        return name + " has no size";
    for (const ControlResource& c : dialog.controls) {
        // The shared static id skips the insert, so it may repeat; another id fails when the set
        // already has it.
        if (c.id != kStaticId && !ids.insert(c.id).second)
            return name + ": control id " + std::to_string(c.id) + " appears twice";
        // Touching the edge is allowed: in a dialog 200 wide, a control at x 150 may be 50 wide
        // (150 + 50 = 200), but 51 is refused.
        if (c.x < 0 || c.y < 0 || c.cx < 0 || c.cy < 0 || c.x + c.cx > dialog.cx || c.y + c.cy > dialog.cy)
            return name + ": control " + std::to_string(c.id) + " (\"" + c.text + "\") lies outside the dialog";
    }
    return "";
}

bool RegisterDialogResource(const DialogResource& dialog)
{
    std::string why = CheckDialogResource(dialog);
    if (!why.empty())
        return Refuse(why);
    if (!R().dialogs.emplace(dialog.id, dialog).second)
        return Refuse("dialog " + std::to_string(dialog.id) + " is registered twice");
    return true;
}

const DialogResource* FindDialogResource(int id)
{
    auto it = R().dialogs.find(id);
    return it == R().dialogs.end() ? nullptr : &it->second;
}

// The list comes in ascending id order, as the map keeps it, not in order of registration.
std::vector<const DialogResource*> RegisteredDialogResources()
{
    std::vector<const DialogResource*> out;
    for (auto& [id, d] : R().dialogs)
        out.push_back(&d);
    return out;
}

std::vector<std::string> RefusedResources() { return R().refused; }

// Works for any table type with an id member; emplace leaves the first entry untouched when the id
// is taken.
template <class Map, class T>
bool Add(Map& map, const T& value, const char* what)
{
    if (!map.emplace(value.id, value).second)
        return Refuse(std::string(what) + " " + std::to_string(value.id) + " is registered twice");
    return true;
}

bool RegisterMenuResource(const MenuResource& menu) { return Add(R().menus, menu, "menu"); }
bool RegisterAcceleratorResource(const AcceleratorResource& keys)
{
    return Add(R().accelerators, keys, "accelerator table");
}
bool RegisterToolBarResource(const ToolBarResource& bar) { return Add(R().toolBars, bar, "tool bar"); }

template <class Map>
auto FindIn(const Map& map, int id) -> decltype(&map.begin()->second)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

const MenuResource* FindMenuResource(int id) { return FindIn(R().menus, id); }
const AcceleratorResource* FindAcceleratorResource(int id) { return FindIn(R().accelerators, id); }
const ToolBarResource* FindToolBarResource(int id) { return FindIn(R().toolBars, id); }

// A null text is registered as an empty string, so the id then counts as present.
bool RegisterString(UINT id, const char* text)
{
    if (!R().strings.emplace(id, text ? text : "").second)
        return Refuse("string " + std::to_string(id) + " is registered twice");
    return true;
}

const char* FindString(UINT id)
{
    auto it = R().strings.find(id);
    if (it == R().strings.end()) {
        Log("resources: no string " + std::to_string(id));
        return nullptr;
    }
    return it->second.c_str();
}

bool RegisterBitmap(UINT id, const Pixels& pixels)
{
    // One entry per pixel is required: a 16 x 15 image needs exactly 240. The sides are checked
    // first, so a negative one never reaches the conversion to size_t.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgb.size() != size_t(pixels.width) * size_t(pixels.height))
        return Refuse("bitmap " + std::to_string(id) + " has pixels that do not fill its size");
    if (!R().bitmaps.emplace(id, pixels).second)
        return Refuse("bitmap " + std::to_string(id) + " is registered twice");
    return true;
}

const Pixels* FindBitmap(UINT id)
{
    auto it = R().bitmaps.find(id);
    return it == R().bitmaps.end() ? nullptr : &it->second;
}

}  // namespace mfc

int LoadString(HINSTANCE, UINT id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const char* s = mfc::FindString(id);
    if (!s) {
        buffer[0] = 0;
        return 0;
    }
    // One place is kept for the closing 0: "Hello" into a buffer of 4 copies "Hel" and answers 3.
    size_t n = std::min(strlen(s), size_t(size) - 1);
    memcpy(buffer, s, n);
    buffer[n] = 0;
    return int(n);
}

int AfxLoadString(UINT id, char* buffer, int size) { return LoadString(nullptr, id, buffer, size); }

bool AfxFormatString1(std::string& out, UINT id, const char* argument)
{
    const char* s = mfc::FindString(id);
    out.clear();
    if (!s)
        return false;
    std::string text = s;
    std::string arg = argument ? argument : "";
    // The search goes on behind the inserted argument, so a "%1" inside the argument stays as it
    // is and cannot loop forever. "Save %1?" with "x%1" becomes "Save x%1?", and the search
    // resumes at 5 + 3 = 8.
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + arg.size()))
        text.replace(at, 2, arg);
    out = text;
    return true;
}

// The handle is the id itself, not a pointer to pixels; it must be turned back into the id to find
// the image.
HICON AfxLoadIcon(UINT id) { return mfc::FindBitmap(id) ? reinterpret_cast<HICON>(uintptr_t(id)) : nullptr; }
