// The table between the layer's Windows-shaped numbers and the toolkit's:
// every key both ways, the editor's accelerators as the toolkit gets them,
// and the styles, answers, scroll codes, colours and dates that cross.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>

#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcWxCodes.h"

namespace {

using namespace mfc::wxcodes;

// Walks the whole table once. A set for each side turns a repeated number into a failure, because
// insert answers false in second when the value is already there. Uniqueness is what lets both
// lookups be held to the same row: if one virtual key had two rows with different toolkit codes,
// KeyToWx could agree with only one of them.
TEST(MfcWxCodes, EveryKeyPairGoesBothWaysAndNamesOneKeyOnEachSide)
{
    std::set<UINT> vks;
    std::set<int> codes;
    for (const KeyPair& p : KeyPairs()) {
        SCOPED_TRACE("virtual key " + std::to_string(p.vk));
        EXPECT_TRUE(vks.insert(p.vk).second) << "named twice";
        EXPECT_TRUE(codes.insert(p.wx).second) << "toolkit code " << p.wx << " named twice";
        // WXK_NONE is KeyToWx's answer for a key without a code, so a row carrying it could not be
        // told from a key that is not in the table.
        EXPECT_NE(p.wx, int(WXK_NONE));
        EXPECT_EQ(KeyToWx(p.vk), p.wx);
        EXPECT_EQ(KeyFromWx(p.wx), p.vk);
    }
}

// The keys a keyboard types with, as each side knows them.
struct Key {
    const char* name;
    UINT vk;
    int wx;
};
// Spelled out here instead of read from KeyPairs(), so a row that is wrong but consistent in both
// directions still fails. The function keys run on from 0x70: F12 is 0x70 + 11 = 0x7B and F24 is
// 0x70 + 23 = 0x87.
constexpr Key kKeys[] = {
    {"A", 0x41, 'A'},          {"U", 0x55, 'U'},          {"Z", 0x5A, 'Z'},
    {"0", 0x30, '0'},          {"9", 0x39, '9'},          {"space", 0x20, WXK_SPACE},
    {";", 0xBA, ';'},          {"=", 0xBB, '='},          {",", 0xBC, ','},
    {"-", 0xBD, '-'},          {".", 0xBE, '.'},          {"/", 0xBF, '/'},
    {"`", 0xC0, '`'},          {"[", 0xDB, '['},          {"\\", 0xDC, '\\'},
    {"]", 0xDD, ']'},          {"'", 0xDE, '\''},         {"F1", 0x70, WXK_F1},
    {"F5", 0x74, WXK_F5},      {"F6", 0x75, WXK_F6},      {"F7", 0x76, WXK_F7},
    {"F10", 0x79, WXK_F10},    {"F12", 0x7B, WXK_F12},    {"F24", 0x87, WXK_F24},
    {"Page Up", 0x21, WXK_PAGEUP}, {"Page Down", 0x22, WXK_PAGEDOWN}, {"End", 0x23, WXK_END},
    {"Home", 0x24, WXK_HOME},  {"Left", 0x25, WXK_LEFT},  {"Up", 0x26, WXK_UP},
    {"Right", 0x27, WXK_RIGHT}, {"Down", 0x28, WXK_DOWN}, {"Insert", 0x2D, WXK_INSERT},
    {"Delete", 0x2E, WXK_DELETE}, {"Backspace", 0x08, WXK_BACK}, {"Tab", 0x09, WXK_TAB},
    {"Return", 0x0D, WXK_RETURN}, {"Escape", 0x1B, WXK_ESCAPE}, {"Shift", 0x10, WXK_SHIFT},
    {"Control", 0x11, WXK_CONTROL}, {"Alt", 0x12, WXK_ALT}, {"Caps Lock", 0x14, WXK_CAPITAL},
    {"keypad 0", 0x60, WXK_NUMPAD0}, {"keypad 9", 0x69, WXK_NUMPAD9}, {"keypad *", 0x6A, WXK_NUMPAD_MULTIPLY},
    {"keypad +", 0x6B, WXK_NUMPAD_ADD}, {"keypad -", 0x6D, WXK_NUMPAD_SUBTRACT}, {"keypad .", 0x6E, WXK_NUMPAD_DECIMAL},
    {"keypad /", 0x6F, WXK_NUMPAD_DIVIDE}, {"Num Lock", 0x90, WXK_NUMLOCK}, {"Scroll Lock", 0x91, WXK_SCROLL},
};

// The rows of kKeys are checked in both directions; the loops after them go only towards the
// toolkit, where a letter or digit must keep its own number.
TEST(MfcWxCodes, LettersDigitsPunctuationFunctionAndNavigationKeysCrossAsThemselves)
{
    for (const Key& k : kKeys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(KeyToWx(k.vk), k.wx);
        EXPECT_EQ(KeyFromWx(k.wx), k.vk);
    }
    // Every letter and digit, not only the ones above.
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(KeyToWx(UINT(c)), int(c)) << c;
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_EQ(KeyToWx(UINT(c)), int(c)) << c;
    // f counts from 0, so F1 is 0x70 + 0. Adding f to WXK_F1 relies on the toolkit numbering its
    // function keys without gaps, as Windows does.
    for (int f = 0; f < 24; ++f)
        EXPECT_EQ(KeyToWx(0x70 + UINT(f)), WXK_F1 + f) << "F" << f + 1;
}

// Sweeps the virtual keys 0 to 255 for numbers that slip through unchanged. F1 shows the danger:
// its 0x70 is the character 'p', so an untranslated F1 would arrive as a typed letter.
TEST(MfcWxCodes, AWindowsCodeNeverReachesTheToolkitUntranslated)
{
    // The virtual keys whose number the toolkit reads as a typed character
    // of another key: F1 to F16 and the keypad are its lower-case letters
    // and some punctuation, the navigation keys its punctuation.
    for (UINT vk = 0; vk < 256; ++vk) {
        const int wx = KeyToWx(vk);
        // Keys without a code are passed over here, so the sweep judges only real translations;
        // the list after the loop names numbers that must have none.
        if (wx == WXK_NONE)
            continue;
        const bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
        // Backspace, Tab, Return, Escape and Space: the toolkit uses their ASCII values, which are
        // also their virtual key numbers, so for these an unchanged number is the right answer.
        const bool sameOnBothSides = vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B || vk == 0x20;
        if (letterOrDigit || sameOnBothSides)
            EXPECT_EQ(wx, int(vk));
        else
            EXPECT_NE(wx, int(vk)) << "virtual key " << vk << " reaches the toolkit as its own number";
        // The punctuation keys start at 0xBA and do become printable characters (0xBC gives ','),
        // so they are exempt. The lower bound leaves out 0x20 because the space bar rightly gives
        // a space. The range test also has to stand before isprint, which is undefined for values
        // beyond an unsigned char, such as the toolkit's codes for special keys.
        if (!letterOrDigit && vk < 0xBA)
            EXPECT_FALSE(wx > 0x20 && wx < 0x7F && std::isprint(wx))
                << "virtual key " << vk << " reaches the toolkit as the character " << char(wx);
    }
    // Keys the toolkit has no code for answer none, never their number.
    for (UINT vk : {0x07u, 0x0Au, 0x3Au, 0x40u, 0x88u, 0xE5u, 0xFFu, 0x1000u})
        EXPECT_EQ(KeyToWx(vk), int(WXK_NONE)) << vk;
}

// KeyFromWx accepts more than the table's own codes, so several toolkit codes can lead to one
// virtual key. WXK_NUMPAD_ENTER and WXK_RETURN both give 0x0D, and 'u' gives 0x55 just as 'U'
// does, while KeyToWx(0x55) answers only 'U'.
TEST(MfcWxCodes, TheToolkitsOtherCodesForAKeyComeBackAsThatKey)
{
    const std::pair<int, UINT> twins[] = {
        {WXK_NUMPAD_ENTER, 0x0D}, {WXK_NUMPAD_LEFT, 0x25}, {WXK_NUMPAD_PAGEUP, 0x21},
        {WXK_NUMPAD_DELETE, 0x2E}, {'u', 0x55},            {'a', 0x41},
    };
    for (const auto& [wx, vk] : twins)
        EXPECT_EQ(KeyFromWx(wx), vk) << wx;
    // 0 stands for no key. The two characters would be mistaken for other keys if their numbers
    // passed through: '!' is 0x21, which is Page Up, and '~' is 0x7E, which is F15.
    for (int none : {int(WXK_NONE), 5000, int('~'), int('!')})
        EXPECT_EQ(KeyFromWx(none), 0u) << none;
}

TEST(MfcWxCodes, TheEditorsAcceleratorsReachTheToolkitAsTheirKeys)
{
    const mfc::AcceleratorResource* keys = mfc::FindAcceleratorResource(int(plotforge_ids::kDocTemplate));
    // The table is dereferenced below, so the test has to stop here if the resource is not found.
    ASSERT_TRUE(keys);
    std::vector<UINT> dropped;
    // The callback chooses the toolkit's command number. Taking 50000 off makes the result differ
    // from the Windows command, so the check on GetCommand fails if the callback is bypassed.
    const std::vector<wxAcceleratorEntry> entries =
        AcceleratorEntries(*keys, [](UINT command) { return int(command) - 50000; }, &dropped);
    EXPECT_TRUE(dropped.empty());
    struct Expected {
        int flags, key;
        UINT command;
    };
    // Order counts, as entries are compared by index.
    const Expected expected[] = {
        {wxACCEL_CTRL, 'N', ID_FILE_NEW},
        {wxACCEL_CTRL, 'O', ID_FILE_OPEN},
        {wxACCEL_CTRL, 'S', ID_FILE_SAVE},
        {wxACCEL_NORMAL, WXK_F6, plotforge_ids::kNextPane},
        {wxACCEL_SHIFT, WXK_F6, plotforge_ids::kPrevPane},
    };
    // Must end the test on a mismatch: the loop is bounded by entries.size() and would read past
    // the end of expected if there were more entries than rows.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].GetFlags(), expected[i].flags);
        EXPECT_EQ(entries[i].GetKeyCode(), expected[i].key);
        EXPECT_EQ(entries[i].GetCommand(), int(expected[i].command) - 50000);
        // No typed letter is taken from the boxes by the frame.
        const int key = entries[i].GetKeyCode();
        // Only plain and Shift entries are held to this, because those chords still type a
        // character in an edit box; Ctrl+N does not, so 'N' is fine there. F6 passes because its
        // toolkit code lies outside 0x20 to 0x7E.
        if (entries[i].GetFlags() == wxACCEL_NORMAL || entries[i].GetFlags() == wxACCEL_SHIFT)
            EXPECT_FALSE(key >= 0x20 && key < 0x7F) << "the frame takes the typed " << char(key);
    }
    // A key the toolkit has no code for is left out and told.
    mfc::AcceleratorResource odd;
    // The first number is the virtual key and the last the command. 0xE5 has no toolkit code; 0x70
    // is F1, and its third flag is the one expected to come out as wxACCEL_ALT.
    odd.keys = {{0xE5, false, false, false, 1}, {0x70, false, false, true, 2}};
    // A failed EXPECT above does not stop the test, so anything left from the first call is
    // cleared before the list is used again.
    dropped.clear();
    const std::vector<wxAcceleratorEntry> some = AcceleratorEntries(odd, [](UINT c) { return int(c); }, &dropped);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].GetKeyCode(), WXK_F1);
    EXPECT_EQ(some[0].GetFlags(), wxACCEL_ALT);
    // What is reported is the virtual key, 0xE5, and not its command, 1.
    EXPECT_EQ(dropped, std::vector<UINT>{0xE5});
}

