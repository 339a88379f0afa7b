// The program's resources as C++ tables: dialogs, menus, accelerators, tool
// bars, strings and images. Each table registers itself at start-up;
// dialogs are checked there (a duplicate control id or a control outside
// the dialog is refused and logged).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/MfcGdi.h"
#include "platform/mfc/MfcWnd.h"

namespace mfc {

// The static id that many controls share.
constexpr int kStaticId = -1;

struct ControlResource {
    int id = kStaticId;
    Kind kind = Kind::Static;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;                   // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
};

struct DialogResource {
    int id = 0;
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    std::string font = "MS Shell Dlg";
    int pointSize = 8;
    DWORD style = 0;
    std::vector<ControlResource> controls;
};

// Dialog units to pixels: fixed factors, so layouts do not hang on fonts.
inline int DialogUnitsX(int x) { return x * 3 / 2; }
inline int DialogUnitsY(int y) { return y * 13 / 8; }

// Why a dialog table is refused, or "" when it is sound.
std::string CheckDialogResource(const DialogResource& dialog);
// Registers a dialog; false (logged, kept among the refused) when the check
// fails or the id is taken.
bool RegisterDialogResource(const DialogResource& dialog);
const DialogResource* FindDialogResource(int id);
std::vector<const DialogResource*> RegisteredDialogResources();
std::vector<std::string> RefusedResources();

struct MenuItem {
    std::string text;  // "" for a separator
    UINT command = 0;
    std::vector<MenuItem> items;  // a pop-up's items
};
struct MenuResource {
    int id = 0;
    std::vector<MenuItem> items;
};
struct Accelerator {
    UINT key = 0;     // virtual key
    bool control = false, shift = false, alt = false;
    UINT command = 0;
};
struct AcceleratorResource {
    int id = 0;
    std::vector<Accelerator> keys;
};
struct ToolBarResource {
    int id = 0;
    int buttonWidth = 16, buttonHeight = 15;
    std::vector<UINT> commands;  // 0 for a separator
};
bool RegisterMenuResource(const MenuResource& menu);
bool RegisterAcceleratorResource(const AcceleratorResource& keys);
bool RegisterToolBarResource(const ToolBarResource& bar);
const MenuResource* FindMenuResource(int id);
const AcceleratorResource* FindAcceleratorResource(int id);
const ToolBarResource* FindToolBarResource(int id);

// Strings by id; a second text for one id is refused.
bool RegisterString(UINT id, const char* text);
// The text, or null for a missing id (logged).
const char* FindString(UINT id);

// Images the project draws as pixel tables, by resource id.
bool RegisterBitmap(UINT id, const Pixels& pixels);
const Pixels* FindBitmap(UINT id);

// A registration at start-up: `static mfc::Registration r([] { ... });`.
struct Registration {
    explicit Registration(void (*fn)()) { fn(); }
};

}  // namespace mfc

// Copies the string into the buffer (at most size - 1 characters); answers
// the characters copied, 0 for a missing id.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);
int AfxLoadString(UINT id, char* buffer, int size);
// The string with "%1" replaced by the argument; false and an empty text
// for a missing id.
bool AfxFormatString1(std::string& out, UINT id, const char* argument);
// The icon of a registered image id; null for an unknown one.
HICON AfxLoadIcon(UINT id);
