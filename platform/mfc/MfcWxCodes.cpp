// The table of Windows-shaped numbers and the toolkit's (MfcWxCodes.h).
#include "platform/mfc/MfcWxCodes.h"

#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <map>

namespace mfc::wxcodes {

namespace {

// One pair serves both directions: KeyToWx and KeyFromWx each build their map from this list by
// assignment, so if a code were repeated on either side the later pair would win. A second toolkit
// code for a key already listed therefore belongs in Twins().
std::vector<KeyPair> MakeKeyPairs()
{
    std::vector<KeyPair> pairs;
    // Letters and digits: the virtual key is the character on both sides.
    for (int c = 'A'; c <= 'Z'; ++c)
        pairs.push_back({UINT(c), c});
    for (int c = '0'; c <= '9'; ++c)
        pairs.push_back({UINT(c), c});
    // The punctuation keys by their unshifted character.
    const KeyPair punctuation[] = {
        {VK_OEM_1, ';'},      {VK_OEM_PLUS, '='}, {VK_OEM_COMMA, ','}, {VK_OEM_MINUS, '-'},
        {VK_OEM_PERIOD, '.'}, {VK_OEM_2, '/'},    {VK_OEM_3, '`'},     {VK_OEM_4, '['},
        {VK_OEM_5, '\\'},     {VK_OEM_6, ']'},    {VK_OEM_7, '\''},    {VK_OEM_102, '<'},
    };
    pairs.insert(pairs.end(), std::begin(punctuation), std::end(punctuation));
    // Both sides number their function keys in sequence, so one offset serves for both: i = 5
    // pairs 0x75 (F6) with WXK_F1 + 5.
    for (int i = 0; i < 24; ++i)
        pairs.push_back({VK_F1 + UINT(i), WXK_F1 + i});
    // The keypad digits have codes of their own on both sides and stay distinct from the top-row
    // digits, which are paired above as characters.
    for (int i = 0; i < 10; ++i)
        pairs.push_back({VK_NUMPAD0 + UINT(i), WXK_NUMPAD0 + i});
    const KeyPair named[] = {
        {VK_LBUTTON, WXK_LBUTTON},
        {VK_RBUTTON, WXK_RBUTTON},
        {VK_MBUTTON, WXK_MBUTTON},
        {0x03, WXK_CANCEL},  // VK_CANCEL
        {VK_BACK, WXK_BACK},
        {VK_TAB, WXK_TAB},
        {VK_CLEAR, WXK_CLEAR},
        {VK_RETURN, WXK_RETURN},
        {VK_SHIFT, WXK_SHIFT},
        {VK_CONTROL, WXK_CONTROL},
        {VK_MENU, WXK_ALT},
        {VK_PAUSE, WXK_PAUSE},
        {VK_CAPITAL, WXK_CAPITAL},
        {VK_ESCAPE, WXK_ESCAPE},
        {VK_SPACE, WXK_SPACE},
        {VK_PRIOR, WXK_PAGEUP},
        {VK_NEXT, WXK_PAGEDOWN},
        {VK_END, WXK_END},
        {VK_HOME, WXK_HOME},
        {VK_LEFT, WXK_LEFT},
        {VK_UP, WXK_UP},
        {VK_RIGHT, WXK_RIGHT},
        {VK_DOWN, WXK_DOWN},
        {0x29, WXK_SELECT},  // VK_SELECT
        {0x2A, WXK_PRINT},   // VK_PRINT
        {0x2B, WXK_EXECUTE},  // VK_EXECUTE
        {VK_SNAPSHOT, WXK_SNAPSHOT},
        {VK_INSERT, WXK_INSERT},
        {VK_DELETE, WXK_DELETE},
        {0x2F, WXK_HELP},  // VK_HELP
        {VK_LWIN, WXK_WINDOWS_LEFT},
        {VK_RWIN, WXK_WINDOWS_RIGHT},
        {VK_APPS, WXK_WINDOWS_MENU},
        {VK_MULTIPLY, WXK_NUMPAD_MULTIPLY},
        {VK_ADD, WXK_NUMPAD_ADD},
        {VK_SEPARATOR, WXK_NUMPAD_SEPARATOR},
        {VK_SUBTRACT, WXK_NUMPAD_SUBTRACT},
        {VK_DECIMAL, WXK_NUMPAD_DECIMAL},
        {VK_DIVIDE, WXK_NUMPAD_DIVIDE},
        {VK_NUMLOCK, WXK_NUMLOCK},
        {VK_SCROLL, WXK_SCROLL},
    };
    pairs.insert(pairs.end(), std::begin(named), std::end(named));
    return pairs;
}

// Toolkit codes that name a key the pairs name already by another code.
const std::map<int, UINT>& Twins()
{
    // Built once, on the first call. These entries go one way only: WXK_NUMPAD_ENTER becomes
    // VK_RETURN, but VK_RETURN goes back as WXK_RETURN.
    static const std::map<int, UINT> twins = [] {
        std::map<int, UINT> t = {
            {WXK_NUMPAD_SPACE, VK_SPACE},   {WXK_NUMPAD_TAB, VK_TAB},         {WXK_NUMPAD_ENTER, VK_RETURN},
            {WXK_NUMPAD_F1, VK_F1},         {WXK_NUMPAD_F1 + 1, VK_F1 + 1},   {WXK_NUMPAD_F1 + 2, VK_F1 + 2},
            {WXK_NUMPAD_F1 + 3, VK_F1 + 3}, {WXK_NUMPAD_HOME, VK_HOME},       {WXK_NUMPAD_LEFT, VK_LEFT},
            {WXK_NUMPAD_UP, VK_UP},         {WXK_NUMPAD_RIGHT, VK_RIGHT},     {WXK_NUMPAD_DOWN, VK_DOWN},
            {WXK_NUMPAD_PAGEUP, VK_PRIOR},  {WXK_NUMPAD_PAGEDOWN, VK_NEXT},   {WXK_NUMPAD_END, VK_END},
            {WXK_NUMPAD_BEGIN, VK_CLEAR},   {WXK_NUMPAD_INSERT, VK_INSERT},   {WXK_NUMPAD_DELETE, VK_DELETE},
            {WXK_NUMPAD_EQUAL, VK_OEM_PLUS}, {WXK_MULTIPLY, VK_MULTIPLY},     {WXK_ADD, VK_ADD},
            {WXK_SEPARATOR, VK_SEPARATOR},  {WXK_SUBTRACT, VK_SUBTRACT},      {WXK_DECIMAL, VK_DECIMAL},
            {WXK_DIVIDE, VK_DIVIDE},        {WXK_MENU, VK_MENU},
        };
        // The pairs hold the capitals, as virtual keys do, so a lower-case code is shifted to its
        // capital: 'q' gives 'q' - 'a' + 'A', which is 'Q'.
        for (int c = 'a'; c <= 'z'; ++c)
            t[c] = UINT(c - 'a' + 'A');
        return t;
    }();
    return twins;
}

}  // namespace

const std::vector<KeyPair>& KeyPairs()
{
    // A function static, so the returned reference stays valid and the lookup maps can be filled
    // from it on their own first use.
    static const std::vector<KeyPair> pairs = MakeKeyPairs();
    return pairs;
}

int KeyToWx(UINT vk)
{
    static const std::map<UINT, int> to = [] {
        std::map<UINT, int> m;
        for (const KeyPair& p : KeyPairs())
            m[p.vk] = p.wx;
        return m;
    }();
    const auto it = to.find(vk);
    return it == to.end() ? int(WXK_NONE) : it->second;
}

UINT KeyFromWx(int key)
{
    static const std::map<int, UINT> from = [] {
        std::map<int, UINT> m;
        for (const KeyPair& p : KeyPairs())
            m[p.wx] = p.vk;
        return m;
    }();
    // The pairs are asked first, so a twin can add a code but can't override a paired one.
    if (const auto it = from.find(key); it != from.end())
        return it->second;
    const auto twin = Twins().find(key);
    return twin == Twins().end() ? 0 : twin->second;
}

// With no modifier the result is 0, which is the toolkit's wxACCEL_NORMAL.
int AcceleratorFlags(bool control, bool shift, bool alt)
{
    return (control ? wxACCEL_CTRL : 0) | (shift ? wxACCEL_SHIFT : 0) | (alt ? wxACCEL_ALT : 0);
}

// Entries keep the table's order, but a dropped key leaves no gap, so an index here need not match
// one in `keys`. `idOf` must hold a callable and is asked only for the keys that are kept.
// `dropped` is appended to, not cleared, and receives virtual keys rather than commands.
std::vector<wxAcceleratorEntry> AcceleratorEntries(const AcceleratorResource& keys,
                                                   const std::function<int(UINT)>& idOf, std::vector<UINT>* dropped)
{
    std::vector<wxAcceleratorEntry> entries;
    for (const Accelerator& a : keys.keys) {
        const int key = KeyToWx(a.key);
        if (key == WXK_NONE) {
            if (dropped)
                dropped->push_back(a.key);
            continue;
        }
        entries.emplace_back(AcceleratorFlags(a.control, a.shift, a.alt), key, idOf(a.command));
    }
    return entries;
}

// Takes the type apart field by field. For example 0x134 is MB_YESNO (4), MB_ICONEXCLAMATION
// (0x30) and MB_DEFBUTTON2 (0x100), and gives wxCENTRE, wxYES_NO, wxICON_WARNING and wxNO_DEFAULT.
long MessageBoxStyle(UINT type)
{
    long style = wxCENTRE;
    const UINT buttons = type & MB_TYPEMASK;
    switch (buttons) {
    case MB_OKCANCEL: style |= wxOK | wxCANCEL; break;
    case MB_YESNOCANCEL: style |= wxYES_NO | wxCANCEL; break;
    case MB_YESNO: style |= wxYES_NO; break;
    default: style |= wxOK; break;
    }
    // The icon is a number held in these four bits, not a set of flags: 0x30 (exclamation)
    // contains the bits of both 0x10 (stop) and 0x20 (question). The whole field has to be
    // compared.
    switch (type & 0xF0) {
    case MB_ICONSTOP: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
    }
    // The second button as the default: No of Yes/No, Cancel of OK/Cancel.
    if (type & MB_DEFBUTTON2)
        style |= buttons == MB_OKCANCEL ? wxCANCEL_DEFAULT : buttons == MB_OK ? 0 : wxNO_DEFAULT;
    return style;
}

// Expects a wxID_ value, as a dialog's ShowModal returns. The wxYES and wxNO style flags are other
// numbers and would fall through to IDOK.
int MessageBoxAnswer(int wxId)
{
    switch (wxId) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

// Each flag counts on its own side only: an overwrite prompt is ignored when opening, and the
// must-exist flag when saving.
long FileDialogStyle(bool open, DWORD flags)
{
    if (open)
        return wxFD_OPEN | (flags & OFN_FILEMUSTEXIST ? wxFD_FILE_MUST_EXIST : 0);
    return wxFD_SAVE | (flags & OFN_OVERWRITEPROMPT ? wxFD_OVERWRITE_PROMPT : 0);
}

long EditStyle(DWORD style) { return (style & ES_MULTILINE) ? wxTE_MULTILINE : 0; }

long StaticStyle(DWORD style)
{
    // The type is a number under the mask, so it is compared whole; testing single bits would take
    // type 3 for both centred (1) and right-aligned (2).
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return wxALIGN_CENTRE_HORIZONTAL;
    case SS_RIGHT: return wxALIGN_RIGHT;
    default: return 0;
    }
}

long ListBoxStyle(DWORD style) { return (style & WS_HSCROLL) ? wxLB_HSCROLL : 0; }

// In the toolkit a button with wxRB_GROUP starts a group, and those created after it without the
// style join it, so creation order matters.
long RadioStyle(DWORD style) { return (style & WS_GROUP) ? wxRB_GROUP : 0; }

// TBS_HORZ is 0 and can't be tested for, so horizontal is what a clear TBS_VERT means.
long SliderStyle(DWORD style) { return (style & TBS_VERT) ? wxSL_VERTICAL : wxSL_HORIZONTAL; }

// The toolkit draws lines unless told not to, so the lines test is inverted: a style of 0 gives a
// hidden root, no buttons and no lines.
long TreeStyle(DWORD style)
{
    // The root is the toolkit's own, hidden: the model's first items show
    // as the roots.
    return wxTR_HIDE_ROOT | (style & TVS_HASBUTTONS ? wxTR_HAS_BUTTONS : wxTR_NO_BUTTONS) |
           (style & TVS_HASLINES ? 0 : wxTR_NO_LINES) | (style & TVS_LINESATROOT ? wxTR_LINES_AT_ROOT : 0);
}

long ListViewStyle(DWORD style)
{
    // The layer's list views keep one item selected.
    switch (style & 3) {
    case LVS_REPORT: return wxLC_REPORT | wxLC_SINGLE_SEL;
    case LVS_LIST: return wxLC_LIST | wxLC_SINGLE_SEL;
    case LVS_SMALLICON: return wxLC_SMALL_ICON | wxLC_SINGLE_SEL;
    // Two bits leave only the value 0 for this case, which is LVS_ICON.
    default: return wxLC_ICON | wxLC_SINGLE_SEL;
    }
}

// The toolkit's event types are variables set at run time, not constants, so they can't be the
// cases of a switch. Only the wxEVT_SCROLL_ family matches; the wxEVT_SCROLLWIN_ types are
// different values and end as SB_ENDSCROLL.
UINT ScrollCode(wxEventType type)
{
    if (type == wxEVT_SCROLL_LINEUP)
        return SB_LINEUP;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return SB_LINEDOWN;
    if (type == wxEVT_SCROLL_PAGEUP)
        return SB_PAGEUP;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return SB_PAGEDOWN;
    if (type == wxEVT_SCROLL_THUMBTRACK)
        return SB_THUMBTRACK;
    // Tracking is reported while the thumb is dragged; its release gives the final position.
    if (type == wxEVT_SCROLL_THUMBRELEASE)
        return SB_THUMBPOSITION;
    if (type == wxEVT_SCROLL_TOP)
        return SB_TOP;
    if (type == wxEVT_SCROLL_BOTTOM)
        return SB_BOTTOM;
    return SB_ENDSCROLL;
}

UINT SliderKey(wxEventType type)
{
    if (type == wxEVT_SCROLL_LINEUP)
        return VK_LEFT;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return VK_RIGHT;
    if (type == wxEVT_SCROLL_PAGEUP)
        return VK_PRIOR;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return VK_NEXT;
    if (type == wxEVT_SCROLL_TOP)
        return VK_HOME;
    if (type == wxEVT_SCROLL_BOTTOM)
        return VK_END;
    // Thumb drags and releases come here, so a caller must check for 0 before treating the result
    // as a key.
    return 0;
}

int WheelDelta(int rotation, int toolkitDelta)
{
    // Multiplying first keeps partial steps: a rotation of 1 with a delta of 4 gives 30, where
    // dividing first would give 0. A delta of 0 or less passes the rotation through and avoids
    // dividing by zero.
    return toolkitDelta > 0 ? rotation * WHEEL_DELTA / toolkitDelta : rotation;
}

// A COLORREF holds red in its lowest byte, so 0x0000FF is red; the channels are passed one by one
// to keep their order.
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A COLORREF has no alpha, so transparency is lost on the way back.
COLORREF ColourRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// Only two weights come out: 600 is normal, 700 and 900 are bold, and 0 (don't care) is normal.
wxFontWeight FontWeight(LONG lfWeight) { return lfWeight >= FW_BOLD ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL; }

// Only year, month and day are read; the time of day and the weekday are ignored, and the result
// is at midnight.
wxDateTime Date(const SYSTEMTIME& st)
{
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1)
        return wxDateTime();
    // Months count from 1 in a SYSTEMTIME and from 0 in the toolkit. The range check above must
    // come first, as the month is used next to find its length.
    const auto month = wxDateTime::Month(st.wMonth - 1);
    // The year decides on leap days: 29 February passes for 2024 and gives an invalid date for
    // 2023.
    if (st.wDay > wxDateTime::GetNumberOfDays(month, int(st.wYear)))
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(st.wDay), month, int(st.wYear));
}

SYSTEMTIME DateOf(const wxDateTime& d)
{
    // Zeroed first, so an invalid date returns month 0, which Date() turns back into an invalid
    // one. The time fields stay 0 for a valid date too.
    SYSTEMTIME st{};
    if (!d.IsValid())
        return st;
    st.wYear = WORD(d.GetYear());
    st.wMonth = WORD(int(d.GetMonth()) + 1);
    st.wDay = WORD(d.GetDay());
    // No shift is needed here, since both sides count weekdays from Sunday as 0.
    st.wDayOfWeek = WORD(d.GetWeekDay());
    return st;
}

}  // namespace mfc::wxcodes
