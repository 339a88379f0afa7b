// A date picker's text and date on the wx back end.
#include "platform/mfc/MfcWxDate.h"

#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "platform/mfc/MfcUser.h"
#include "platform/mfc/MfcWxCodes.h"

namespace mfc::wxdate {

wxString ShortFormat()
{
    wxString format = wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT);
    // A locale form such as "%m/%d/%y" becomes "%m/%d/%Y"; a form that has "%Y" already is left
    // unchanged.
    format.Replace("%y", "%Y");
    return format;
}

wxTextCtrl* DateText(wxWindow* picker)
{
    // Depth first: each child is tried as a combo, then as a plain text box, then searched itself,
    // so the first match in child order wins.
    for (wxWindow* child : picker->GetChildren()) {
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child); combo && combo->GetTextCtrl())
            return combo->GetTextCtrl();
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
        if (wxTextCtrl* inner = DateText(child))
            return inner;
    }
    return nullptr;
}

std::vector<long> Numbers(const wxString& text)
{
    std::vector<long> out;
    // -1 means no run is open, which keeps a run of zeros apart from no digits: "02/00" gives 2
    // and 0.
    long n = -1;
    for (wxUniChar c : text) {
        if (wxIsdigit(c))
            n = (n < 0 ? 0 : n * 10) + long(c.GetValue() - '0');
        else if (n >= 0)
            out.push_back(n), n = -1;
    }
    // A run that reaches the end of the text has no later character to close it.
    if (n >= 0)
        out.push_back(n);
    return out;
}

bool IsDate(const wxString& text)
{
    const wxString format = ShortFormat();
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(text, format, &end) || end != text.end() || !parsed.IsValid())
        return false;
    // Compared as numbers, so leading zeros don't matter: "2/3/2012" and "02/03/2012" both give 2,
    // 3, 2012, while a day rolled over into the next month gives other numbers.
    return Numbers(parsed.Format(format)) == Numbers(text);
}

bool FullYearTyped(const wxString& text)
{
    size_t digits = 0;
    for (size_t i = text.length(); i > 0 && wxIsdigit(text[i - 1]); --i)
        ++digits;
    return digits >= 4;
}

void StoreDate(HWND h, wxDatePickerCtrl* picker)
{
    wxDateTime d = picker->GetValue();
    if (!d.IsValid())
        return;
    SYSTEMTIME st = wxcodes::DateOf(d);
    if (st.wYear < 100) {
        // 49 becomes 2049 and 50 becomes 1950.
        st.wYear = WORD(st.wYear + (st.wYear < 50 ? 2000 : 1900));
        // The box shows the year kept, not the two digits typed.
        const wxDateTime kept = wxcodes::Date(st);
        if (kept.IsValid())
            picker->CallAfter([picker, kept] { picker->SetValue(kept); });
    }
    Window* m = FindWindow(h);
    // A model that already holds this day is not set again; one marked as having no date is,
    // whatever its old fields say.
    if (m && !m->dateNone && m->date.wYear == st.wYear && m->date.wMonth == st.wMonth && m->date.wDay == st.wDay)
        return;
    user::SetDate(h, st);
}

}  // namespace mfc::wxdate
