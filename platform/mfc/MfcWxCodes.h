// The one table where the layer's Windows-shaped numbers become the
// toolkit's and back: keys and accelerators, message box types and answers,
// file dialog flags, control styles, scroll codes, colours, font weights,
// dates and wheel steps. The wx back end hands the toolkit none of those
// numbers but through here: the two sides share many values that mean
// other things (0x75 is F6 here and "u" there, 0x2E Delete and ".").
#pragma once

#include <functional>
#include <vector>

#include <wx/accel.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/font.h>

#include "platform/mfc/MfcConstants.h"
#include "platform/mfc/MfcResources.h"

namespace mfc::wxcodes {

// --- Keys
struct KeyPair {
    UINT vk;
    int wx;
};
// Every key both sides name, one pair each: letters, digits, the
// punctuation keys of a US keyboard, the function, navigation, editing,
// modifier and keypad keys.
const std::vector<KeyPair>& KeyPairs();
// The toolkit's code for a virtual key; WXK_NONE for a key it has no code
// for, never the number itself.
int KeyToWx(UINT vk);
// The virtual key for a toolkit code: the pairs above, and the toolkit's
// own twins of a key (the keypad's Enter and arrows, a lower-case letter);
// 0 for none.
UINT KeyFromWx(int key);

// --- Accelerators
int AcceleratorFlags(bool control, bool shift, bool alt);
// The toolkit's entries for a table; `idOf` gives a command's toolkit id.
// A key the toolkit has no code for is left out, and so named in `dropped`.
std::vector<wxAcceleratorEntry> AcceleratorEntries(const AcceleratorResource& keys,
                                                   const std::function<int(UINT)>& idOf,
                                                   std::vector<UINT>* dropped = nullptr);

// --- Message boxes and file dialogs
// The buttons, the icon and the default button of a MessageBox type.
long MessageBoxStyle(UINT type);
// The answer for the button the toolkit's box was closed with.
int MessageBoxAnswer(int wxId);
long FileDialogStyle(bool open, DWORD flags);

// --- Control styles, each from the model's window style
long EditStyle(DWORD style);
long StaticStyle(DWORD style);
long ListBoxStyle(DWORD style);
long RadioStyle(DWORD style);
long SliderStyle(DWORD style);
long TreeStyle(DWORD style);
long ListViewStyle(DWORD style);

// --- Scrolling
// The scroll code of a toolkit scroll event (wxEVT_SCROLL_*); SB_ENDSCROLL
// for one that has none.
UINT ScrollCode(wxEventType type);
// The key that moves a trackbar as the toolkit's scroll event moved its
// slider; 0 for an event no key makes.
UINT SliderKey(wxEventType type);
// A wheel turn in the model's steps of WHEEL_DELTA.
int WheelDelta(int rotation, int toolkitDelta);

// --- Colours, fonts and dates
wxColour Colour(COLORREF c);
COLORREF ColourRef(const wxColour& c);
wxFontWeight FontWeight(LONG lfWeight);
// An invalid date for a SYSTEMTIME that holds none (month 0).
wxDateTime Date(const SYSTEMTIME& st);
SYSTEMTIME DateOf(const wxDateTime& d);

}  // namespace mfc::wxcodes
