/*
 * Keeps at most one popup note per box, in a map from the box to its note. Show takes the old note
 * away, builds a new one, enters it in the map and has it placed, shown and timed. The timer and
 * Hide both end in Gone, which takes the note out of the map before destroying it. The destructor
 * clears the entry too, so a note deleted along with its parent window leaves no stale pointer
 * behind.
 */
#include "platform/mfc/MfcWxNote.h"

#include <wx/wx.h>
#include <wx/display.h>
#include <wx/popupwin.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>

namespace mfc::wxnote {

namespace {

// How long a note stays, in milliseconds: long enough to read, short
// enough not to cover the box below it while the next is typed into.
constexpr int kShownMs = 3500;

class Note : public wxPopupWindow {
public:
    // The parent is the box's top level window, not the box, so the note is no child of the
    // control it describes.
    Note(wxWindow* box, const std::string& title, const std::string& text)
        : wxPopupWindow(wxGetTopLevelParent(box), wxBORDER_SIMPLE), m_timer(this)
    {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        if (!title.empty()) {
            auto* heading = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(title));
            wxFont bold = heading->GetFont();
            bold.SetWeight(wxFONTWEIGHT_BOLD);
            heading->SetFont(bold);
            heading->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
            sizer->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, 6);
        }
        auto* body = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
        body->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        // Wrapped before the sizer fits the window, so that the note's size counts the wrapped
        // lines.
        body->Wrap(320);
        sizer->Add(body, 0, wxALL, 6);
        SetSizerAndFit(sizer);
        // Named as a message box is, for whoever lists the windows shown.
        using SetTitle = void (*)(void*, const char*);
        // Looked up once in the running process; where the toolkit lacks the function the pointer
        // is null and the step is skipped.
        static const auto setTitle = reinterpret_cast<SetTitle>(dlsym(RTLD_DEFAULT, "gtk_window_set_title"));
        if (setTitle && GetHandle())
            setTitle(GetHandle(), title.empty() ? text.c_str() : title.c_str());
        // Nor the pointer: a click where the note stands goes to what lies
        // under it, the box below included.
        using RegionNew = void* (*)();
        using RegionDestroy = void (*)(void*);
        using InputShape = void (*)(void*, void*);
        static const auto regionNew = reinterpret_cast<RegionNew>(dlsym(RTLD_DEFAULT, "cairo_region_create"));
        static const auto regionDestroy = reinterpret_cast<RegionDestroy>(dlsym(RTLD_DEFAULT, "cairo_region_destroy"));
        static const auto inputShape =
            reinterpret_cast<InputShape>(dlsym(RTLD_DEFAULT, "gtk_widget_input_shape_combine_region"));
        if (regionNew && regionDestroy && inputShape && GetHandle()) {
            // An empty region leaves no spot that takes the pointer. A null one would instead
            // remove the shape and let the note catch clicks again. The toolkit copies the region,
            // so it can be destroyed at once.
            void* none = regionNew();
            inputShape(GetHandle(), none);
            regionDestroy(none);
        }
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Gone(); });
    }
    // Places the note by its fitted size. For a box with its top at 100 and a height of 20, the
    // bottom is 119 and the note starts at 121; if a note 60 high does not fit there, it goes to
    // 100 - 60 - 2 = 38.
    void ShowBeside(wxWindow* box)
    {
        const wxRect under = box->GetScreenRect();
        wxPoint at(under.GetLeft() + 8, under.GetBottom() + 2);
        const int screen = wxDisplay::GetFromWindow(box);
        const wxRect room = wxDisplay(screen == wxNOT_FOUND ? 0u : unsigned(screen)).GetClientArea();
        const wxSize size = GetSize();
        if (at.y + size.y > room.GetBottom())
            at.y = under.GetTop() - size.y - 2;
        // Shifted left to end at the room's right edge, but never past its left edge, so a note
        // wider than the room still shows its start.
        if (at.x + size.x > room.GetRight())
            at.x = std::max(room.GetLeft(), room.GetRight() - size.x);
        Position(at, wxSize(0, 0));
        Show();
        m_timer.StartOnce(kShownMs);
    }
    // Needed for a deletion that does not pass through Gone; after Gone it finds no entry and does
    // nothing.
    ~Note() override { Forget(); }
    void Gone();

private:
    void Forget();
    wxTimer m_timer;
};

std::map<wxWindow*, Note*>& Notes()
{
    static std::map<wxWindow*, Note*> notes;
    return notes;
}

// Searches by note, since a note does not keep its box. Erasing ends the loop at once, as the
// iterator is no longer valid.
void Note::Forget()
{
    for (auto it = Notes().begin(); it != Notes().end(); ++it)
        if (it->second == this) {
            Notes().erase(it);
            break;
        }
}

// The entry goes first, so that a later Show or Hide for the box cannot reach a note on its way
// out. Nothing may use the note after Destroy.
void Note::Gone()
{
    Forget();
    m_timer.Stop();
    Hide();
    Destroy();
}

}  // namespace

void Hide(wxWindow* box)
{
    auto it = Notes().find(box);
    if (it != Notes().end())
        it->second->Gone();
}

void Show(wxWindow* box, const std::string& title, const std::string& text)
{
    // Comes before the test below, so an empty text or a box out of sight still takes the old note
    // away.
    Hide(box);
    if (text.empty() || !box->IsShownOnScreen())
        return;
    auto* note = new Note(box, title, text);
    Notes()[box] = note;
    note->ShowBeside(box);
}

}  // namespace mfc::wxnote
