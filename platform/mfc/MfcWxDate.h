// A date picker of the wx back end: its text box, what a typed date means
// and the date it gives the model.
#pragma once

#include <wx/string.h>

#include <vector>

#include "platform/mfc/MfcWnd.h"

class wxDatePickerCtrl;
class wxTextCtrl;
class wxWindow;

namespace mfc::wxdate {

// The locale's short date form with the year's four digits.
wxString ShortFormat();

// The picker's own text box, or null.
wxTextCtrl* DateText(wxWindow* picker);

// The runs of digits of a text, as numbers.
std::vector<long> Numbers(const wxString& text);

// Whether a date's text, in the locale's short form, names a day of the
// calendar as typed ("02/30/2012" does not: the toolkit would roll it over
// or keep the old date without a word).
bool IsDate(const wxString& text);

// Whether the last run of digits in a date's text is a whole year.
bool FullYearTyped(const wxString& text);

// The picker's date to the model; a year typed with two digits is taken in
// the century from 1950 to 2049.
void StoreDate(HWND h, wxDatePickerCtrl* picker);

}  // namespace mfc::wxdate