TEST(MfcWxCodes, MessageBoxesAndFileDialogs)
{
    // Every row expects wxCENTRE, which no MB_ flag asks for. MB_DEFBUTTON2 names a position, so
    // its meaning depends on the buttons shown: the second is No in a Yes/No box and Cancel in an
    // OK/Cancel box.
    const std::pair<UINT, long> boxes[] = {
        {MB_OK, wxCENTRE | wxOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, wxCENTRE | wxOK | wxCANCEL | wxICON_INFORMATION},
        {MB_YESNO | MB_ICONQUESTION, wxCENTRE | wxYES_NO | wxICON_QUESTION},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, wxCENTRE | wxYES_NO | wxCANCEL | wxICON_WARNING},
        {MB_OK | MB_ICONSTOP, wxCENTRE | wxOK | wxICON_ERROR},
        {MB_YESNO | MB_DEFBUTTON2, wxCENTRE | wxYES_NO | wxNO_DEFAULT},
        {MB_OKCANCEL | MB_DEFBUTTON2, wxCENTRE | wxOK | wxCANCEL | wxCANCEL_DEFAULT},
    };
    for (const auto& [type, style] : boxes)
        EXPECT_EQ(MessageBoxStyle(type), style) << type;
    const std::pair<int, int> answers[] = {
        {wxID_OK, IDOK}, {wxID_YES, IDYES}, {wxID_NO, IDNO}, {wxID_CANCEL, IDCANCEL}};
    for (const auto& [wx, id] : answers)
        EXPECT_EQ(MessageBoxAnswer(wx), id) << wx;
    // The first argument picks open or save. OFN_HIDEREADONLY adds nothing to the toolkit's style,
    // as the next line shows with that flag alone.
    EXPECT_EQ(FileDialogStyle(true, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(FileDialogStyle(true, OFN_HIDEREADONLY), long(wxFD_OPEN));
    EXPECT_EQ(FileDialogStyle(false, OFN_OVERWRITEPROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(FileDialogStyle(false, 0), long(wxFD_SAVE));
}

TEST(MfcWxCodes, ControlStyles)
{
    // The translators share one signature, so a function pointer in each row lets a single loop
    // run them all.
    struct Case {
        const char* what;
        long (*translate)(DWORD);
        DWORD style;
        long wx;
    };
    // Rows expecting 0 matter as much as the others: they show that a flag such as WS_TABSTOP or
    // LBS_NOTIFY is dropped and does not leak through as an unrelated toolkit bit. For trees the
    // sense is reversed: missing buttons and lines must be asked for with wxTR_NO_BUTTONS and
    // wxTR_NO_LINES, and present lines are simply the absence of the latter.
    const Case cases[] = {
        {"single-line box", EditStyle, ES_AUTOHSCROLL | WS_TABSTOP, 0},
        {"multi-line box", EditStyle, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, wxTE_MULTILINE},
        {"static", StaticStyle, SS_LEFT, 0},
        {"centred static", StaticStyle, SS_CENTER, wxALIGN_CENTRE_HORIZONTAL},
        {"right static", StaticStyle, SS_RIGHT, wxALIGN_RIGHT},
        {"picture frame", StaticStyle, SS_BLACKFRAME, 0},
        {"list", ListBoxStyle, LBS_NOTIFY | WS_VSCROLL, 0},
        {"wide list", ListBoxStyle, LBS_NOTIFY | WS_HSCROLL, wxLB_HSCROLL},
        {"radio", RadioStyle, BS_AUTORADIOBUTTON, 0},
        {"first radio", RadioStyle, BS_AUTORADIOBUTTON | WS_GROUP, wxRB_GROUP},
        {"slider", SliderStyle, TBS_AUTOTICKS, wxSL_HORIZONTAL},
        {"upright slider", SliderStyle, TBS_VERT | TBS_AUTOTICKS, wxSL_VERTICAL},
        {"tree", TreeStyle, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
         wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT},
        {"bare tree", TreeStyle, 0, wxTR_HIDE_ROOT | wxTR_NO_BUTTONS | wxTR_NO_LINES},
        {"icon list", ListViewStyle, LVS_ICON | LVS_SINGLESEL, wxLC_ICON | wxLC_SINGLE_SEL},
        {"report list", ListViewStyle, LVS_REPORT, wxLC_REPORT | wxLC_SINGLE_SEL},
        {"list view", ListViewStyle, LVS_LIST, wxLC_LIST | wxLC_SINGLE_SEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.translate(c.style), c.wx) << c.what;
}

TEST(MfcWxCodes, ScrollEventsAndWheelTurns)
{
    struct Case {
        wxEventType type;
        UINT code, key;
    };
    // The key is the one that would cause the same movement on a slider. Dragging, releasing and
    // the final change have no such key and give 0.
    const Case cases[] = {
        {wxEVT_SCROLL_LINEUP, SB_LINEUP, VK_LEFT},     {wxEVT_SCROLL_LINEDOWN, SB_LINEDOWN, VK_RIGHT},
        {wxEVT_SCROLL_PAGEUP, SB_PAGEUP, VK_PRIOR},    {wxEVT_SCROLL_PAGEDOWN, SB_PAGEDOWN, VK_NEXT},
        {wxEVT_SCROLL_TOP, SB_TOP, VK_HOME},           {wxEVT_SCROLL_BOTTOM, SB_BOTTOM, VK_END},
        {wxEVT_SCROLL_THUMBTRACK, SB_THUMBTRACK, 0},   {wxEVT_SCROLL_THUMBRELEASE, SB_THUMBPOSITION, 0},
        {wxEVT_SCROLL_CHANGED, SB_ENDSCROLL, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollCode(c.type), c.code) << c.code;
        EXPECT_EQ(SliderKey(c.type), c.key) << c.code;
    }
    // The arguments are the rotation and the rotation that makes one notch; the result is in units
    // of WHEEL_DELTA, 120 a notch. So -240 at 120 is two notches back, -240, and 1 at 1 is one
    // whole notch, 120.
    EXPECT_EQ(WheelDelta(120, 120), WHEEL_DELTA);
    EXPECT_EQ(WheelDelta(-240, 120), -2 * WHEEL_DELTA);
    EXPECT_EQ(WheelDelta(1, 1), WHEEL_DELTA);
    // With a notch size of 0 there is nothing to divide by, and the rotation comes back as it is.
    EXPECT_EQ(WheelDelta(60, 0), 60);
}

TEST(MfcWxCodes, ColoursFontWeightsAndDates)
{
    // A COLORREF keeps red in its low byte.
    const wxColour c = Colour(RGB(10, 20, 230));
    // The three channels differ, so red and blue changing places would show.
    EXPECT_EQ(c.Red(), 10);
    EXPECT_EQ(c.Green(), 20);
    EXPECT_EQ(c.Blue(), 230);
    EXPECT_EQ(ColourRef(wxColour(200, 100, 5)), RGB(200, 100, 5));
    EXPECT_EQ(FontWeight(FW_BOLD), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(FontWeight(400), wxFONTWEIGHT_NORMAL);
    // A SYSTEMTIME's months run from 1, the toolkit's from 0.
    SYSTEMTIME st{};
    // wDayOfWeek stays 0, a Sunday, though this day was a Tuesday: Date must go by year, month and
    // day alone.
    st.wYear = 2006, st.wMonth = 1, st.wDay = 31;
    const wxDateTime d = Date(st);
    ASSERT_TRUE(d.IsValid());
    EXPECT_EQ(d.GetMonth(), wxDateTime::Jan);
    EXPECT_EQ(d.GetDay(), 31);
    EXPECT_EQ(d.GetYear(), 2006);
    // The way back adds the one again: the toolkit's December is 11 and must become 12.
    const SYSTEMTIME back = DateOf(wxDateTime(31, wxDateTime::Dec, 1999));
    EXPECT_EQ(back.wYear, 1999);
    EXPECT_EQ(back.wMonth, 12);
    EXPECT_EQ(back.wDay, 31);
    EXPECT_EQ(back.wDayOfWeek, 5);  // a Friday
    // The fields run year, month, day of the week, day. These are month 0, 30 February and month
    // 13, which must give an invalid date and not roll over into a neighbouring month.
    for (const SYSTEMTIME& none : {SYSTEMTIME{2006, 0, 0, 1, 0, 0, 0, 0}, SYSTEMTIME{2006, 2, 0, 30, 0, 0, 0, 0},
                                   SYSTEMTIME{2006, 13, 0, 1, 0, 0, 0, 0}})
        EXPECT_FALSE(Date(none).IsValid()) << none.wMonth << "/" << none.wDay;
    // An invalid date becomes month 0, which Date refuses in turn, so having no date survives the
    // crossing both ways.
    EXPECT_EQ(DateOf(wxDateTime()).wMonth, 0);
}

}  // namespace
