// The device-selection dialog: its in-memory template, its procedure over
// the device enumeration, and the mapping of the display settings onto the
// renderer's creation and re-creation.
#include "DX9Select.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NiDX9DeviceEnumeration.h"
#include "NiDX9Renderer.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"

namespace {

// Process-wide: copied in before the dialog and back after OK.
struct DialogState {
    // This is the enumeration's ordinal, not a position in the combo box; ChooseAdapter sets it
    // together with chosenAdapter.
    uint32_t adapter = 0;
    int32_t colorDepth = 0, width = 0, height = 0;
    int32_t backBufferCount = 1;
    bool fullScreen = false;
    bool refDevice = false;
    bool stencil = false, waitVBlank = false, deepDepth = false;
    bool noHardwareTnL = false;
    bool cancelAllowed = false;
    bool advanced = false;
    // These three point into the enumeration's own entries and own nothing. Null means there is no
    // usable choice. ShowDialog clears them on each call, so no pointer is carried from one dialog
    // to the next.
    const NiDX9AdapterDesc* chosenAdapter = nullptr;
    const NiDX9DeviceDesc* chosenDevice = nullptr;
    const NiDX9DisplayModeGroup* chosenMode = nullptr;
};

// DialogProc works on this state because ShowDialog hands it no pointer of its own, so only one
// dialog can run at a time.
DialogState g_state;
NiDX9DeviceEnumeration* g_enumeration = nullptr;

// --- The template

struct ControlSpec {
    const char* className;
    const char* text;
    DWORD style;
    // Dialog units, which Windows scales by the dialog font, unlike the pixel heights that
    // UpdateAdvanced uses.
    int16_t x, y, cx, cy;
    // -1 marks a label or frame that no code looks up.
    int id;
};

constexpr DWORD kTab = WS_TABSTOP;
// The order matters: it is the tab order, and a WS_GROUP style starts a radio group that runs to
// the next control with that style. "Use Desktop Window" and "1" each open one, so choosing a back
// buffer count does not clear the windowed or fullscreen button.
const ControlSpec kControls[DX9Select::CONTROL_COUNT] = {
    {"BUTTON", "OK", kTab, 238, 7, 50, 14, IDOK},
    {"BUTTON", "Cancel", kTab, 238, 24, 50, 14, IDCANCEL},
    {"BUTTON", "Rendering Device", BS_GROUPBOX, 7, 7, 211, 49, -1},
    {"COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | kTab, 99, 20, 112, 51, DX9Select::ID_ADAPTERS},
    {"STATIC", "Adapter", SS_LEFT, 15, 22, 56, 10, -1},
    {"COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | kTab, 99, 37, 112, 46, DX9Select::ID_DEVICE_TYPE},
    {"STATIC", "D3D Device", SS_LEFT, 15, 38, 56, 10, -1},
    {"BUTTON", "Rendering Mode", BS_GROUPBOX, 7, 58, 211, 43, -1},
    {"BUTTON", "Use Desktop Window", BS_AUTORADIOBUTTON | WS_GROUP, 13, 71, 85, 11, DX9Select::ID_WINDOWED},
    {"BUTTON", "Fullscreen Mode", BS_AUTORADIOBUTTON, 13, 84, 85, 11, DX9Select::ID_FULLSCREEN},
    {"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | kTab, 99, 81, 112, 108, DX9Select::ID_MODES},
    {"BUTTON", "Advanced >>>", BS_PUSHBUTTON, 224, 87, 64, 15, DX9Select::ID_ADVANCED},
    {"BUTTON", "", BS_GROUPBOX, 7, 104, 187, 63, -1},
    {"BUTTON", "Wait for Vertical Blank", BS_AUTOCHECKBOX | kTab, 15, 114, 162, 10, DX9Select::ID_WAIT_VBLANK},
    {"BUTTON", "Use 24/32-bit ZBuffer if available", BS_AUTOCHECKBOX | kTab, 15, 127, 162, 10,
     DX9Select::ID_DEEP_DEPTH},
    {"BUTTON", "Stencils", BS_AUTOCHECKBOX | kTab, 15, 140, 162, 10, DX9Select::ID_STENCIL},
    {"BUTTON", "Hardware TnL", BS_AUTOCHECKBOX | kTab, 15, 153, 162, 10, DX9Select::ID_HARDWARE_TNL},
    {"BUTTON", "1", BS_AUTORADIOBUTTON | WS_GROUP, 211, 130, 22, 11, DX9Select::ID_BACKBUFFERS_1},
    {"BUTTON", "2", BS_AUTORADIOBUTTON, 235, 130, 22, 11, DX9Select::ID_BACKBUFFERS_2},
    {"BUTTON", "3", BS_AUTORADIOBUTTON, 259, 130, 22, 11, DX9Select::ID_BACKBUFFERS_3},
    {"STATIC", "Backbuffers", SS_CENTER, 201, 115, 87, 9, -1},
    {"BUTTON", "", BS_GROUPBOX | kTab, 202, 104, 86, 63, -1},
};

// Writes into the fixed buffer; any write past its end marks it failed.
class TemplateWriter {
public:
    explicit TemplateWriter(uint8_t* buffer) : m_buffer(buffer) {}

    // m_at never exceeds TEMPLATE_BYTES, so the subtraction cannot wrap. A failure is sticky:
    // later writes do nothing, which lets the caller write the whole template and ask Failed()
    // once at the end.
    void Raw(const void* data, size_t n)
    {
        if (m_failed || DX9Select::TEMPLATE_BYTES - m_at < n) {
            m_failed = true;
            return;
        }
        std::memcpy(m_buffer + m_at, data, n);
        m_at += n;
    }
    void Word(WORD w) { Raw(&w, sizeof w); }
    // The text in the ANSI code page, as UTF-16 with its terminator.
    void Text(const char* text)
    {
        // With a length of -1 the count includes the terminator, so "OK" gives 3 and takes 6
        // bytes. Even an empty string gives 1, so zero or less means the conversion failed.
        int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (count <= 0) {
            m_failed = true;
            return;
        }
        std::vector<char16_t> wide(static_cast<size_t>(count));
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count);
        for (char16_t c : wide)
            Word(WORD(c));
    }
    void AlignDword()
    {
        // Padding is relative to the buffer's start. The template's writes all have an even size,
        // so one zero word is enough: an offset of 114 becomes 116. The test of m_failed ends the
        // loop when the buffer is full and m_at no longer moves.
        while (!m_failed && m_at % 4)
            Word(0);
    }
    bool Failed() const { return m_failed; }
    size_t Used() const { return m_at; }

private:
    uint8_t* m_buffer;
    size_t m_at = 0;
    bool m_failed = false;
};

// --- Dialog helpers

LRESULT ComboMessage(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

void EmptyCombos(HWND dialog)
{
    ComboMessage(dialog, DX9Select::ID_ADAPTERS, CB_RESETCONTENT);
    ComboMessage(dialog, DX9Select::ID_DEVICE_TYPE, CB_RESETCONTENT);
    ComboMessage(dialog, DX9Select::ID_MODES, CB_RESETCONTENT);
}

// Adds an item and gives it its data; answers the index or CB_ERR.
LRESULT AddItem(HWND dialog, int id, const char* text, LPARAM data)
{
    // In a list with CBS_SORT the index is where the text was sorted in, and a later insertion can
    // shift it.
    LRESULT at = ComboMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0)
        ComboMessage(dialog, id, CB_SETITEMDATA, WPARAM(at), data);
    return at;
}

// The chosen adapter entry and its description by the reference flag.
void ChooseAdapter(uint32_t ordinal)
{
    g_state.adapter = ordinal;
    g_state.chosenAdapter = g_enumeration ? g_enumeration->GetAdapter(ordinal) : nullptr;
    g_state.chosenDevice = nullptr;
    // chosenDevice stays null when the adapter is unknown or the wanted description is not valid,
    // and FillModeList then offers no modes.
    if (g_state.chosenAdapter) {
        const NiDX9DeviceDesc& device = g_state.refDevice ? g_state.chosenAdapter->ref : g_state.chosenAdapter->hal;
        if (device.IsValid())
            g_state.chosenDevice = &device;
    }
}

void CheckIf(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Masking with 1 keeps the checked bit, so the indeterminate state (2) counts as not ticked.
bool Ticked(HWND dialog, int id) { return (IsDlgButtonChecked(dialog, id) & 1) != 0; }

}  // namespace

// --- The template

uint8_t* DX9Select::BuildDialogTemplate(size_t* usedBytes)
{
    // The parentheses zero the buffer, so the bytes after the template are defined as well.
    auto* buffer = new uint8_t[TEMPLATE_BYTES]();
    TemplateWriter w(buffer);
    // Windows fixes the order of what follows: header, menu, class, title, then point size and
    // typeface because DS_SETFONT is set. The position stays zero, as DS_CENTER places the dialog.
    DLGTEMPLATE header{};
    header.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT |
                   DS_CENTER | DS_NOIDLEMSG | DS_SETFOREGROUND;
    // This must equal the number of items written below. The table is declared with the same
    // constant, so the two change together.
    header.cdit = CONTROL_COUNT;
    header.cx = 295;
    header.cy = 174;
    w.Raw(&header, sizeof header);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text("Select Desired Direct3D Device");
    w.Word(8);
    w.Text("MS Sans Serif");
    for (const ControlSpec& c : kControls) {
        // Windows expects each item to start on a DWORD boundary, and the strings before it can
        // end between two.
        w.AlignDword();
        DLGITEMTEMPLATE item{};
        // The table leaves these two styles out because each control needs them.
        item.style = c.style | WS_CHILD | WS_VISIBLE;
        item.x = c.x;
        item.y = c.y;
        item.cx = c.cx;
        item.cy = c.cy;
        // The cast turns -1 into 0xFFFF, the usual identifier of a static control.
        item.id = WORD(c.id);
        w.Raw(&item, sizeof item);
        w.Text(c.className);
        w.Text(c.text);
        w.Word(0);  // no creation data
    }
    if (w.Failed()) {
        delete[] buffer;
        return nullptr;
    }
    if (usedBytes)
        *usedBytes = w.Used();
    return buffer;
}

// --- Showing the dialog

bool DX9Select::ShowDialog(uint32_t& adapter, int32_t& colorDepth, int32_t& width, int32_t& height,
                           int32_t& backBufferCount, bool& fullScreen, bool& refDevice, bool& stencil,
                           bool& noHardwareTnL, bool& waitVBlank, bool& deepDepth, bool cancelAllowed)
{
    // The renderer's binding builds the enumeration once and keeps it (and
    // drops it when Direct3D is unloaded, so no pointer is kept here).
    g_enumeration = NiDX9DeviceEnumeration::Get();
    // This leaves before g_state is touched, and the caller's values stay as they were.
    if (!g_enumeration)
        return false;
    // A fresh state drops the pointers of an earlier dialog before the caller's settings go in.
    g_state = DialogState{};
    g_state.adapter = adapter;
    g_state.colorDepth = colorDepth;
    g_state.width = width;
    g_state.height = height;
    g_state.backBufferCount = backBufferCount;
    g_state.fullScreen = fullScreen;
    g_state.refDevice = refDevice;
    g_state.stencil = stencil;
    g_state.noHardwareTnL = noHardwareTnL;
    g_state.waitVBlank = waitVBlank;
    g_state.deepDepth = deepDepth;
    g_state.cancelAllowed = cancelAllowed;
    g_state.advanced = false;

    uint8_t* bytes = BuildDialogTemplate();
    if (!bytes)
        return false;
    // The call is modal: it returns only after DialogProc has called EndDialog or when the dialog
    // could not be made, so the template can be freed right after it.
    INT_PTR result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes), TEMPLATE_BYTES,
                                             nullptr, DialogProc, 0);
    delete[] bytes;
    // Only OK takes the choice: a dialog that could not run (-1) or was
    // closed another way changes nothing.
    if (result != IDOK)
        return false;

    adapter = g_state.adapter;
    fullScreen = g_state.fullScreen;
    // The size and depth change only for a fullscreen choice with a mode. In windowed mode the
    // caller keeps the values it passed in.
    if (g_state.chosenMode && g_state.fullScreen) {
        width = int32_t(g_state.chosenMode->width);
        height = int32_t(g_state.chosenMode->height);
        colorDepth = g_state.chosenMode->bitsPerPixel;
    }
    backBufferCount = g_state.backBufferCount;
    deepDepth = g_state.deepDepth;
    refDevice = g_state.refDevice;
    stencil = g_state.stencil;
    waitVBlank = g_state.waitVBlank;
    noHardwareTnL = g_state.noHardwareTnL;
    return true;
}

void DX9Select::Reset()
{
    // Without an enumeration FillAdapterList finds no adapters and ChooseAdapter yields null,
    // until ShowDialog fetches it again.
    g_state = DialogState{};
    g_enumeration = nullptr;
}

// TRUE says the message was handled, and for WM_INITDIALOG it also lets Windows set the first
// focus. FALSE leaves the message to the default dialog handling. Choices collect in g_state and
// reach the caller only through ShowDialog after IDOK.
INT_PTR DX9Select::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetWindowTextA(dialog, "Select DX9 Display Device");
        ComboMessage(dialog, ID_DEVICE_TYPE, CB_RESETCONTENT);
        EnableWindow(GetDlgItem(dialog, IDCANCEL), g_state.cancelAllowed);
        // The list is sorted, but "REF" comes after "HAL", so the index taken for HAL before REF
        // was added still holds. The item data, 0 or 1, is what the ID_DEVICE_TYPE case reads back
        // as refDevice.
        LRESULT hal = AddItem(dialog, ID_DEVICE_TYPE, "HAL", 0);
        LRESULT ref = AddItem(dialog, ID_DEVICE_TYPE, "REF", 1);
        ComboMessage(dialog, ID_DEVICE_TYPE, CB_SETCURSEL, WPARAM(g_state.refDevice ? ref : hal));
        // The adapter list must come first: it sets chosenAdapter and chosenDevice, from which
        // FillModeList takes its modes.
        FillAdapterList(dialog);
        FillModeList(dialog);
        CheckIf(dialog, ID_WINDOWED, !g_state.fullScreen);
        CheckIf(dialog, ID_FULLSCREEN, g_state.fullScreen);
        UpdateAdvanced(dialog);
        CheckIf(dialog, ID_WAIT_VBLANK, g_state.waitVBlank);
        CheckIf(dialog, ID_DEEP_DEPTH, g_state.deepDepth);
        CheckIf(dialog, ID_STENCIL, g_state.stencil);
        CheckIf(dialog, ID_HARDWARE_TNL, !g_state.noHardwareTnL);
        // The three identifiers are consecutive, so a count of 2 ticks ID_BACKBUFFERS_1 + 1, which
        // is ID_BACKBUFFERS_2. A count outside 1 to 3 ticks none.
        for (int count = 1; count <= 3; ++count)
            CheckIf(dialog, ID_BACKBUFFERS_1 + count - 1, g_state.backBufferCount == count);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (int(LOWORD(wParam))) {
    case IDOK:
        // The mode list has no case of its own in this switch, so a mode the user picked is read
        // only here. The check boxes are read here too, while the radio buttons have already
        // updated g_state.
        ReadAdapterChoice(dialog);
        ReadModeChoice(dialog);
        g_state.waitVBlank = Ticked(dialog, ID_WAIT_VBLANK);
        g_state.deepDepth = Ticked(dialog, ID_DEEP_DEPTH);
        g_state.stencil = Ticked(dialog, ID_STENCIL);
        g_state.noHardwareTnL = !Ticked(dialog, ID_HARDWARE_TNL);
        // Emptying must follow the reads above: CB_GETCURSEL on an empty list gives CB_ERR, and
        // ReadModeChoice would then set a null mode.
        EmptyCombos(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EmptyCombos(dialog);
        // Zero differs from IDOK, so ShowDialog returns false and drops all that was changed in
        // g_state.
        EndDialog(dialog, 0);
        return TRUE;
    case ID_ADAPTERS:
        ReadAdapterChoice(dialog);
        FillModeList(dialog);
        return TRUE;
    case ID_DEVICE_TYPE: {
        LRESULT at = ComboMessage(dialog, ID_DEVICE_TYPE, CB_GETCURSEL);
        if (at >= 0)
            g_state.refDevice = ComboMessage(dialog, ID_DEVICE_TYPE, CB_GETITEMDATA, WPARAM(at)) != 0;
        // refDevice has to be set before this call, because ChooseAdapter uses it to pick between
        // the ref and hal descriptions. The modes are then listed again for the new device.
        ReadAdapterChoice(dialog);
        FillModeList(dialog);
        return TRUE;
    }
    case ID_WINDOWED:
        // The flag is set before the refill because FillAdapterList filters by it: an adapter that
        // cannot render in a window on the desktop is listed only for fullscreen.
        g_state.fullScreen = false;
        FillAdapterList(dialog);
        FillModeList(dialog);
        return TRUE;
    case ID_FULLSCREEN:
        g_state.fullScreen = true;
        FillAdapterList(dialog);
        FillModeList(dialog);
        return TRUE;
    case ID_ADVANCED:
        g_state.advanced = !g_state.advanced;
        UpdateAdvanced(dialog);
        return TRUE;
    case ID_BACKBUFFERS_1: g_state.backBufferCount = 1; return TRUE;
    case ID_BACKBUFFERS_2: g_state.backBufferCount = 2; return TRUE;
    case ID_BACKBUFFERS_3: g_state.backBufferCount = 3; return TRUE;
    default: return FALSE;
    }
}

void DX9Select::FillAdapterList(HWND dialog)
{
    ComboMessage(dialog, ID_ADAPTERS, CB_RESETCONTENT);
    bool added = false;
    const UINT count = g_enumeration ? g_enumeration->GetAdapterCount() : 0;
    for (UINT i = 0; i < count; ++i) {
        const NiDX9AdapterDesc* entry = g_enumeration->GetAdapter(i);
        if (!entry) {
            // An adapter the enumeration could not describe is left out.
            OutputDebugStringA("DX9Select: pkAdapter\n");
            continue;
        }
        // The HAL description decides whether an adapter is listed, also while REF is chosen.
        if (!entry->hal.IsValid() || !(g_state.fullScreen || entry->hal.windowedOnDesktop))
            continue;
        // The ordinal goes in as item data, since sorting separates an item's position from its
        // adapter.
        if (AddItem(dialog, ID_ADAPTERS, entry->identifier.Description, LPARAM(entry->ordinal)) >= 0)
            added = true;
    }
    if (!added) {
        g_state.chosenAdapter = nullptr;
        g_state.chosenDevice = nullptr;
        return;
    }
    // The list is sorted, so an item's index is known only once all are in.
    LRESULT items = ComboMessage(dialog, ID_ADAPTERS, CB_GETCOUNT);
    // If the wanted adapter was not listed, the first item is taken. Example: "Zeta" with ordinal
    // 0 and "Alpha" with ordinal 1 are sorted to positions 1 and 0, so adapter 0 selects position
    // 1.
    WPARAM current = 0;
    for (LRESULT at = 0; at < items; ++at)
        if (uint32_t(ComboMessage(dialog, ID_ADAPTERS, CB_GETITEMDATA, WPARAM(at))) == g_state.adapter)
            current = WPARAM(at);
    ComboMessage(dialog, ID_ADAPTERS, CB_SETCURSEL, current);
    // CB_SETCURSEL sends no selection notification, so the state is updated directly.
    ChooseAdapter(uint32_t(ComboMessage(dialog, ID_ADAPTERS, CB_GETITEMDATA, current)));
}

void DX9Select::ReadAdapterChoice(HWND dialog)
{
    LRESULT at = ComboMessage(dialog, ID_ADAPTERS, CB_GETCURSEL);
    // With nothing selected the device is cleared, but the adapter ordinal is kept.
    if (at < 0) {
        g_state.chosenDevice = nullptr;
        return;
    }
    ChooseAdapter(uint32_t(ComboMessage(dialog, ID_ADAPTERS, CB_GETITEMDATA, WPARAM(at))));
}

void DX9Select::FillModeList(HWND dialog)
{
    ComboMessage(dialog, ID_MODES, CB_RESETCONTENT);
    HWND list = GetDlgItem(dialog, ID_MODES);
    // The list stays disabled on each early return below and is enabled only once it holds a
    // selected mode.
    EnableWindow(list, FALSE);
    // chosenMode is left alone here. That does no harm, because ShowDialog uses it only for
    // fullscreen and ReadModeChoice sets it again on OK.
    if (!g_state.fullScreen || !g_state.chosenAdapter || !g_state.chosenDevice)
        return;
    // These indices stay valid while more modes are added, because the mode list, unlike the other
    // two, has no CBS_SORT style.
    LRESULT fallback = -1, match = -1;
    bool added = false;
    for (const NiDX9DisplayModeGroup& mode : g_state.chosenAdapter->modeGroups) {
        if (!g_state.chosenDevice->FindDisplayFormat(mode.format))
            continue;
        // Three numbers of up to 10 digits and two separators of 3 characters make at most 36
        // characters, so the text always fits.
        char text[64];
        std::snprintf(text, sizeof text, "%u x %u x %u", mode.width, mode.height, unsigned(mode.bitsPerPixel));
        // The item data is the address of the entry in modeGroups, so that list must stay
        // unchanged while the dialog is open.
        LRESULT at = AddItem(dialog, ID_MODES, text, reinterpret_cast<LPARAM>(&mode));
        if (at < 0)
            continue;
        added = true;
        if (mode.width == 640 && mode.height == 480 && mode.bitsPerPixel == 16)
            fallback = at;
        // The comparison is with the settings passed to ShowDialog; the dialog never writes these
        // three fields. If several entries match, the last one wins.
        if (int32_t(mode.width) == g_state.width && int32_t(mode.height) == g_state.height &&
            mode.bitsPerPixel == g_state.colorDepth)
            match = at;
    }
    if (!added) {
        g_state.chosenMode = nullptr;
        return;
    }
    // The caller's mode comes first, then 640 x 480 x 16, then the first item. With match 5 and
    // fallback 2 this gives 5, with match -1 it gives 2, and with both -1 it gives 0.
    LRESULT chosen = match >= 0 ? match : fallback >= 0 ? fallback : 0;
    ComboMessage(dialog, ID_MODES, CB_SETCURSEL, WPARAM(chosen));
    g_state.chosenMode =
        reinterpret_cast<const NiDX9DisplayModeGroup*>(ComboMessage(dialog, ID_MODES, CB_GETITEMDATA, WPARAM(chosen)));
    EnableWindow(list, TRUE);
}

void DX9Select::ReadModeChoice(HWND dialog)
{
    // CB_ERR is negative and stands for an empty list or no selection.
    LRESULT at = ComboMessage(dialog, ID_MODES, CB_GETCURSEL);
    g_state.chosenMode =
        at < 0 ? nullptr
               : reinterpret_cast<const NiDX9DisplayModeGroup*>(ComboMessage(dialog, ID_MODES, CB_GETITEMDATA, WPARAM(at)));
}

void DX9Select::UpdateAdvanced(HWND dialog)
{
    SetDlgItemTextA(dialog, ID_ADVANCED, g_state.advanced ? "Advanced <<<" : "Advanced >>>");
    // Only the height changes; the corner and width are kept. The advanced controls are neither
    // hidden nor disabled when the dialog is short, so their states are still read on OK.
    RECT r{};
    GetWindowRect(dialog, &r);
    MoveWindow(dialog, r.left, r.top, r.right - r.left, g_state.advanced ? ADVANCED_HEIGHT : BASIC_HEIGHT, TRUE);
}

// --- Creating the renderer

uint32_t DX9Select::CreationFlags(bool stencil, bool multithreaded, bool deepDepth)
{
    // Stencil and multithreading add a flag when on, depth adds one when off. All three false
    // therefore gives CREATE_16BIT, and only stencil and deepDepth true gives CREATE_STENCIL
    // alone.
    uint32_t flags = stencil ? uint32_t(NiDX9Renderer::CREATE_STENCIL) : 0u;
    if (multithreaded)
        flags |= NiDX9Renderer::CREATE_MULTITHREADED;
    if (!deepDepth)
        flags |= NiDX9Renderer::CREATE_16BIT;
    return flags;
}

int32_t DX9Select::DeviceKind(bool refDevice, bool noHardwareTnL)
{
    // The reference device wins, so noHardwareTnL has no effect together with refDevice.
    if (refDevice)
        return NiDX9Renderer::KIND_REF_SWVP;
    return noHardwareTnL ? NiDX9Renderer::KIND_HAL_SWVP : NiDX9Renderer::KIND_HAL_PURE;
}

NiPointer<NiRenderer> DX9Select::CreateRenderer(HWND mainWindow, HWND renderWindow, uint32_t adapter, int32_t,
                                                int32_t width, int32_t height, int32_t backBufferCount,
                                                bool fullScreen, bool refDevice, bool stencil, bool noHardwareTnL,
                                                bool waitVBlank, bool deepDepth, bool multithreaded)
{
    // The rectangle is taken before creation so that the failure path below can restore it.
    RECT before{};
    GetWindowRect(mainWindow, &before);
    uint32_t flags = CreationFlags(stencil, multithreaded, deepDepth);
    const int32_t kind = DeviceKind(refDevice, noHardwareTnL);
    const int32_t interval = waitVBlank ? 0 : 1;
    // The colour depth is not passed: the renderer chooses the formats.
    NiPointer<NiRenderer> renderer;
    // Fullscreen renders into the main window at the chosen size. Windowed mode renders into
    // renderWindow and passes 0 by 0, so width and height are not used there.
    if (fullScreen)
        renderer = NiDX9Renderer::Create(uint32_t(width), uint32_t(height), flags | NiDX9Renderer::CREATE_FULLSCREEN,
                                         mainWindow, mainWindow, adapter, kind, 0, D3DFMT_UNKNOWN, interval, 0, 0,
                                         uint32_t(backBufferCount), 0);
    else
        renderer = NiDX9Renderer::Create(0, 0, flags, renderWindow, mainWindow, adapter, kind, 0, D3DFMT_UNKNOWN,
                                         interval, NiDX9Renderer::SWAP_FLIP, 0, uint32_t(backBufferCount), 0);
    if (!renderer) {
        MoveWindow(mainWindow, before.left, before.top, before.right - before.left, before.bottom - before.top, TRUE);
        return nullptr;
    }
    // The colour must be set before the clear that uses it. Clearing and displaying once makes the
    // first picture black.
    renderer->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR);
    renderer->DisplayFrame();
    return renderer;
}

