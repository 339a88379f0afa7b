// In-memory dialog templates run headless: the dialog procedure sees
// WM_INITDIALOG and the driver's commands, the EndDialog value comes back,
// items and checks stay readable, and a damaged template is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Dialog.h"
#include "platform/win32/WindowSystem.h"

using namespace platform::win32;

namespace {

// Writes a template in the standard layout.
class TemplateBuilder {
public:
    // Writes the header with an item count of 0, then the menu, class and title. The font size and
    // face follow only when DS_SETFONT is set, since a reader looks for them only with that bit;
    // writing them without it would shift everything after.
    TemplateBuilder(DWORD style, const char* title, int16_t cx, int16_t cy)
    {
        DLGTEMPLATE t{style, 0, 0, 0, 0, cx, cy};
        Raw(&t, sizeof t);
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
        if (style & DS_SETFONT) {
            Word(8);
            Text("MS Sans Serif");
        }
    }
    void Item(WORD atom, const char* text, DWORD style, int id, int16_t x = 0, int16_t y = 0)
    {
        // Each item must start on a 4-byte boundary counted from the start of the template. With
        // the title "Odd" and no font, the 18-byte header, two words and four characters make 30
        // bytes, so two zero bytes bring the item to 32.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, 50, 14, WORD(id)};
        Raw(&item, sizeof item);
        // 0xFFFF says that the next word is the number of a predefined control class; any other
        // value would begin a class name.
        Word(0xFFFF);
        Word(atom);
        Text(text);
        // The size of the creation data, none here, closes the item.
        Word(0);
        ++m_count;
        // The count in the header is patched after each item, so Bytes() gives a complete template
        // at any point.
        std::memcpy(m_bytes.data() + offsetof(DLGTEMPLATE, cdit), &m_count, 2);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    // Grown and copied into: GCC's release builds warn falsely about an
    // insert at the end of an empty vector.
    void Raw(const void* p, size_t n)
    {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        std::memcpy(m_bytes.data() + at, p, n);
    }
    void Word(WORD w) { Raw(&w, 2); }
    void Text(const char* text)
    {
        // The extra element is for the terminator, which the length of -1 makes
        // MultiByteToWideChar convert too. It ends the string in the template.
        std::vector<char16_t> wide(std::strlen(text) + 1);
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), int(wide.size()));
        for (char16_t c : wide)
            Word(WORD(c));
    }
    std::vector<uint8_t> m_bytes;
    WORD m_count = 0;
};

constexpr WORD kButton = 0x80, kStatic = 0x82, kCombo = 0x85;
enum { kList = 10001, kWindowed = 10006, kFull = 10007, kStencil = 10012 };

// Each command as its notification code and control id, in order of arrival. These are globals
// because the dialog procedure is a plain function and cannot reach the fixture.
std::vector<std::pair<UINT, int>> g_commands;
LPARAM g_init = 0;
// Read while WM_INITDIALOG is handled, so it must be set before the dialog is run.
bool g_allowCancel = false;

INT_PTR DeviceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_init = lParam;
        SetWindowTextA(dialog, "Select DX9 Display Device");
        EnableWindow(GetDlgItem(dialog, IDCANCEL), g_allowCancel);
        // Both names are added before any item data is set, because the list sorts itself: REF
        // sits at index 0 until HAL is added and moves it to 1.
        SendDlgItemMessageA(dialog, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("REF"));
        SendDlgItemMessageA(dialog, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("HAL"));
        SendDlgItemMessageA(dialog, kList, CB_SETITEMDATA, 0, 0);  // sorted: HAL first
        SendDlgItemMessageA(dialog, kList, CB_SETITEMDATA, 1, 1);
        SendDlgItemMessageA(dialog, kList, CB_SETCURSEL, 0, 0);
        CheckDlgButton(dialog, kFull, BST_CHECKED);
        CheckDlgButton(dialog, kStencil, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        // Logged before the id is looked at, so the command that ends the dialog is recorded too.
        g_commands.emplace_back(HIWORD(wParam), LOWORD(wParam));
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

TemplateBuilder DeviceTemplate()
{
    TemplateBuilder t(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME, "Select Desired Direct3D Device", 295, 174);
    t.Item(kButton, "OK", WS_TABSTOP, IDOK);
    t.Item(kButton, "Cancel", WS_TABSTOP, IDCANCEL);
    t.Item(kCombo, "", CBS_DROPDOWNLIST | CBS_SORT, kList);
    t.Item(kStatic, "Adapter", SS_LEFT, -1);
    // WS_GROUP opens the radio group here, and the next WS_GROUP, on "Stencils", closes it.
    // Checking one of the two buttons between them therefore clears the other.
    t.Item(kButton, "Use Desktop Window", BS_AUTORADIOBUTTON | WS_GROUP, kWindowed);
    t.Item(kButton, "Fullscreen Mode", BS_AUTORADIOBUTTON, kFull);
    t.Item(kButton, "Stencils", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, kStencil);
    return t;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_commands.clear();
        g_init = 0;
        g_allowCancel = false;
    }
    INT_PTR Run(const std::vector<uint8_t>& bytes)
    {
        // The template's size goes along with the pointer, so a template cut short can be
        // recognised. The 77 is the lParam that WM_INITDIALOG stores in g_init.
        return DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), bytes.size(),
                                       nullptr, DeviceDialogProc, 77);
    }
    ScopedHeadlessWindows m_windows;
};

