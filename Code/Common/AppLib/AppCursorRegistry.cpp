// The process-wide cursor registry: cursors by identifier, one current, and
// the choice between the system cursor and the software one.
#include <map>

#include "AppCursor.h"
#include "platform/win32/Window.h"

// Maps identifiers to reference-counted cursors and holds one as current. CurrentId and the
// registry's current pointer change together, with -1 and null meaning none. Show uses either the
// system cursor or the current registered one, as UseSystemCursor says.
int32_t AppCursor::CurrentId = -1;
uint8_t AppCursor::UseSystemCursor = 1;

namespace {

struct Registry {
    std::map<int32_t, NiPointer<AppCursor>> cursors;
    NiPointer<AppCursor> current;
    HCURSOR savedSystemCursor = nullptr;
};

Registry& TheRegistry()
{
    // Built on first use, so static initialisers elsewhere can call it.
    static Registry registry;
    return registry;
}

}  // namespace

void AppCursor::AddCursor(int32_t id, AppCursor* cursor)
{
    if (!cursor) {
        RemoveCursor(id);
        return;
    }
    // Replacing the current identifier's cursor leaves the old one current until the next
    // SetCurrent.
    TheRegistry().cursors[id] = cursor;
}

void AppCursor::RemoveCursor(int32_t id)
{
    Registry& r = TheRegistry();
    auto it = r.cursors.find(id);
    if (id == -1 || it == r.cursors.end())
        return;
    r.cursors.erase(it);
    if (id == CurrentId) {
        CurrentId = -1;
        r.current = nullptr;
    }
}

AppCursor* AppCursor::FindCursor(int32_t id)
{
    Registry& r = TheRegistry();
    auto it = r.cursors.find(id);
    // The pointer is borrowed; the registry keeps its reference.
    return it == r.cursors.end() ? nullptr : static_cast<AppCursor*>(it->second);
}

// The answer can be passed back later to restore the previous cursor.
int32_t AppCursor::SetCurrent(int32_t id)
{
    const int32_t previous = CurrentId;
    AppCursor* cursor = id == -1 ? nullptr : FindCursor(id);
    Registry& r = TheRegistry();
    if (cursor) {
        CurrentId = id;
        r.current = cursor;
        cursor->Activate();
    } else {
        CurrentId = -1;
        r.current = nullptr;
    }
    return previous;
}

AppCursor* AppCursor::GetCurrent() { return TheRegistry().current; }

void AppCursor::Show(bool show)
{
    if (UseSystemCursor) {
        ShowCursor(show);
        return;
    }
    Registry& r = TheRegistry();
    // GetCursor gives null once the cursor is removed, so repeated calls skip this.
    if (HCURSOR system = GetCursor()) {
        r.savedSystemCursor = system;
        SetCursor(nullptr);
    }
    if (r.current)
        r.current->ShowCount(show);
}

void AppCursor::ReleaseAll()
{
    Registry& r = TheRegistry();
    r.cursors.clear();
    CurrentId = -1;
    r.current = nullptr;
}