DX9Select::RecreateResult DX9Select::RecreateRenderer(NiRenderer* renderer, HWND mainWindow, HWND renderWindow,
                                                      int32_t, int32_t width, int32_t height,
                                                      int32_t backBufferCount, bool fullScreen, bool, bool stencil,
                                                      bool, bool waitVBlank, bool deepDepth, bool multithreaded)
{
    // The cast gives null for a renderer of another type, which is reported as a failure before
    // any Direct3D 9 call is made.
    auto* dx9 = static_cast<NiDX9Renderer*>(NiObject::CastIfKindOf(&NiDX9Renderer::ms_RTTI, renderer));
    if (!dx9)
        return RECREATE_FAILED;
    // The device kind, adapter and colour depth stay what creation chose.
    uint32_t flags = CreationFlags(stencil, multithreaded, deepDepth);
    const int32_t interval = waitVBlank ? 0 : 1;
    int32_t result;
    // The window and size are chosen as in CreateRenderer, so a switch between windowed and
    // fullscreen gets the same arguments as a new renderer would.
    if (fullScreen)
        result = dx9->Recreate(uint32_t(width), uint32_t(height), flags | NiDX9Renderer::CREATE_FULLSCREEN, mainWindow,
                               0, D3DFMT_UNKNOWN, interval, 0, 0, uint32_t(backBufferCount), 0);
    else
        result = dx9->Recreate(0, 0, flags, renderWindow, 0, D3DFMT_UNKNOWN, interval, NiDX9Renderer::SWAP_FLIP, 0,
                               uint32_t(backBufferCount), 0);
    // The renderer's codes are translated by name, so the two enumerations need not share values.
    // Any other answer counts as a failure.
    switch (result) {
    case NiDX9Renderer::RECREATE_OK: return RECREATE_OK;
    case NiDX9Renderer::RECREATE_KEPT_OLD: return RECREATE_KEPT_OLD;
    default: return RECREATE_FAILED;
    }
}