TEST_F(DialogTest, ScriptedChoicesEndWithTheEndDialogValue)
{
    std::vector<std::pair<std::string, LPARAM>> seenItems;
    bool listEnabled = false;
    // The script has to be in place before Run, which returns only when the dialog is over. The
    // first step looks at the dialog after WM_INITDIALOG has filled the list.
    SetDialogScript({
        InspectDialog([&](HWND dialog) {
            seenItems = GetComboItems(GetDlgItem(dialog, kList));
            listEnabled = IsWindowEnabled(GetDlgItem(dialog, kList));
        }),
        SelectItemText(kList, "REF"),
        ClickButtonText("Use Desktop Window"),
        ClickButton(kStencil),
        ClickButton(IDCANCEL),  // disabled: the user cannot press it
        ClickButton(IDOK),
        ClickButton(kFull),  // the dialog has ended: never run
    });
    TemplateBuilder t = DeviceTemplate();
    EXPECT_EQ(Run(t.Bytes()), IDOK);
    EXPECT_EQ(g_init, 77);
    EXPECT_EQ(seenItems, (std::vector<std::pair<std::string, LPARAM>>{{"HAL", 0}, {"REF", 1}}));
    EXPECT_TRUE(listEnabled);
    // Just four commands arrive: the disabled Cancel sends none, and the step after OK is not run.
    EXPECT_EQ(g_commands, (std::vector<std::pair<UINT, int>>{
                              {CBN_SELCHANGE, kList}, {BN_CLICKED, kWindowed}, {BN_CLICKED, kStencil}, {BN_CLICKED, IDOK}}));

    DialogSnapshot last = LastDialog();
    EXPECT_EQ(last.title, "Select DX9 Display Device");
    EXPECT_EQ(last.result, IDOK);
    ASSERT_TRUE(last.Find(kList));
    EXPECT_EQ(last.Find(kList)->selection, 1);
    EXPECT_EQ(last.Find(kWindowed)->check, BST_CHECKED);
    EXPECT_EQ(last.Find(kFull)->check, BST_UNCHECKED);  // one radio button of a group
    // Checked by WM_INITDIALOG, then switched off by the one scripted click.
    EXPECT_EQ(last.Find(kStencil)->check, BST_UNCHECKED);
    EXPECT_FALSE(last.Find(IDCANCEL)->enabled);
    EXPECT_EQ(last.Find(IDOK)->text, "OK");
    // The template gives the height in dialog units, which become pixels at 13/8: 174 * 13 / 8 is
    // 282 in whole numbers.
    EXPECT_EQ(last.rect.bottom - last.rect.top, 174 * 13 / 8);
}

TEST_F(DialogTest, WithoutAScriptTheUserPressesOk)
{
    TemplateBuilder t = DeviceTemplate();
    EXPECT_EQ(Run(t.Bytes()), IDOK);
    EXPECT_EQ(g_commands, (std::vector<std::pair<UINT, int>>{{BN_CLICKED, IDOK}}));

    // Cancel is enabled this time, so the scripted press goes through and the dialog procedure
    // ends with 0, distinct from both IDOK and the -1 of a failure.
    g_allowCancel = true;
    SetDialogScript({ClickButton(IDCANCEL)});
    EXPECT_EQ(Run(t.Bytes()), 0);
}

INT_PTR StubbornProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        EnableWindow(GetDlgItem(dialog, kList), FALSE);
    return message == WM_COMMAND;  // handles every command and never ends
}

TEST_F(DialogTest, ADialogThatNeverEndsAnswersMinusOne)
{
    TemplateBuilder t = DeviceTemplate();
    // The first step is refused because StubbornProc disabled the list, but the script goes on to
    // the second. When it has run out with the dialog still open, the call gives up with -1.
    SetDialogScript({SelectItem(kList, 0), ClickButtonText("Stencils")});
    const std::vector<uint8_t>& bytes = t.Bytes();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), bytes.size(),
                                      nullptr, StubbornProc, 0),
              -1);
    DialogSnapshot last = LastDialog();
    EXPECT_EQ(last.result, -1);
    EXPECT_EQ(last.Find(kStencil)->check, BST_CHECKED);  // the click went through
    EXPECT_EQ(last.Find(kList)->selection, -1);          // the disabled list did not change
    EXPECT_EQ(platform::win32::CountRecordedCalls("dialog select refused: 10001"), 1u);
}

TEST_F(DialogTest, EveryCutOfTheTemplateIsRefusedCleanly)
{
    TemplateBuilder t = DeviceTemplate();
    const std::vector<uint8_t>& whole = t.Bytes();
    // Every proper prefix is tried, from no bytes up to one byte short of the whole. Even that
    // last cut has to be refused, as it splits the final item's creation data size.
    for (size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so a read past it is caught.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        EXPECT_EQ(Run(cut), -1) << n;
    }
    // None of the cut templates got as far as sending a command to the dialog procedure.
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, 0, nullptr, DeviceDialogProc, 0), -1);

    // A control class the system does not have.
    TemplateBuilder odd(WS_POPUP, "Odd", 10, 10);
    // The item is well formed apart from its class number, so the refusal is due to the class
    // alone.
    odd.Item(0x90, "?", 0, 5);
    EXPECT_EQ(Run(odd.Bytes()), -1);
}

}  // namespace
