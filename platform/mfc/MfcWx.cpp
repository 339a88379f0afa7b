// The wxWidgets back end: a native widget for each model window, kept in
// step with the model at each turn of the loop. A person's act reaches the
// model through mfc::user, the same path the test driver takes; a model
// change updates the widget without an event of its own.
#include <wx/wx.h>
#include <wx/clipbrd.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/display.h>
#include <wx/dateevt.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/renderer.h>
#include <wx/treectrl.h>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcFrame.h"
#include "platform/mfc/MfcGrid.h"
#include "platform/mfc/MfcState.h"
#include "platform/mfc/MfcUser.h"
#include "platform/mfc/MfcWxCodes.h"
#include "platform/mfc/MfcWxDate.h"
#include "platform/mfc/MfcWxNote.h"
#include "platform/mfc/MfcWxScreen.h"
#include "platform/win32/Clock.h"

namespace mfc {

namespace {

std::string WithoutReturns(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

using wxcodes::Colour;

wxFont FontOf(const LOGFONT& lf)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (lf.lfHeight != 0)
        font.SetPixelSize(wxSize(0, std::abs(int(lf.lfHeight))));
    font.SetWeight(wxcodes::FontWeight(lf.lfWeight));
    return font;
}

wxBitmap BitmapOf(const Pixels& p)
{
    wxImage image(std::max(1, p.width), std::max(1, p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint32_t c = p.At(x, y);
            image.SetRGB(x, y, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
    return wxBitmap(image);
}

#ifdef __WXGTK3__
// The program's own style rules over the theme's, loaded once for the
// screen and held for the program's life; null without the toolkit's
// functions.
void* ProgramStyles()
{
    using NewProvider = void* (*)();
    using LoadProvider = int (*)(void*, const char*, long, void**);
    using DefaultScreen = void* (*)();
    using AddForScreen = void (*)(void*, void*, unsigned);
    static void* const provider = []() -> void* {
        const auto make = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
        const auto load = reinterpret_cast<LoadProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
        const auto screen = reinterpret_cast<DefaultScreen>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
        const auto add = reinterpret_cast<AddForScreen>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
        void* on = screen ? screen() : nullptr;
        void* made = make && load && add && on ? make() : nullptr;
        if (!made)
            return nullptr;
        const char* rule =
            "combobox.vltr-compact button.combo { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
            "combobox.vltr-compact button.combo arrow { min-height: 0; }\n"
            "checkbutton.vltr-compact, radiobutton.vltr-compact { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
            "checkbutton.vltr-compact check, radiobutton.vltr-compact radio { min-height: 10px; min-width: 10px; "
            "margin-top: 0; margin-bottom: 0; }\n"
            // The tool bar's button that has the keys: a frame inside its
            // edge, drawn over the face and taking no room.
            ".vltr-tool-focus button { box-shadow: inset 0 0 0 2px #1858C8; }\n";
        if (!load(made, rule, -1, nullptr))
            return nullptr;
        add(on, made, 600);  // the application's rules, over the theme's
        return made;
    }();
    return provider;
}
#endif

// The toolkit gives some controls a least size of its theme's that a
// dialog's layout leaves no room for: a closed drop-down list as tall as a
// push button, a check box's or radio button's mark 14 pixels square with
// padding about it, and its whole label. Such a control asked for less
// than that is cut, and the toolkit warns of it on the error stream at
// every measure. Our controls carry a style class whose rules drop those
// least sizes and paddings, and a check box's label ends where its box
// does, so that each control takes the room its layout gives it. The
// functions are the toolkit's own, found in the process it is loaded in;
// without them the controls keep the theme's sizes.
bool MarkCompact(wxWindow* control)
{
#ifdef __WXGTK3__
    static const char* const kClass = "vltr-compact";
    using StyleOf = void* (*)(void*);
    using AddClass = void (*)(void*, const char*);
    static const auto styleOf = reinterpret_cast<StyleOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_style_context"));
    static const auto addClass = reinterpret_cast<AddClass>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_class"));
    void* const provider = ProgramStyles();
    void* style = provider && styleOf && addClass && control->GetHandle() ? styleOf(control->GetHandle()) : nullptr;
    if (!style)
        return false;
    addClass(style, kClass);
    if (dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxRadioButton*>(control)) {
        using ChildOf = void* (*)(void*);
        using Ellipsize = void (*)(void*, int);
        static const auto childOf = reinterpret_cast<ChildOf>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
        static const auto ellipsize = reinterpret_cast<Ellipsize>(dlsym(RTLD_DEFAULT, "gtk_label_set_ellipsize"));
        constexpr int kEllipsizeEnd = 3;
        if (void* label = childOf && ellipsize ? childOf(control->GetHandle()) : nullptr)
            ellipsize(label, kEllipsizeEnd);
    }
    return true;
#else
    (void)control;
    return false;
#endif
}

#ifdef __WXGTK3__
// The toolkit's own tool bar inside a tool bar's widget (the widget itself
// or a container about it); null when there is none.
void* NativeToolBar(wxToolBar* tools)
{
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Children = void* (*)(void*);
    using Free = void (*)(void*);
    struct Link {  // a list link as the toolkit's lists lay them out
        void* data;
        Link* next;
        Link* previous;
    };
    static const auto toolbarType = reinterpret_cast<TypeOf>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_type"));
    static const auto containerType = reinterpret_cast<TypeOf>(dlsym(RTLD_DEFAULT, "gtk_container_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto children = reinterpret_cast<Children>(dlsym(RTLD_DEFAULT, "gtk_container_get_children"));
    static const auto freeList = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!toolbarType || !containerType || !isA || !children || !freeList || !tools->GetHandle())
        return nullptr;
    std::vector<void*> look{tools->GetHandle()};
    for (size_t i = 0; i < look.size() && i < 16; ++i) {
        if (isA(look[i], toolbarType()))
            return look[i];
        if (!isA(look[i], containerType()))
            continue;
        void* list = children(look[i]);
        for (Link* l = static_cast<Link*>(list); l; l = l->next)
            look.push_back(l->data);
        freeList(list);
    }
    return nullptr;
}
#endif

// Shows the focus on the tool bar's button at `position` (its place among
// the tools, separators counted), none for -1. False when the toolkit's
// tool bar cannot be reached; the bar then shows no focus.
bool MarkToolFocus(wxToolBar* tools, int position)
{
#ifdef __WXGTK3__
    static const char* const kClass = "vltr-tool-focus";
    using Count = int (*)(void*);
    using Nth = void* (*)(void*, int);
    using StyleOf = void* (*)(void*);
    using SetClass = void (*)(void*, const char*);
    static const auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_n_items"));
    static const auto nth = reinterpret_cast<Nth>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_nth_item"));
    static const auto styleOf = reinterpret_cast<StyleOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_style_context"));
    static const auto addClass = reinterpret_cast<SetClass>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_class"));
    static const auto removeClass = reinterpret_cast<SetClass>(dlsym(RTLD_DEFAULT, "gtk_style_context_remove_class"));
    void* bar = NativeToolBar(tools);
    if (!ProgramStyles() || !count || !nth || !styleOf || !addClass || !removeClass || !bar)
        return false;
    const int items = count(bar);
    for (int i = 0; i < items; ++i)
        if (void* item = nth(bar, i); item && styleOf(item))
            (i == position ? addClass : removeClass)(styleOf(item), kClass);
    return position < items;
#else
    (void)tools, (void)position;
    return false;
#endif
}

// The keys to the toolkit's tool bar itself, not to one of its buttons,
// which would press itself on a space. False when it cannot take them.
bool GiveToolBarTheKeys(wxToolBar* tools)
{
#ifdef __WXGTK3__
    using SetFlag = void (*)(void*, int);
    using Grab = void (*)(void*);
    using IsFocus = int (*)(void*);
    static const auto canFocus = reinterpret_cast<SetFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_set_can_focus"));
    static const auto grab = reinterpret_cast<Grab>(dlsym(RTLD_DEFAULT, "gtk_widget_grab_focus"));
    static const auto isFocus = reinterpret_cast<IsFocus>(dlsym(RTLD_DEFAULT, "gtk_widget_is_focus"));
    void* bar = tools->GetHandle();
    if (!canFocus || !grab || !isFocus || !bar)
        return false;
    canFocus(bar, 1);
    grab(bar);
    return isFocus(bar) != 0;
#else
    (void)tools;
    return false;
#endif
}

// A message box's text is a label the person may select, and the toolkit
// may give it the keys as the box opens. Set to select its whole text as it
// takes them, the label would show the message selected: the setting is off
// for the program's life.
void KeepLabelsUnselectedOnFocus()
{
#ifdef __WXGTK__
    using Settings = void* (*)();
    using SetProperty = void (*)(void*, const char*, ...);
    const auto settings = reinterpret_cast<Settings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<SetProperty>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (void* on = settings && set ? settings() : nullptr)
        set(on, "gtk-label-select-on-focus", 0, static_cast<const char*>(nullptr));
#endif
}

// Where a window's content stands down its length: the top shown, the
// height shown and the whole height, in its own units; false when it does
// not scroll that way.
bool VerticalExtent(wxWindow* window, double* pos, double* page, double* range)
{
#ifdef __WXGTK3__
    // A list's rows scroll in the toolkit's view of them, which keeps no
    // bar of the window's own.
    if (auto* list = dynamic_cast<wxListBox*>(window)) {
        using AdjustmentOf = void* (*)(void*);
        using Value = double (*)(void*);
        static const auto adjustmentOf =
            reinterpret_cast<AdjustmentOf>(dlsym(RTLD_DEFAULT, "gtk_scrollable_get_vadjustment"));
        static const auto lower = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_lower"));
        static const auto upper = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_upper"));
        static const auto value = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_value"));
        static const auto size = reinterpret_cast<Value>(dlsym(RTLD_DEFAULT, "gtk_adjustment_get_page_size"));
        const bool found = adjustmentOf && lower && upper && value && size && list->m_treeview;
        void* adjustment = found ? adjustmentOf(list->m_treeview) : nullptr;
        if (!adjustment)
            return false;
        *pos = value(adjustment) - lower(adjustment);
        *page = size(adjustment);
        *range = upper(adjustment) - lower(adjustment);
        return true;
    }
#endif
#ifdef __WXGTK__
    // Asked of a window without a bar of its own, the toolkit would refuse
    // out loud.
    if (!window->m_scrollBar[wxWindow::ScrollDir_Vert])
        return false;
#endif
    *pos = window->GetScrollPos(wxVERTICAL);
    *page = window->GetScrollThumb(wxVERTICAL);
    *range = window->GetScrollRange(wxVERTICAL);
    return true;
}

// Above and below a closed combo box's line: its frame and a little room.
constexpr int kClosedBoxFrame = 8;

// A toolkit copy of a layer image list; null without one.
wxImageList* ImageListOf(const CImageList* list)
{
    if (!list || list->Width() <= 0 || list->GetImageCount() == 0)
        return nullptr;
    auto* out = new wxImageList(list->Width(), list->Height(), false, list->GetImageCount());
    for (int i = 0; i < list->GetImageCount(); ++i)
        if (const Pixels* p = list->Image(i))
            out->Add(BitmapOf(*p));
    return out;
}

// The tree's check boxes as state images: 0 clear, 1 checked, drawn by the
// toolkit's own renderer so that they look like its check boxes.
wxImageList* CheckBoxImages(wxWindow* owner)
{
    auto* out = new wxImageList(16, 16, false, 2);
    for (int flags : {0, int(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(16, 16);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(owner->GetBackgroundColour()));
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(owner, dc, wxRect(1, 1, 14, 14), flags);
        }
        out->Add(bitmap);
    }
    return out;
}

// A grid cell with an image at its left, the text after it.
class ImageCellRenderer : public wxGridCellStringRenderer {
public:
    explicit ImageCellRenderer(const wxBitmap& bitmap) : m_bitmap(bitmap) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        wxDCClipper clip(dc, rect);
        dc.DrawBitmap(m_bitmap, rect.x + 1, rect.y + (rect.height - m_bitmap.GetHeight()) / 2, false);
        wxRect rest = rect;
        rest.x += m_bitmap.GetWidth() + 3;
        rest.width -= m_bitmap.GetWidth() + 3;
        SetTextColoursAndFont(grid, attr, dc, selected);
        int horizontal = wxALIGN_LEFT, vertical = wxALIGN_CENTRE;
        attr.GetAlignment(&horizontal, &vertical);
        grid.DrawTextRectangle(dc, grid.GetCellValue(row, col), rest, horizontal, vertical);
    }
    wxGridCellRenderer* Clone() const override { return new ImageCellRenderer(m_bitmap); }

private:
    wxBitmap m_bitmap;
};

// Drawing of the layer's device contexts on a wx one.
class WxSink : public DrawSink {
public:
    explicit WxSink(wxDC& dc) : m_dc(dc) {}
    void Fill(const RECT& r, COLORREF c) override
    {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(Colour(c)));
        m_dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void Text(const RECT& r, const std::string& text, UINT flags, const LOGFONT& font, COLORREF colour, int bkMode,
              COLORREF bk) override
    {
        m_dc.SetFont(FontOf(font));
        m_dc.SetTextForeground(Colour(colour));
        m_dc.SetBackgroundMode(bkMode == OPAQUE ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
        m_dc.SetTextBackground(Colour(bk));
        // Line by line, so that centred and right-aligned lines each take
        // their own place.
        wxArrayString lines = wxSplit(wxString::FromUTF8(text), '\n', '\0');
        if (lines.empty())
            lines.Add(wxString());
        wxCoord lineHeight = m_dc.GetCharHeight();
        int h = int(lines.size()) * lineHeight;
        int y = r.top;
        if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER))
            y = (r.top + r.bottom - h) / 2;
        else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM))
            y = r.bottom - h;
        std::unique_ptr<wxDCClipper> clip;
        if (!(flags & DT_NOCLIP))
            clip = std::make_unique<wxDCClipper>(m_dc, wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        for (const wxString& line : lines) {
            wxCoord w = 0, lh = 0;
            m_dc.GetTextExtent(line, &w, &lh);
            int x = r.left;
            if (flags & DT_CENTER)
                x = (r.left + r.right - w) / 2;
            else if (flags & DT_RIGHT)
                x = r.right - w;
            m_dc.DrawText(line, x, y);
            y += lineHeight;
        }
    }
    void Line(POINT from, POINT to, COLORREF colour, int width) override
    {
        m_dc.SetPen(wxPen(Colour(colour), width));
        m_dc.DrawLine(from.x, from.y, to.x, to.y);
    }
    void Blit(int x, int y, int width, int height, const Pixels& source, int sx, int sy) override
    {
        if (width <= 0 || height <= 0)
            return;
        wxImage image(width, height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                int fx = sx + i, fy = sy + j;
                uint32_t p = fx >= 0 && fy >= 0 && fx < source.width && fy < source.height ? source.At(fx, fy) : 0;
                image.SetRGB(i, j, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        m_dc.DrawBitmap(wxBitmap(image), x, y);
    }
    SIZE Measure(const std::string& text, const LOGFONT& font) override
    {
        m_dc.SetFont(FontOf(font));
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(wxString::FromUTF8(text), &w, &h);
        return SIZE{w, h};
    }
    int LineHeight(const LOGFONT& font) override
    {
        m_dc.SetFont(FontOf(font));
        return m_dc.GetCharHeight();
    }

private:
    wxDC& m_dc;
};

// A window the model draws: owner-drawn buttons, painted statics.
class PaintedWindow : public wxWindow {
public:
    PaintedWindow(wxWindow* parent, HWND model, const wxRect& r)
        : wxWindow(parent, wxID_ANY, r.GetPosition(), r.GetSize(), wxFULL_REPAINT_ON_RESIZE), m_model(model)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PaintedWindow::OnPaint, this);
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            Window* w = mfc::FindWindow(m_model);
            if (w && w->kind == Kind::Button)
                user::Click(m_model);
        });
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        if (Window* w = mfc::FindWindow(m_model)) {
            WxSink sink(dc);
            PaintWindow(w, &sink);
            // A picture frame shows what its parent draws into it, inside
            // its black edge (seen even while it holds no picture).
            if ((w = mfc::FindWindow(m_model)) && w->kind == Kind::Static) {
                PaintThroughParent(w, &sink);
                if ((w = mfc::FindWindow(m_model)) && (w->style & SS_TYPEMASK) == SS_BLACKFRAME) {
                    dc.SetPen(*wxBLACK_PEN);
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.DrawRectangle(GetClientRect());
                }
            }
        }
    }
    HWND m_model;
};

// An up-down control: two arrow buttons, one above the other, drawn by the
// toolkit's renderer within the control's own size (the toolkit's spin
// button needs an entry and arrows larger than a dialog leaves it).
class SpinArrows : public wxWindow {
public:
    SpinArrows(wxWindow* parent, HWND model, const wxRect& r)
        : wxWindow(parent, wxID_ANY, r.GetPosition(), r.GetSize(), wxFULL_REPAINT_ON_RESIZE), m_model(model)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &SpinArrows::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            m_pressed = e.GetY() < GetClientSize().y / 2 ? 0 : 1;
            Refresh();
            user::Spin(m_model, m_pressed == 0 ? 1 : -1);
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            m_pressed = -1;
            Refresh();
        });
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const wxSize size = GetClientSize();
        const int half = size.y / 2;
        for (int i = 0; i < 2; ++i) {
            const wxRect r(0, i * half, size.x, i == 0 ? half : size.y - half);
            wxRendererNative::Get().DrawPushButton(this, dc, r, (m_pressed == i ? int(wxCONTROL_PRESSED) : 0) |
                                                                    (IsEnabled() ? 0 : int(wxCONTROL_DISABLED)));
            const int cx = r.x + r.width / 2, cy = r.y + r.height / 2, d = std::max(1, std::min(r.width, r.height) / 4);
            const wxPoint up[3] = {{cx - d, cy + d / 2}, {cx + d, cy + d / 2}, {cx, cy - d / 2 - 1}};
            const wxPoint down[3] = {{cx - d, cy - d / 2}, {cx + d, cy - d / 2}, {cx, cy + d / 2 + 1}};
            const wxColour ink = IsEnabled() ? GetForegroundColour() : wxColour(160, 160, 160);
            dc.SetPen(wxPen(ink));
            dc.SetBrush(wxBrush(ink));
            dc.DrawPolygon(3, i == 0 ? up : down);
        }
    }
    HWND m_model;
    int m_pressed = -1;  // 0 the upper arrow, 1 the lower, -1 none
};

class WxBackend : public Backend {
public:
    bool ShowsWindows() const override { return true; }

    void Created(Window* w) override { m_created.push_back(w->handle); }
    void Destroyed(Window* w) override
    {
        auto it = m_widgets.find(w->handle);
        if (it == m_widgets.end())
            return;
        wxWindow* widget = it->second;
        m_widgets.erase(it);
        m_dirty.erase(w->handle);
        m_notebooks.erase(w->handle);
        m_bars.erase(w->handle);  // children of the widget, gone with it
        m_barToggled.erase(w->handle);
        m_later.erase(w->handle);
        m_gridEditors.erase(w->handle);
        m_recentMenus.erase(w->handle);
        m_wrapped.erase(w->handle);
        m_treeShapes.erase(w->handle);
        m_listShapes.erase(w->handle);
        m_layouts.erase(w->handle);
        m_frames.erase(w->handle);
        m_edits.erase(w->handle);
        if (dynamic_cast<wxTextCtrl*>(widget) || dynamic_cast<wxDatePickerCtrl*>(widget))
            wxnote::Hide(widget);
        if (auto page = m_pages.find(w->handle); page != m_pages.end()) {
            // The tab's panel belongs to the notebook and stays.
            m_pages.erase(page);
            return;
        }
        // A child goes with its parent's widget; only the outermost is destroyed.
        if (!w->parent || m_widgets.count(w->parent->handle))
            widget->Destroy();
    }
    void Changed(Window* w) override { m_dirty.insert(w->handle); }
    void Focused(HWND h) override
    {
        auto it = m_widgets.find(reinterpret_cast<uintptr_t>(h));
        if (it == m_widgets.end() || !it->second->IsShownOnScreen() || !it->second->IsEnabled())
            return;
        // The toolkit's tool bar is made to hold the keys itself: its frame
        // would hand them on to the first control of the form, where a
        // space would press a button. The frame's key hook gives them to
        // the model's bar.
        if (auto* tools = dynamic_cast<wxToolBar*>(it->second); tools && tools->GetParent()) {
            if (!GiveToolBarTheKeys(tools))
                tools->GetParent()->SetFocus();
        } else if (auto* edit = dynamic_cast<wxTextCtrl*>(it->second); edit && m_edits[it->first].left) {
            // The keys come back to a box as they left it (F6 and back):
            // the toolkit would select its whole text, and the next key
            // would replace it.
            const EditShown& shown = m_edits[it->first];
            edit->SetFocus();
            edit->SetSelection(shown.from, shown.to);
        } else {
            it->second->SetFocus();
        }
    }
    void Wake() override { wxWakeUpIdle(); }
    // Input already queued for a window enabled again reaches it.
    void InputReturned() override { Sync(); }

    // The toolkit's tabs and the frame about a page: a notebook holding an
    // empty page, measured once.
    int TabStripHeight() override
    {
        if (m_tabStrip <= 0) {
            auto* hidden = new wxFrame(nullptr, wxID_ANY, wxString());
            auto* probe = new wxNotebook(hidden, wxID_ANY);
            auto* page = new wxPanel(probe, wxID_ANY);
            probe->AddPage(page, "Xg");
            m_tabStrip = std::max(1, probe->GetBestSize().y - page->GetBestSize().y);
            hidden->Destroy();
        }
        return m_tabStrip;
    }

    bool ScreenRect(HWND h, RECT* out) override
    {
        Sync();
        auto it = m_widgets.find(reinterpret_cast<uintptr_t>(h));
        if (it == m_widgets.end() || !out)
            return false;
        wxRect r = it->second->GetScreenRect();
        *out = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
        return true;
    }

    bool TextScreenRect(HWND h, RECT* out) override
    {
        Sync();
        auto it = m_widgets.find(reinterpret_cast<uintptr_t>(h));
        auto* label = it == m_widgets.end() ? nullptr : dynamic_cast<wxStaticText*>(it->second);
        if (!label || !out)
            return false;
        wxClientDC dc(label);
        const wxFont font = label->GetFont();
        wxCoord width = 0, height = 0;
        dc.GetMultiLineTextExtent(label->GetLabelText(), &width, &height, nullptr, &font);
        // What shows of it: a static draws nothing beyond its own edges.
        const wxRect r = label->GetScreenRect();
        const int left = label->HasFlag(wxALIGN_CENTRE_HORIZONTAL) ? r.x + (r.width - width) / 2
                         : label->HasFlag(wxALIGN_RIGHT)             ? r.x + r.width - width
                                                                     : r.x;
        *out = RECT{std::max(left, r.x), r.y, std::min(left + width, r.GetRight() + 1),
                    std::min(r.y + height, r.GetBottom() + 1)};
        return true;
    }

    void RunModal(ModalTarget& dialog) override
    {
        Sync();
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        while (!dialog.ModalEnded() && FindWindow(dialog.ModalWnd().m_hWnd))
            Turn(loop);
    }

    int RunMainLoop() override
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        while (true) {
            bool anyTop = false;
            for (Window* w : AllWindows())
                if (!w->parent && w->visible)
                    anyTop = true;
            if (!anyTop)
                break;
            Turn(loop);
        }
        return 0;
    }

    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override
    {
        // The toolkit's own modal run holds every other window's input while
        // the box is up, and leaves the keys where they were: the model's
        // windows are disabled for its length, but their widgets are not
        // brought to that (no turn of the loop runs meanwhile), so a box
        // told while typing does not take the box's keys away.
        Sync();
        ModalInput input;
        wxMessageDialog box(BoxParent(owner), wxString::FromUTF8(text), wxString::FromUTF8(caption),
                            wxcodes::MessageBoxStyle(type));
        return wxcodes::MessageBoxAnswer(box.ShowModal());
    }

    bool FileDialog(FileDialogRequest& request) override
    {
        Sync();
        ModalInput input;
        // "Text (*.txt)|*.txt|" as the common dialogs take it.
        wxString filter = wxString::FromUTF8(request.filter);
        filter.Replace("||", "");
        if (filter.EndsWith("|"))
            filter.RemoveLast();
        if (filter.empty())
            filter = "*";
        const long style = wxcodes::FileDialogStyle(request.open, request.flags);
        wxFileDialog dialog(BoxParent(request.owner), wxString::FromUTF8(request.title),
                            wxString::FromUTF8(request.initialFolder), wxString::FromUTF8(request.fileName), filter,
                            style);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        request.chosen = dialog.GetPath().utf8_string();
        return true;
    }

private:
    // The window a box stands over: left to the toolkit, it would take the
    // main window while a dialog of ours runs, and open behind that dialog.
    wxWindow* BoxParent(HWND owner)
    {
        auto it = m_widgets.find(reinterpret_cast<uintptr_t>(BoxOwner(owner)));
        return it == m_widgets.end() ? nullptr : wxGetTopLevelParent(it->second);
    }

    // The modal dialog running innermost comes in front of the windows it
    // keeps from input (a click on one of them raised it above).
    void RaiseModal()
    {
        auto it = m_widgets.find(reinterpret_cast<uintptr_t>(RunningModal()));
        if (it != m_widgets.end() && it->second->IsShown())
            it->second->CallAfter([widget = it->second] { widget->Raise(); });
    }

    void Turn(wxGUIEventLoop& loop)
    {
        PumpMessages();
        Sync();
        // Wait for the person (or the next timer) a short while at most.
        uint32_t due;
        unsigned long wait = 20;
        if (NextTimerDue(&due))
            wait = std::min<unsigned long>(wait, std::max<int32_t>(0, int32_t(due - platform::GetClock().Milliseconds())));
        loop.DispatchTimeout(wait);
        while (loop.Pending())
            loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
    }

    // A dialog or sheet stands on the screen by itself even when a window of
    // the program owns it.
    static bool StandsAlone(const Window* w)
    {
        return (w->kind == Kind::Dialog || w->kind == Kind::Sheet) && (w->style & WS_POPUP) != 0;
    }

    // The dialog or sheet a control lies in; null for a frame's.
    static HWND DialogAround(HWND control)
    {
        for (Window* w = FindWindow(control); w; w = w->parent)
            if (StandsAlone(w))
                return w->Handle();
        return nullptr;
    }

    // A modeless dialog opens to the right of its owner's window (or to its
    // left when the screen ends), so both can be seen at once.
    static void PlaceBesideOwner(Window* w, wxWindow* owner, wxWindow* dialog)
    {
        auto* object = dynamic_cast<CDialog*>(w->object);
        wxWindow* top = owner ? wxGetTopLevelParent(owner) : nullptr;
        if (!top || !object || object->IsModal() || w->kind != Kind::Dialog)
            return;
        const wxRect around = top->GetScreenRect();
        const wxSize size = dialog->GetSize();
        const wxSize screen = wxGetDisplaySize();
        if (around.GetRight() + 1 + size.x <= screen.x)
            dialog->Move(around.GetRight() + 1, around.GetTop());
        else if (around.GetLeft() >= size.x)
            dialog->Move(around.GetLeft() - size.x, around.GetTop());
    }

    // A dialog takes the desktop's work area less its frame at most: its
    // window in the model shrinks (its WM_SIZE sets the dialog's scroll
    // ranges) and its own scroll bars, outside that window, reach the rest.
    // Cut, it may be resized and maximised up to its whole layout; whole, it
    // keeps its size. Done as it opens and again once the window manager
    // has framed it (the toolkit only guesses the frame before).
    void FitToScreen(Window* w, wxTopLevelWindow* dialog)
    {
        auto layout = m_layouts.find(w->handle);
        if (layout == m_layouts.end())
            return;
        const wxRect area = wxscreen::WorkArea(dialog);
        const wxSize room = area.GetSize() - wxscreen::FrameSize(dialog);
        const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
        const HWND h = w->Handle();
        const bool whole = wxscreen::FitModelToRoom(w, layout->second, room, bar);
        if (!(w = FindWindow(h)))
            return;
        const wxSize client = wxscreen::ClientWithBars(w, bar);
        const wxSize largest = layout->second;
        if (whole)
            dialog->SetSizeHints(dialog->ClientToWindowSize(client), dialog->ClientToWindowSize(client));
        else
            dialog->SetSizeHints(dialog->ClientToWindowSize(wxSize(std::min(largest.x, 240), std::min(largest.y, 160))),
                                 dialog->ClientToWindowSize(largest + wxSize(bar, bar)));
        if (dialog->GetClientSize() != client)
            dialog->SetClientSize(client);
        KeepInside(dialog, area);
    }

    // Moves a top window whose frame reaches past the work area back inside it.
    static void KeepInside(wxTopLevelWindow* top, const wxRect& area)
    {
        wxRect frame;
        if (!wxscreen::FrameRect(top, &frame))
            return;
        const int x = std::max(area.x, std::min(frame.x, area.GetRight() + 1 - frame.width));
        const int y = std::max(area.y, std::min(frame.y, area.GetBottom() + 1 - frame.height));
        if (x != frame.x || y != frame.y)
            top->Move(x, y);
    }

    // The dialogs shown: each fitted again when its frame's size changes
    // (the window manager framed it, or it was resized or maximised).
    void KeepDialogsOnScreen()
    {
        for (auto& [handle, seen] : m_frames) {
            auto widget = m_widgets.find(handle);
            auto* dialog = widget == m_widgets.end() ? nullptr : dynamic_cast<wxTopLevelWindow*>(widget->second);
            Window* w = FindWindow(reinterpret_cast<HWND>(handle));
            wxRect frame;
            if (!dialog || !w || !dialog->IsShownOnScreen() || !wxscreen::FrameRect(dialog, &frame))
                continue;
            if (frame.GetSize() == seen)
                continue;
            seen = frame.GetSize();
            // Larger than the work area (the frame now known, or resized
            // past it), it is fitted again; a size the person chose within
            // it stays.
            const wxRect area = wxscreen::WorkArea(dialog);
            if (frame.width > area.width || frame.height > area.height)
                FitToScreen(w, dialog);
            else
                KeepInside(dialog, area);
        }
    }

    // A dialog just shown takes the keys at once (Return and Escape among
    // them): its control the model focused, else its first that takes the
    // focus. Without one the toolkit may leave the keys with no widget
    // until a click or Tab.
    void FocusOnShow(wxWindow* dialog)
    {
        dialog->CallAfter([this, dialog] {
            // The toolkit may have given the keys to the first box itself,
            // a read-only one too, which would look as if it took typing.
            wxWindow* now = wxWindow::FindFocus();
            if (now && wxGetTopLevelParent(now) == dialog && !ReadOnlyBox(now))
                return;
            auto focused = m_widgets.find(reinterpret_cast<uintptr_t>(FocusWindow()));
            wxWindow* target = focused != m_widgets.end() && wxGetTopLevelParent(focused->second) == dialog &&
                                       focused->second->IsShownOnScreen() && focused->second->IsEnabled() &&
                                       !ReadOnlyBox(focused->second)
                                   ? focused->second
                                   : nullptr;
            if (!target)
                target = FirstTakingKeys(dialog);
            if (target)
                target->SetFocus();
            else
                dialog->SetFocus();
        });
    }

    // A box that shows a text and takes no typing: the toolkit draws it
    // white while it holds the focus, as if it took typing, so a dialog
    // does not open on one.
    static bool ReadOnlyBox(wxWindow* widget)
    {
        auto* text = dynamic_cast<wxTextCtrl*>(widget);
        return text && !text->IsEditable();
    }

    // The first control inside that takes the keys, in the order made. The
    // dialog itself takes none of its own: with no control holding them,
    // Return and Escape would go nowhere until a control is clicked.
    static wxWindow* FirstTakingKeys(wxWindow* within)
    {
        for (wxWindow* child : within->GetChildren()) {
            if (!child->IsShownOnScreen() || !child->IsEnabled() || child->IsTopLevel())
                continue;
            if (child->CanAcceptFocus() && !dynamic_cast<wxStaticText*>(child) && !ReadOnlyBox(child))
                return child;
            if (wxWindow* inner = FirstTakingKeys(child))
                return inner;
        }
        return nullptr;
    }

    // The control after `from` among its siblings (before it with `back`),
    // round to the first, that takes the keys; null when none does.
    static wxWindow* NextTakingKeys(wxWindow* from, bool back)
    {
        wxWindow* parent = from->GetParent();
        if (!parent)
            return nullptr;
        const wxWindowList& all = parent->GetChildren();
        std::vector<wxWindow*> siblings(all.begin(), all.end());
        const auto at = std::find(siblings.begin(), siblings.end(), from);
        if (at == siblings.end())
            return nullptr;
        const size_t n = siblings.size(), start = size_t(at - siblings.begin());
        for (size_t step = 1; step < n; ++step) {
            wxWindow* child = siblings[(back ? start + n - step : start + step) % n];
            if (!child->IsShownOnScreen() || !child->IsEnabled() || child->IsTopLevel())
                continue;
            if (child->CanAcceptFocus() && !dynamic_cast<wxStaticText*>(child) && !ReadOnlyBox(child))
                return child;
            if (wxWindow* inner = FirstTakingKeys(child))
                return inner;
        }
        return nullptr;
    }

    // The person resized or maximised the dialog: its model takes the room
    // the toolkit gives it, less the bars it then needs.
    void DialogResized(HWND h, wxTopLevelWindow* dialog)
    {
        Window* w = FindWindow(h);
        auto layout = m_layouts.find(reinterpret_cast<uintptr_t>(h));
        if (!w || layout == m_layouts.end() || !dialog->IsShownOnScreen())
            return;
        const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, dialog);
        const wxSize client = dialog->GetClientSize();
        if (client == wxscreen::ClientWithBars(w, bar))
            return;
        wxscreen::FitModelToRoom(w, layout->second, client, bar);
    }

    // A frame whose tool bar just showed or hid: the toolkit measures it
    // about the old client area until it has laid it out again, and sized
    // or fitted to the screen before that, the frame would gain or lose the
    // bar's height for good. Until then (a few turns of the loop at most)
    // it is left alone and looked at again; then the model's frame takes
    // the client area the toolkit gave it. False while it is left alone.
    bool FrameAfterToolBar(Window* w, wxFrame* frame)
    {
        auto toggled = m_barToggled.find(w->handle);
        if (toggled == m_barToggled.end())
            return true;
        const wxSize now = frame->GetClientSize();
        if (now == toggled->second.client && ++toggled->second.turns < kToolBarTurns) {
            m_dirty.insert(w->handle);
            return false;
        }
        const wxSize before = toggled->second.client;
        m_barToggled.erase(toggled);
        if (now != before && w->object)
            w->object->SetWindowPos(nullptr, 0, 0, now.x, now.y, SWP_NOMOVE | SWP_NOZORDER);
        return true;
    }
    static constexpr int kToolBarTurns = 50;

    // A frame larger than the screen's free area is made to fit it: its
    // window in the model shrinks, its view with it, and the view's bars
    // (inside the view, so the frame keeps room for the one it needs)
    // reach the rest of the form.
    static void FitFrameToScreen(Window* w, wxTopLevelWindow* frame)
    {
        const wxRect area = wxscreen::WorkArea(frame);
        const wxSize outside = wxscreen::FrameSize(frame);
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        const int roomX = area.width - outside.x, roomY = area.height - outside.y;
        const int width = w->rect.Width(), height = w->rect.Height();
        if (width <= roomX && height <= roomY)
            return;
        const bool cutY = height > roomY;
        const bool cutX = width > roomX || (cutY && width + bar > roomX);
        const int fitX = std::min(roomX, width + (cutY ? bar : 0));
        const int fitY = std::min(roomY, height + (cutX ? bar : 0));
        if (CWnd* object = w->object)
            object->SetWindowPos(nullptr, 0, 0, std::max(1, fitX), std::max(1, fitY), SWP_NOMOVE | SWP_NOZORDER);
        const wxPoint where = frame->GetPosition();
        if (!area.Contains(where) || where.x + fitX + outside.x > area.GetRight() + 1 ||
            where.y + fitY + outside.y > area.GetBottom() + 1)
            frame->Move(area.GetPosition());
    }

    wxWindow* Container(Window* w)
    {
        auto it = m_widgets.find(w->handle);
        return it == m_widgets.end() ? nullptr : it->second;
    }

    void Make(Window* w)
    {
        if (m_widgets.count(w->handle))
            return;
        // A frame tells of its creation after the children its creation
        // made: the parent gets its widget first.
        if (w->parent && !Container(w->parent))
            Make(w->parent);
        wxWindow* parent = w->parent ? Container(w->parent) : nullptr;
        if (w->parent && !parent)
            return;  // its parent has no widget (a kind not shown)
        if (w->kind == Kind::ToolBar) {
            if (wxToolBar* tools = BuildToolBar(w)) {
                m_widgets[w->handle] = tools;
                m_dirty.insert(w->handle);
            }
            return;
        }
        if (w->kind == Kind::Page && w->parent->kind == Kind::Sheet) {
            MakePage(w);
            return;
        }
        wxRect r(w->rect.left, w->rect.top, std::max(1, w->rect.Width()), std::max(1, w->rect.Height()));
        wxWindow* widget = nullptr;
        HWND h = w->Handle();
        wxString text = wxString::FromUTF8(w->text);
        if (!w->parent || StandsAlone(w)) {
            if (w->kind == Kind::Frame) {
                auto* frame = new wxFrame(nullptr, wxID_ANY, text, wxPoint(0, 0), r.GetSize());
                frame->Bind(wxEVT_MENU, [this, h](wxCommandEvent& e) {
                    auto command = m_commands.find(e.GetId());
                    if (command == m_commands.end())
                        return;
                    if (const std::string why = user::Command(h, command->second); !why.empty())
                        Log("wx: command " + std::to_string(command->second) + " refused: " + why);
                });
                // While a modal dialog runs the frame is disabled: its close
                // waits, and the dialog comes to the front.
                frame->Bind(wxEVT_CLOSE_WINDOW, [this, h](wxCloseEvent& e) {
                    const std::string why = user::Close(h);
                    if (why.empty())
                        return;
                    Log("wx: close refused: " + why);
                    if (e.CanVeto())
                        e.Veto();
                    RaiseModal();
                });
                frame->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
                    e.Skip();
                    if (e.GetActive())
                        RaiseModal();
                });
                // While the tool bar holds the keys, the keys that move
                // over its buttons, press them and leave it go to the
                // model's bar; every other key goes on as it would, F6 and
                // the menus' keys among them.
                frame->Bind(wxEVT_CHAR_HOOK, [this, h, frame](wxKeyEvent& e) {
                    Window* bar = FindWindow(FocusWindow());
                    const bool chord = e.GetModifiers() & ~wxMOD_SHIFT;
                    if (!bar || bar->kind != Kind::ToolBar || !bar->parent || bar->parent->Handle() != h || chord ||
                        ControlOf(wxWindow::FindFocus(), frame)) {
                        e.Skip();
                        return;
                    }
                    if (!user::ToolBarKey(bar->Handle(), wxcodes::KeyFromWx(e.GetKeyCode()), e.ShiftDown()).empty())
                        e.Skip();
                    Sync();
                });
                // A control clicked takes the keys from the tool bar.
                frame->Bind(wxEVT_CHILD_FOCUS, [this, h, frame](wxChildFocusEvent& e) {
                    e.Skip();
                    Window* bar = FindWindow(FocusWindow());
                    if (bar && bar->kind == Kind::ToolBar && bar->parent && bar->parent->Handle() == h)
                        if (Window* control = ControlOf(e.GetWindow(), frame))
                            SetFocusWindow(control->Handle());
                });
                widget = frame;
                BuildMenu(frame, w);
            } else {
                auto* dialog = new wxDialog(nullptr, wxID_ANY, text, wxPoint(0, 0), wxDefaultSize,
                                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
                dialog->SetClientSize(r.GetSize());
                m_layouts[w->handle] = r.GetSize();
                m_frames[w->handle] = wxDefaultSize;
                dialog->Bind(wxEVT_SIZE, [this, h, dialog](wxSizeEvent& e) {
                    e.Skip();
                    if (!m_updating)
                        DialogResized(h, dialog);
                });
                dialog->Bind(wxEVT_CLOSE_WINDOW, [this, h](wxCloseEvent& e) {
                    if (user::PressEscape(h).empty())
                        return;
                    if (e.CanVeto())
                        e.Veto();
                    RaiseModal();
                });
                dialog->Bind(wxEVT_CHAR_HOOK, [h](wxKeyEvent& e) {
                    const UINT key = wxcodes::KeyFromWx(e.GetKeyCode());
                    const bool enter = key == VK_RETURN;
                    if (key == VK_ESCAPE && EditingInGrid())
                        e.Skip();  // the cell's edit is dropped, the dialog stays
                    else if (key == VK_ESCAPE)
                        user::PressEscape(h);
                    else if (enter && InGrid())
                        EnterInGrid(e);
                    else if (enter && !Multiline())
                        user::PressEnter(h);
                    else
                        e.Skip();
                });
                widget = dialog;
                if (w->kind == Kind::Sheet)
                    AddNotebook(w, dialog);
                FitToScreen(w, dialog);
                PlaceBesideOwner(w, parent, dialog);
            }
        } else {
            widget = MakeChild(w, parent, r, text);
        }
        if (!widget)
            return;
        m_widgets[w->handle] = widget;
        m_dirty.insert(w->handle);
        // The wheel over a window, or over a control that has no use for it,
        // goes to the model, which hands it up to the scrolling dialog.
        if (Scrollable(w) || !TakesWheel(w)) {
            widget->Bind(wxEVT_MOUSEWHEEL, [h](wxMouseEvent& e) {
                user::Wheel(h, wxcodes::WheelDelta(e.GetWheelRotation(), e.GetWheelDelta()));
            });
        } else {
            // A control that takes the wheel keeps it only while it uses
            // it; its parts (an icon list's or a grid's inner windows) get
            // the pointer's events in its stead.
            const auto wheel = [h, widget](wxMouseEvent& e) {
                if (UsesWheel(h, widget, e))
                    e.Skip();
                else
                    user::Wheel(h, wxcodes::WheelDelta(e.GetWheelRotation(), e.GetWheelDelta()));
            };
            std::vector<wxWindow*> parts{widget};
            for (size_t i = 0; i < parts.size(); ++i) {
                parts[i]->Bind(wxEVT_MOUSEWHEEL, wheel);
                for (wxWindow* part : parts[i]->GetChildren())
                    parts.push_back(part);
            }
        }
        widget->Bind(wxEVT_ENTER_WINDOW, [h, widget](wxMouseEvent& e) {
            std::string tip;
            if (TooltipText(h, &tip))
                widget->SetToolTip(wxString::FromUTF8(tip));
            e.Skip();
        });
    }

    // The model's control a widget (or its inner part) shows; null for the
    // frame itself, a tool bar and what is no control of the model's.
    Window* ControlOf(wxWindow* widget, wxWindow* frame)
    {
        for (; widget && widget != frame; widget = widget->GetParent())
            for (const auto& [handle, shown] : m_widgets)
                if (shown == widget) {
                    Window* w = FindWindow(reinterpret_cast<HWND>(handle));
                    return w && w->kind != Kind::ToolBar && w->kind != Kind::Frame ? w : nullptr;
                }
        return nullptr;
    }

    // Controls that scroll or change by the wheel themselves.
    static bool TakesWheel(Window* w)
    {
        switch (w->kind) {
        case Kind::ListBox:
        case Kind::ComboBox:
        case Kind::Trackbar:
        case Kind::Tree:
        case Kind::ListView:
        case Kind::Grid:
        case Kind::DateTime:
        case Kind::ScrollBar:
            return true;
        case Kind::Edit:
            return (w->style & ES_MULTILINE) != 0;
        default:
            return false;
        }
    }

    // Whether a control that takes the wheel uses this turn of it: a slider
    // or a scroll bar moves by it; a list, tree, grid or multi-line box
    // while it has more to show that way (it scrolls across as it will);
    // a closed drop-down list never (its open list is a window of its own).
    static bool UsesWheel(HWND h, wxWindow* widget, const wxMouseEvent& e)
    {
        Window* w = FindWindow(h);
        if (!w)
            return false;
        switch (w->kind) {
        case Kind::Trackbar:
        case Kind::ScrollBar:
            return true;
        case Kind::ComboBox:
        case Kind::DateTime:
            return false;
        default:
            break;
        }
        if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
            return true;
        double pos = 0, page = 0, range = 0;
        if (!VerticalExtent(widget, &pos, &page, &range) || page <= 0 || range <= page)
            return false;
        return e.GetWheelRotation() > 0 ? pos > 0.5 : pos + page < range - 0.5;
    }

    static bool Scrollable(Window* w)
    {
        return w->kind == Kind::Dialog || w->kind == Kind::Page || w->kind == Kind::View || w->kind == Kind::Generic;
    }

    // A window's own scroll bars: toolkit bars along its right and bottom
    // edges, shown while the model gives the bar a range. A move of the
    // thumb or a click reaches the model as the user's scroll.
    void UpdateScrollBars(Window* w, wxWindow* widget)
    {
        auto& bars = m_bars[w->handle];
        const HWND h = w->Handle();
        const int thickness = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, widget);
        const wxSize client = widget->GetClientSize();
        bool shown[2];
        for (int b = 0; b < 2; ++b) {
            const ScrollState& s = w->scroll[b];
            shown[b] = s.max > s.min;
        }
        for (int b = 0; b < 2; ++b) {
            const ScrollState& s = w->scroll[b];
            if (!shown[b]) {
                if (bars[b])
                    bars[b]->Hide();
                continue;
            }
            const bool vertical = b == SB_VERT;
            if (!bars[b]) {
                bars[b] = new wxScrollBar(widget, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          vertical ? wxSB_VERTICAL : wxSB_HORIZONTAL);
                auto send = [this, h, b](wxScrollEvent& e) {
                    if (m_syncing)
                        return;
                    const UINT code = wxcodes::ScrollCode(e.GetEventType());
                    const bool withPos = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
                    user::Scroll(h, b, code, withPos ? e.GetPosition() : 0);
                    m_dirty.insert(reinterpret_cast<uintptr_t>(h));
                };
                wxScrollBar* bar = bars[b];
                for (wxEventType type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                         wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
                                         wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
                    bar->Bind(wxEventTypeTag<wxScrollEvent>(type), send);
            }
            wxScrollBar* bar = bars[b];
            const int across = vertical ? client.x - thickness : client.y - thickness;
            const int along = (vertical ? client.y : client.x) - (shown[1 - b] ? thickness : 0);
            wxRect r = vertical ? wxRect(across, 0, thickness, std::max(1, along))
                                : wxRect(0, across, std::max(1, along), thickness);
            if (bar->GetRect() != r)
                bar->SetSize(r);
            const int range = s.max - s.min + 1;
            const int page = std::max(1, int(s.page));
            m_syncing = true;
            if (bar->GetRange() != range || bar->GetThumbSize() != page || bar->GetThumbPosition() != s.pos - s.min)
                bar->SetScrollbar(s.pos - s.min, page, range, page);
            m_syncing = false;
            bar->Enable(s.enabled);
            bar->Show();
            bar->Raise();
        }
    }

    // A typed text that is no date is told; the box shows the date kept.
    void TellNotADate(HWND h, wxDatePickerCtrl* date, const wxString& text)
    {
        const std::string typed = text.utf8_string();
        date->CallAfter([this, h, typed] {
            Window* w = FindWindow(h);
            if (!w)
                return;
            std::string kept;
            if (const wxDateTime shown = wxcodes::Date(w->date); !w->dateNone && shown.IsValid())
                kept = shown.Format(wxdate::ShortFormat()).utf8_string();
            m_dirty.insert(reinterpret_cast<uintptr_t>(h));
            if (auto widget = m_widgets.find(reinterpret_cast<uintptr_t>(h)); widget != m_widgets.end())
                if (auto* picker = dynamic_cast<wxDatePickerCtrl*>(widget->second); picker && kept.size())
                    if (wxTextCtrl* box = wxdate::DateText(picker))
                        box->ChangeValue(wxString::FromUTF8(kept));
            MessageBox(nullptr, typed + " is not a date." + (kept.empty() ? "" : " The date stays " + kept + "."),
                       "Date", MB_OK | MB_ICONEXCLAMATION);
        });
    }

    // Whether the focused widget takes Enter itself.
    static bool Multiline()
    {
        auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
        return text && text->IsMultiLine();
    }

    // The grid the focus is in, or null.
    static wxGrid* FocusGrid()
    {
        for (wxWindow* at = wxWindow::FindFocus(); at; at = at->GetParent()) {
            if (auto* grid = dynamic_cast<wxGrid*>(at))
                return grid;
            if (at->IsTopLevel())
                break;
        }
        return nullptr;
    }

    // Whether the focus is in a grid, which takes Enter to end a cell's
    // edit (or to move on), never to close its dialog.
    static bool InGrid() { return FocusGrid() != nullptr; }

    // Return in a grid ends the cell's edit (a list cell's too, after a
    // pick from its list) and goes no further: the editor's entry would
    // otherwise press the dialog's default button. Without an edit the
    // grid takes the key itself.
    static void EnterInGrid(wxKeyEvent& e)
    {
        wxGrid* grid = FocusGrid();
        if (grid && grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
        else
            e.Skip();
    }

    // Whether a grid's cell is being edited where the focus is.
    static bool EditingInGrid()
    {
        wxGrid* grid = FocusGrid();
        return grid && grid->IsCellEditControlShown();
    }

    wxWindow* MakeChild(Window* w, wxWindow* parent, const wxRect& r, const wxString& text)
    {
        HWND h = w->Handle();
        switch (w->kind) {
        case Kind::Edit: {
            auto* edit = new wxTextCtrl(parent, wxID_ANY, text, r.GetPosition(), r.GetSize(),
                                        wxcodes::EditStyle(w->style));
            // The program's text shows from its first line.
            if (edit->IsMultiLine())
                edit->SetInsertionPoint(0);
            edit->Bind(wxEVT_TEXT, [this, h, edit](wxCommandEvent&) {
                // A multi-line box sets its text again on a new font: no
                // change of the person's.
                if (m_syncing || m_updating)
                    return;
                std::string typed = edit->GetValue().utf8_string();
                Window* m = FindWindow(h);
                // The toolkit ends lines with "\n" where the model keeps
                // "\r\n": the same text is no change.
                if (m && WithoutReturns(m->text) != WithoutReturns(typed)) {
                    std::string why = user::Type(h, typed);
                    if (!why.empty())
                        Log("wx: typing refused: " + why);
                    // The caret is where the person typed, unless the
                    // program placed it while told of the change.
                    if (Window* now = FindWindow(h); now && !now->selPlaced) {
                        long from = 0, to = 0;
                        edit->GetSelection(&from, &to);
                        now->selStart = int(from);
                        now->selEnd = int(to);
                    }
                }
            });
            // A paste goes through the model: the toolkit refuses a paste
            // longer than the room left whole, after taking away the
            // selection it replaced, where the box takes what fits and says
            // what it left out.
            edit->Bind(wxEVT_TEXT_PASTE, [this, h, edit](wxClipboardTextEvent& e) {
                if (edit->IsMultiLine() || !edit->IsEditable()) {
                    e.Skip();
                    return;
                }
                wxString pasted;
                if (wxTheClipboard->Open()) {
                    wxTextDataObject data;
                    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
                        pasted = data.GetText();
                    wxTheClipboard->Close();
                }
                if (pasted.empty())
                    return;
                long from = 0, to = 0;
                edit->GetSelection(&from, &to);
                const wxString shown = edit->GetValue();
                user::SelectText(h, int(shown.Left(size_t(from)).utf8_string().size()),
                                 int(shown.Left(size_t(to)).utf8_string().size()));
                const std::string why = user::Paste(h, pasted.utf8_string());
                if (!why.empty())
                    Log("wx: paste refused: " + why);
                Sync();
                if (Window* m = FindWindow(h)) {
                    const size_t caret = std::min(m->text.size(), size_t(std::max(m->selEnd, 0)));
                    edit->SetInsertionPoint(long(wxString::FromUTF8(m->text.substr(0, caret)).length()));
                }
            });
            edit->Bind(wxEVT_SET_FOCUS, [h](wxFocusEvent& e) {
                SetFocusWindow(h);
                e.Skip();
            });
            edit->Bind(wxEVT_KILL_FOCUS, [this, h, edit](wxFocusEvent& e) {
                EditShown& shown = m_edits[reinterpret_cast<uintptr_t>(h)];
                edit->GetSelection(&shown.from, &shown.to);
                // The caret's end of a selection made backwards.
                if (shown.from == shown.to)
                    shown.from = shown.to = edit->GetInsertionPoint();
                shown.left = true;
                e.Skip();
            });
            return edit;
        }
        case Kind::Button: {
            DWORD type = w->style & BS_TYPEMASK;
            if (type == BS_OWNERDRAW)
                return new PaintedWindow(parent, h, r);
            if (type == BS_GROUPBOX)
                return new wxStaticBox(parent, wxID_ANY, text, r.GetPosition(), r.GetSize());
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
                auto* box = new wxCheckBox(parent, wxID_ANY, text, r.GetPosition());
                MarkCompact(box);
                box->SetSize(r);
                box->Bind(wxEVT_CHECKBOX, [h](wxCommandEvent&) { user::Click(h); });
                return box;
            }
            if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
                auto* radio = new wxRadioButton(parent, wxID_ANY, text, r.GetPosition(), wxDefaultSize,
                                                wxcodes::RadioStyle(w->style));
                MarkCompact(radio);
                radio->SetSize(r);
                radio->Bind(wxEVT_RADIOBUTTON, [h](wxCommandEvent&) { user::Click(h); });
                return radio;
            }
            // The default button is the model's to press (Return in the
            // dialog, PressEnter): made the toolkit's default too, any entry
            // would press it on its own Return, a grid cell's editor among them.
            auto* button = new wxButton(parent, wxID_ANY, text, r.GetPosition(), r.GetSize());
            button->Bind(wxEVT_BUTTON, [h](wxCommandEvent&) { user::Click(h); });
            return button;
        }
        case Kind::Static:
            if ((w->style & SS_TYPEMASK) <= SS_RIGHT)
                return new wxStaticText(parent, wxID_ANY, text, r.GetPosition(), r.GetSize(),
                                        wxcodes::StaticStyle(w->style));
            return new PaintedWindow(parent, h, r);
        case Kind::ListBox: {
            // WS_HSCROLL: a horizontal bar once the items are wider than the box.
            auto* list = new wxListBox(parent, wxID_ANY, r.GetPosition(), r.GetSize(), 0, nullptr,
                                       wxcodes::ListBoxStyle(w->style));
            list->Bind(wxEVT_LISTBOX, [h](wxCommandEvent& e) { user::SelectItem(h, e.GetSelection()); });
            // The toolkit makes Return on a chosen item a double-click. In a
            // dialog it is the dialog's Return (its default button, OK), as
            // on any other control; the mouse's double-click stays one.
            auto byMouse = std::make_shared<bool>(false);
            list->Bind(wxEVT_LEFT_DCLICK, [byMouse](wxMouseEvent& e) {
                *byMouse = true;
                e.Skip();
            });
            list->Bind(wxEVT_LISTBOX_DCLICK, [h, byMouse](wxCommandEvent& e) {
                const bool mouse = *byMouse;
                *byMouse = false;
                const HWND dialog = mouse ? nullptr : DialogAround(h);
                if (dialog)
                    user::PressEnter(dialog);
                else
                    user::DoubleClickItem(h, e.GetSelection());
            });
            // An item cut at the box's edge shows whole in a tooltip while
            // the pointer is over it.
            list->Bind(wxEVT_MOTION, [list](wxMouseEvent& e) {
                e.Skip();
                const int at = list->HitTest(e.GetPosition());
                const wxString text = at == wxNOT_FOUND ? wxString() : list->GetString(unsigned(at));
                const bool cut = !text.empty() && list->GetTextExtent(text).x > list->GetClientSize().x - 8;
                const wxString shown = list->GetToolTipText();
                if (cut && shown != text)
                    list->SetToolTip(text);
                else if (!cut && !shown.empty())
                    list->UnsetToolTip();
            });
            return list;
        }
        case Kind::ComboBox: {
            auto* choice = new wxChoice(parent, wxID_ANY, r.GetPosition(), wxSize(r.width, -1));
            MarkCompact(choice);
            choice->Bind(wxEVT_CHOICE, [h](wxCommandEvent& e) { user::SelectItem(h, e.GetSelection()); });
            return choice;
        }
        case Kind::Trackbar: {
            auto* slider = new wxSlider(parent, wxID_ANY, w->pos, w->rangeMin, std::max(w->rangeMin + 1, w->rangeMax),
                                        r.GetPosition(), r.GetSize(), wxcodes::SliderStyle(w->style));
            slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [h, slider](wxScrollEvent&) { user::DragSlider(h, slider->GetValue()); });
            // While the thumb is dragged the model follows, and so does
            // the tip that tells its value.
            slider->Bind(wxEVT_SCROLL_THUMBTRACK, [this, h, slider](wxScrollEvent&) {
                if (m_syncing || m_updating)
                    return;
                // Without the button held it is no drag (the wheel moves the
                // thumb so): the move ends where it stands.
                if (!wxGetMouseState().LeftIsDown()) {
                    user::DragSlider(h, slider->GetValue());
                    return;
                }
                user::TrackSlider(h, slider->GetValue());
                std::string tip;
                if (TooltipText(h, &tip))
                    slider->SetToolTip(wxString::FromUTF8(tip));
            });
            // Any other move (the wheel among them) ends where it stands.
            slider->Bind(wxEVT_SLIDER, [this, h, slider](wxCommandEvent&) {
                Window* m = FindWindow(h);
                if (m_syncing || m_updating || !m || m->pos == slider->GetValue() || wxGetMouseState().LeftIsDown())
                    return;
                user::DragSlider(h, slider->GetValue());
            });
            for (wxEventType type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                     wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
                slider->Bind(wxEventTypeTag<wxScrollEvent>(type),
                             [h](wxScrollEvent& e) { user::KeySlider(h, wxcodes::SliderKey(e.GetEventType())); });
            return slider;
        }
        case Kind::UpDown:
            return new SpinArrows(parent, h, r);
        case Kind::DateTime: {
            // The century shown, so that a date typed in the locale's short
            // form reads back with the year typed.
            auto* date = new wxDatePickerCtrl(parent, wxID_ANY, wxDefaultDateTime, r.GetPosition(), r.GetSize(),
                                              wxDP_DROPDOWN | wxDP_SHOWCENTURY);
            wxTextCtrl* typed = wxdate::DateText(date);
            date->Bind(wxEVT_DATE_CHANGED, [this, h, date, typed](wxDateEvent&) {
                if (m_syncing || m_updating)
                    return;
                // A year still being typed ("06/01/20") is taken when the
                // person leaves the box.
                if (typed && typed->HasFocus() && !wxdate::FullYearTyped(typed->GetValue()))
                    return;
                wxdate::StoreDate(h, date);
            });
            if (typed) {
                // The box lets no letter in; the letters typed are kept to
                // be told of, else the old date came back without a word.
                auto letters = std::make_shared<wxString>();
                typed->Bind(wxEVT_SET_FOCUS, [letters](wxFocusEvent& e) {
                    letters->clear();
                    e.Skip();
                });
                typed->Bind(wxEVT_KEY_DOWN, [letters](wxKeyEvent& e) {
                    const wxChar c = e.GetUnicodeKey();
                    if (c != WXK_NONE && wxIsalpha(c) && !e.ControlDown() && !e.AltDown())
                        *letters += e.ShiftDown() ? wxChar(wxToupper(c)) : wxChar(wxTolower(c));
                    e.Skip();
                });
                typed->Bind(wxEVT_KILL_FOCUS, [this, h, date, typed, letters](wxFocusEvent& e) {
                    if (!m_syncing && !m_updating) {
                        const wxString text = typed->GetValue();
                        if (!letters->empty())
                            TellNotADate(h, date, text + *letters);
                        else if (!text.empty() && !wxdate::IsDate(text))
                            TellNotADate(h, date, text);
                        else
                            wxdate::StoreDate(h, date);
                        letters->clear();
                    }
                    e.Skip();
                });
            }
            return date;
        }
        case Kind::Tree: {
            auto* tree = new wxTreeCtrl(parent, wxID_ANY, r.GetPosition(), r.GetSize(), wxcodes::TreeStyle(w->style));
            tree->Bind(wxEVT_TREE_SEL_CHANGED, [this, h, tree](wxTreeEvent& e) {
                if (m_syncing)
                    return;
                auto* data = dynamic_cast<ItemData*>(tree->GetItemData(e.GetItem()));
                if (data) {
                    user::ClickTreeItem(h, HTREEITEM(data->item), false);
                    // A choice the program refused leaves its own item marked.
                    m_dirty.insert(reinterpret_cast<uintptr_t>(h));
                }
            });
            // An item the user opens or closes stays so: the model keeps it,
            // as it keeps the program's own openings.
            auto opened = [this, h, tree](bool open) {
                return [this, h, tree, open](wxTreeEvent& e) {
                    auto* data = dynamic_cast<ItemData*>(tree->GetItemData(e.GetItem()));
                    if (data && !m_syncing)
                        user::ExpandTreeItem(h, HTREEITEM(data->item), open);
                };
            };
            tree->Bind(wxEVT_TREE_ITEM_EXPANDED, opened(true));
            tree->Bind(wxEVT_TREE_ITEM_COLLAPSED, opened(false));
            tree->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this, h, tree](wxTreeEvent& e) {
                auto* data = dynamic_cast<ItemData*>(tree->GetItemData(e.GetItem()));
                if (data && !m_syncing) {
                    user::ClickTreeItem(h, HTREEITEM(data->item), true);
                    m_dirty.insert(reinterpret_cast<uintptr_t>(h));
                }
            });
            return tree;
        }
        case Kind::ListView: {
            auto* list = new wxListCtrl(parent, wxID_ANY, r.GetPosition(), r.GetSize(), wxcodes::ListViewStyle(w->style));
            list->Bind(wxEVT_LIST_ITEM_SELECTED, [this, h](wxListEvent& e) {
                if (!m_syncing)
                    user::ClickListView(h, int(e.GetIndex()));
            });
            return list;
        }
        case Kind::Grid: {
            auto* grid = new wxGrid(parent, wxID_ANY, r.GetPosition(), r.GetSize());
            grid->CreateGrid(0, 0);
            grid->SetRowLabelSize(0);
            grid->SetColLabelSize(0);
            // Tab crosses a row's cells; at the row's end it goes on to the
            // next control (Shift+Tab at its start to the one before), past
            // the grid's own windows for its fixed rows and columns.
            grid->Bind(wxEVT_GRID_TABBING, [grid](wxGridEvent& e) {
                const bool back = e.ShiftDown();
                const int col = grid->GetGridCursorCol();
                const bool atEnd = back ? col <= grid->GetNumberFrozenCols() : col >= grid->GetNumberCols() - 1;
                wxWindow* next = atEnd ? NextTakingKeys(grid, back) : nullptr;
                if (next)
                    next->SetFocus();
                else
                    e.Skip();
            });
            // A click tells the owner itself; the cursor's move it makes
            // (the grid's own, after it) is not told again.
            auto clicked = std::make_shared<std::pair<int, int>>(-1, -1);
            grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [h, grid, clicked](wxGridEvent& e) {
                *clicked = {e.GetRow(), e.GetCol()};
                grid->CallAfter([clicked] { *clicked = {-1, -1}; });
                user::ClickCell(h, e.GetRow(), e.GetCol());
                e.Skip();
            });
            // The keys that move the cursor (arrows, Home, End, Page Up and
            // Down, Tab, Return) choose as a click does; they stay off the
            // fixed cells.
            grid->Bind(wxEVT_GRID_SELECT_CELL, [this, h, clicked](wxGridEvent& e) {
                if (m_syncing || m_updating)
                    return;
                if (*clicked == std::make_pair(e.GetRow(), e.GetCol())) {
                    *clicked = {-1, -1};
                    return;
                }
                const std::string why = user::KeyToCell(h, e.GetRow(), e.GetCol());
                if (!why.empty())
                    e.Veto();
                m_dirty.insert(reinterpret_cast<uintptr_t>(h));
            });
            // The keys go back to the grid once a cell's editor closes (a
            // pick from a list cell's drop-down closes it): the dialog's
            // Return and Escape then reach the dialog's own handling.
            grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, [grid](wxGridEvent& e) {
                grid->CallAfter([grid] {
                    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(grid));
                    if (!grid->IsCellEditControlShown() && top && top->IsActive())
                        grid->GetGridWindow()->SetFocus();
                });
                e.Skip();
            });
            // A cell its owner keeps as it is opens no editor and takes no typing.
            grid->Bind(wxEVT_GRID_EDITOR_SHOWN, [h](wxGridEvent& e) {
                if (!user::BeginEditCell(h, e.GetRow(), e.GetCol()).empty())
                    e.Veto();
            });
            grid->Bind(wxEVT_GRID_CELL_CHANGED, [this, h, grid](wxGridEvent& e) {
                std::string value = grid->GetCellValue(e.GetRow(), e.GetCol()).utf8_string();
                std::string why = user::EndEditCell(h, e.GetRow(), e.GetCol(), value);
                if (!why.empty())
                    Log("wx: edit refused: " + why);
                m_dirty.insert(reinterpret_cast<uintptr_t>(h));
            });
            return grid;
        }
        case Kind::Sheet: {
            // The tabs are a notebook over the pages' area; its own buttons
            // sit on the panel below.
            auto* panel = new wxPanel(parent, wxID_ANY, r.GetPosition(), r.GetSize());
            AddNotebook(w, panel);
            return panel;
        }
        case Kind::Page:
        case Kind::View:
        case Kind::Generic:
        case Kind::Dialog:
            return new wxPanel(parent, wxID_ANY, r.GetPosition(), r.GetSize());
        default:
            return nullptr;  // tooltips, scroll bars, tool and status bars show otherwise
        }
    }

    // The tabs are a notebook over the pages' area; the sheet's own
    // buttons sit below it.
    void AddNotebook(Window* w, wxWindow* container)
    {
        HWND h = w->Handle();
        auto* notebook = new wxNotebook(container, wxID_ANY, wxPoint(0, 0), wxSize(w->rect.Width(), SheetPagesBottom(w)));
        if (auto* sheet = dynamic_cast<CPropertySheet*>(w->object))
            for (int i = 0; i < sheet->GetPageCount(); ++i)
                notebook->AddPage(new wxPanel(notebook, wxID_ANY), wxString::FromUTF8(sheet->GetPage(i)->Caption()));
        notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this, h](wxBookCtrlEvent& e) {
            if (m_syncing)
                return;
            e.Veto();
            user::ActivatePage(h, e.GetSelection());
            m_dirty.insert(reinterpret_cast<uintptr_t>(h));
        });
        m_notebooks[w->handle] = notebook;
    }

    static int SheetPagesBottom(Window* sheet)
    {
        int bottom = CPropertySheet::TabHeight();
        for (Window* c : sheet->children)
            if (c->kind == Kind::Page)
                bottom = std::max(bottom, int(c->rect.bottom));
        if (auto* object = dynamic_cast<CPropertySheet*>(sheet->object))
            for (int i = 0; i < object->GetPageCount(); ++i)
                if (const DialogResource* res = FindDialogResource(int(object->GetPage(i)->m_templateId)))
                    bottom = std::max(bottom, CPropertySheet::TabHeight() + DialogUnitsY(res->cy));
        return bottom;
    }

    // A page shows in its tab's panel, made with the sheet.
    void MakePage(Window* w)
    {
        auto nb = m_notebooks.find(w->parent->handle);
        auto* sheet = dynamic_cast<CPropertySheet*>(w->parent->object);
        if (nb == m_notebooks.end() || !sheet)
            return;
        for (int i = 0; i < sheet->GetPageCount() && size_t(i) < nb->second->GetPageCount(); ++i)
            if (sheet->GetPage(i)->GetSafeHwnd() == w->Handle()) {
                wxWindow* panel = nb->second->GetPage(size_t(i));
                // The wheel over the page's own face (and the group boxes
                // drawn on it) goes up to the dialog as from its controls.
                const HWND h = w->Handle();
                panel->Bind(wxEVT_MOUSEWHEEL, [h](wxMouseEvent& e) {
                    user::Wheel(h, wxcodes::WheelDelta(e.GetWheelRotation(), e.GetWheelDelta()));
                });
                m_widgets[w->handle] = panel;
                m_pages[w->handle] = w->parent->handle;
                m_dirty.insert(w->handle);
                m_dirty.insert(w->parent->handle);
            }
    }

    // The toolkit takes ids below 0x7FFF; commands run higher, so each gets
    // one of its own.
    int WxId(UINT command)
    {
        for (auto& [id, c] : m_commands)
            if (c == command)
                return id;
        int id = 1000 + int(m_commands.size());
        m_commands[id] = command;
        return id;
    }

    struct ItemData : wxTreeItemData {
        explicit ItemData(uintptr_t i) : item(i) {}
        uintptr_t item;
    };

    // What the toolkit's tree is built from: the items, their texts and
    // pictures, and the picture list; not ticks, openings or selection,
    // which change on the items in place.
    static std::string TreeShape(Window* w)
    {
        std::string shape = std::to_string(uintptr_t(w->imageLists[0])) + ' ' +
                            std::to_string(w->imageLists[0] ? w->imageLists[0]->GetImageCount() : 0) + ' ' +
                            std::to_string(w->style & TVS_CHECKBOXES) + '\n';
        std::function<void(const std::vector<uintptr_t>&)> add = [&](const std::vector<uintptr_t>& items) {
            shape += '(';
            for (uintptr_t i : items) {
                const TreeNode& n = w->tree[i];
                shape += std::to_string(i) + ' ' + std::to_string(n.image) + ' ' + std::to_string(n.selectedImage) +
                         ' ' + std::to_string(n.text.size()) + ':' + n.text;
                add(n.children);
            }
            shape += ')';
        };
        add(w->roots);
        return shape;
    }

    // The tree filled anew; the item shown first before stays first, if it
    // is still there.
    void FillTree(Window* w, wxTreeCtrl* tree)
    {
        m_syncing = true;
        uintptr_t top = 0;
        if (wxTreeItemId first = tree->GetCount() ? tree->GetFirstVisibleItem() : wxTreeItemId(); first.IsOk())
            if (auto* data = dynamic_cast<ItemData*>(tree->GetItemData(first)))
                top = data->item;
        wxTreeItemId keep;
        tree->DeleteAllItems();
        tree->AssignImageList(ImageListOf(w->imageLists[0]));
        const bool checks = (w->style & TVS_CHECKBOXES) != 0;
        if (checks && !tree->GetStateImageList())
            tree->AssignStateImageList(CheckBoxImages(tree));
        const int images = tree->GetImageList() ? tree->GetImageList()->GetImageCount() : 0;
        auto imageOf = [images](int i) { return i >= 0 && i < images ? i : -1; };
        wxTreeItemId root = tree->AddRoot("");
        std::function<void(wxTreeItemId, const std::vector<uintptr_t>&)> add = [&](wxTreeItemId at,
                                                                                  const std::vector<uintptr_t>& items) {
            for (uintptr_t i : items) {
                const TreeNode& n = w->tree[i];
                wxTreeItemId id = tree->AppendItem(at, wxString::FromUTF8(n.text), imageOf(n.image),
                                                   imageOf(n.selectedImage), new ItemData(i));
                if (checks)
                    tree->SetItemState(id, n.checked ? 1 : 0);
                add(id, n.children);
                // Expanded once its children are there: an empty item does not open.
                if (n.expanded && !n.children.empty())
                    tree->Expand(id);
                if (i == w->treeSelection)
                    tree->SelectItem(id);
                if (i == top)
                    keep = id;
            }
        };
        add(root, w->roots);
        LayOutRows(tree);
        if (keep.IsOk())
            tree->ScrollTo(keep);
        m_syncing = false;
    }

    // The toolkit's trees and lists lay out their rows and set their scroll
    // bars in their idle work, which this loop does not run: done at once
    // after a fill, or a long tree shows no bar and takes no wheel until a
    // click happens to lay it out.
    static void LayOutRows(wxWindow* widget)
    {
        widget->OnInternalIdle();
        for (wxWindow* child : widget->GetChildren())
            child->OnInternalIdle();
    }

    // Ticks, openings and the selection on the items already there.
    void ShowTreeState(Window* w, wxTreeCtrl* tree)
    {
        const bool checks = (w->style & TVS_CHECKBOXES) != 0;
        m_syncing = true;
        bool selected = false;
        std::function<void(wxTreeItemId)> show = [&](wxTreeItemId at) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId id = tree->GetFirstChild(at, cookie); id.IsOk(); id = tree->GetNextChild(at, cookie)) {
                auto* data = dynamic_cast<ItemData*>(tree->GetItemData(id));
                if (!data)
                    continue;
                const TreeNode& n = w->tree[data->item];
                if (checks && tree->GetItemState(id) != (n.checked ? 1 : 0))
                    tree->SetItemState(id, n.checked ? 1 : 0);
                show(id);
                if (n.expanded && !n.children.empty() && !tree->IsExpanded(id))
                    tree->Expand(id);
                else if (!n.expanded && tree->IsExpanded(id))
                    tree->Collapse(id);
                if (data->item == w->treeSelection) {
                    selected = true;
                    if (!tree->IsSelected(id))
                        tree->SelectItem(id);
                }
            }
        };
        if (tree->GetRootItem().IsOk())
            show(tree->GetRootItem());
        if (!selected && tree->GetSelection().IsOk())
            tree->UnselectAll();
        m_syncing = false;
    }

    // A frame's recent-file items: its menu, the place of the first, the files shown.
    struct RecentMenu {
        wxMenu* menu = nullptr;
        size_t position = 0;
        std::vector<std::string> shown;
    };

    // Brings the recent-file items up to the list: items are relabelled or
    // added, never taken away (a menu's item may be the one being chosen).
    void ShowRecent(RecentMenu& mru, const std::vector<std::string>& recent)
    {
        if (!mru.menu || recent == mru.shown)
            return;
        for (size_t i = 0; i < recent.size(); ++i) {
            const wxString label = wxString::Format("&%zu %s", i + 1, wxString::FromUTF8(recent[i]));
            wxMenuItem* item = mru.menu->FindItem(WxId(ID_FILE_MRU_FILE1 + UINT(i)));
            if (!item)
                item = mru.menu->Insert(mru.position + i, WxId(ID_FILE_MRU_FILE1 + UINT(i)), label);
            item->SetItemLabel(label);
            item->Enable(true);
        }
        mru.shown = recent;
    }

    void BuildMenu(wxFrame* frame, Window* w)
    {
        auto* f = dynamic_cast<CFrameWnd*>(w->object);
        if (!f || !f->Menu())
            return;
        const std::vector<std::string> recent = AfxGetApp() ? AfxGetApp()->RecentFiles() : std::vector<std::string>();
        auto* bar = new wxMenuBar;
        std::function<void(wxMenu*, const std::vector<MenuItem>&)> fill = [&](wxMenu* menu,
                                                                              const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                wxString label = wxString::FromUTF8(item.text);
                label.Replace("&", "&");
                if (item.text.empty())
                    menu->AppendSeparator();
                else if (item.command == ID_FILE_MRU_FILE1) {
                    // The recent files the application keeps, numbered; the
                    // item stays, disabled, while there is none.
                    RecentMenu& mru = m_recentMenus[w->handle];
                    mru.menu = menu;
                    mru.position = menu->GetMenuItemCount();
                    mru.shown.clear();
                    menu->Append(WxId(item.command), label)->Enable(false);
                    ShowRecent(mru, recent);
                } else if (!item.items.empty()) {
                    auto* sub = new wxMenu;
                    fill(sub, item.items);
                    menu->AppendSubMenu(sub, label);
                } else
                    menu->Append(WxId(item.command), label);
            }
        };
        for (const MenuItem& top : f->Menu()->items) {
            auto* menu = new wxMenu;
            fill(menu, top.items);
            bar->Append(menu, wxString::FromUTF8(top.text));
        }
        frame->SetMenuBar(bar);
        if (const AcceleratorResource* keys = f->Accelerators()) {
            std::vector<UINT> dropped;
            std::vector<wxAcceleratorEntry> entries =
                wxcodes::AcceleratorEntries(*keys, [this](UINT command) { return WxId(command); }, &dropped);
            for (UINT key : dropped)
                Log("wx: no key for the accelerator's virtual key " + std::to_string(key));
            frame->SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
        }
    }

    // A frame's tool bar is the frame's own, above its client area; null
    // when the window is no tool bar of a frame.
    wxToolBar* BuildToolBar(Window* w)
    {
        auto* bar = dynamic_cast<CToolBar*>(w->object);
        wxFrame* frame = w->parent ? dynamic_cast<wxFrame*>(Container(w->parent)) : nullptr;
        if (!bar || !frame)
            return nullptr;
        if (frame->GetToolBar())
            return frame->GetToolBar();
        wxToolBar* tools = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS);
        for (UINT command : bar->Commands()) {
            if (!command) {
                tools->AddSeparator();
                continue;
            }
            tools->AddTool(WxId(command), wxString::FromUTF8(bar->ButtonName(command)), wxNullBitmap,
                           wxString::FromUTF8(bar->ButtonTip(command)));
        }
        tools->Realize();
        return tools;
    }

    // The buttons on or off with their tips, and the focus on the one the
    // model shows it on.
    void UpdateTools(Window* w, wxToolBar* tools)
    {
        auto* bar = dynamic_cast<CToolBar*>(w->object);
        if (!bar)
            return;
        const std::vector<UINT>& commands = bar->Commands();
        for (UINT command : commands) {
            if (!command)
                continue;
            const int id = WxId(command);
            const bool on = bar->IsButtonEnabled(command);
            if (tools->GetToolEnabled(id) != on)
                tools->EnableTool(id, on);
            const wxString tip = wxString::FromUTF8(bar->ButtonTip(command));
            if (tools->GetToolShortHelp(id) != tip)
                tools->SetToolShortHelp(id, tip);
        }
        const int focus = w->toolFocus >= 0 && size_t(w->toolFocus) < commands.size()
                              ? tools->GetToolPos(WxId(commands[size_t(w->toolFocus)]))
                              : -1;
        if (!MarkToolFocus(tools, focus) && focus >= 0)
            Log("wx: the tool bar cannot show the focus");
    }

    // Brings a widget up to the model's state, sending nothing.
    void Update(Window* w, wxWindow* widget)
    {
        // A tool bar shows or hides with its window. Its frame keeps its
        // size on the screen: the bar's room goes to the frame's client
        // area (the model's frame and its view) or comes back from it, once
        // the toolkit has laid the frame out again.
        if (auto* tools = dynamic_cast<wxToolBar*>(widget)) {
            if (tools->IsShown() != w->visible) {
                auto* frame = dynamic_cast<wxFrame*>(tools->GetParent());
                if (frame && w->parent)
                    m_barToggled[w->parent->handle] = {frame->GetClientSize(), 0};
                tools->Show(w->visible);
                if (w->parent)
                    m_dirty.insert(w->parent->handle);
                if (frame)
                    frame->SendSizeEvent();
            }
            UpdateTools(w, tools);
            return;
        }
        if (auto nb = m_notebooks.find(w->handle); nb != m_notebooks.end()) {
            auto* sheet = dynamic_cast<CPropertySheet*>(w->object);
            int active = sheet ? sheet->GetActiveIndex() : -1;
            if (active >= 0 && size_t(active) < nb->second->GetPageCount() && nb->second->GetSelection() != active) {
                m_syncing = true;
                nb->second->ChangeSelection(size_t(active));
                m_syncing = false;
            }
        }
        if (m_pages.count(w->handle)) {
            widget->Enable(w->enabled);
            widget->Refresh();
            return;
        }
        if (w->parent && !StandsAlone(w)) {
            wxRect r(w->rect.left, w->rect.top, std::max(1, w->rect.Width()), std::max(1, w->rect.Height()));
            if (widget->GetRect() != r && w->kind != Kind::ComboBox)
                widget->SetSize(r);
        } else {
            // A top window keeps its place on the screen. Its own bars sit
            // outside the client area the model knows, as they do beside a
            // dialog's contents.
            if (auto* frame = dynamic_cast<wxFrame*>(widget); frame && w->kind == Kind::Frame) {
                if (!FrameAfterToolBar(w, frame))
                    return;
                FitFrameToScreen(w, frame);
            }
            wxSize client(w->rect.Width(), w->rect.Height());
            if (Scrollable(w)) {
                const int thickness = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, widget);
                client.x += w->scroll[SB_VERT].max > w->scroll[SB_VERT].min ? thickness : 0;
                client.y += w->scroll[SB_HORZ].max > w->scroll[SB_HORZ].min ? thickness : 0;
            }
            if (widget->GetClientSize() != client)
                widget->SetClientSize(client);
        }
        widget->Enable(w->enabled);
        if (widget->IsShown() != w->visible) {
            widget->Show(w->visible);
            if (w->visible && StandsAlone(w))
                FocusOnShow(widget);
        }
        wxString text = wxString::FromUTF8(w->text);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(widget)) {
            if (WithoutReturns(edit->GetValue().utf8_string()) != WithoutReturns(w->text)) {
                m_syncing = true;
                edit->ChangeValue(text);
                // A text set by the program shows from its first line, not
                // scrolled to its end where the caret would leave it.
                if (edit->IsMultiLine()) {
                    edit->SetInsertionPoint(0);
                    edit->ShowPosition(0);
                }
                m_syncing = false;
            }
            // A one-line box takes no more than its limit, typed or pasted.
            EditShown& shown = m_edits[w->handle];
            const int limit = w->limit > 0 ? w->limit : 30000;
            if (!edit->IsMultiLine() && shown.limit != limit) {
                edit->SetMaxLength(static_cast<unsigned long>(limit));
                shown.limit = limit;
            }
            if (shown.notes != w->noteCount) {
                shown.notes = w->noteCount;
                if (w->noteText.empty())
                    wxnote::Hide(edit);
                else
                    wxnote::Show(edit, w->noteTitle, w->noteText);
            }
            // A selection the program placed (a number box's rewritten 0,
            // so the digit typed next replaces it).
            if (w->selPlaced) {
                w->selPlaced = false;
                edit->SetSelection(w->selStart, w->selEnd);
            }
            // A read-only or disabled box looks it, on the dialog's face as
            // the system draws one, not white like a box that takes typing.
            const bool readOnly = (w->style & ES_READONLY) != 0;
            if (edit->IsEditable() == readOnly)
                edit->SetEditable(!readOnly);
            const bool face = readOnly || !w->enabled;
            if (edit->UseBgCol() != face) {
                edit->SetBackgroundColour(face ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : wxNullColour);
                edit->Refresh();
            }
        } else if (auto* box = dynamic_cast<wxCheckBox*>(widget)) {
            box->SetValue(w->check == BST_CHECKED);
            box->SetLabel(text);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(widget)) {
            radio->SetValue(w->check == BST_CHECKED);
        } else if (auto* list = dynamic_cast<wxListBox*>(widget)) {
            wxArrayString items;
            for (const ListItem& item : w->items)
                items.Add(wxString::FromUTF8(item.text));
            // An item renamed is written in its place: filling the list
            // anew would scroll it back to its top under the person.
            if (list->GetCount() == items.size()) {
                for (unsigned i = 0; i < items.size(); ++i)
                    if (list->GetString(i) != items[i])
                        list->SetString(i, items[i]);
            } else {
                const int top = list->GetTopItem();
                list->Set(items);
                if (top > 0 && unsigned(top) < items.size())
                    list->SetFirstItem(top);
            }
            if (list->GetSelection() != w->selection)
                list->SetSelection(w->selection);
        } else if (auto* choice = dynamic_cast<wxChoice*>(widget)) {
            wxArrayString items;
            for (const ListItem& item : w->items)
                items.Add(wxString::FromUTF8(item.text));
            if (choice->GetStrings() != items)
                choice->Set(items);
            choice->SetSelection(w->selection);
        } else if (auto* slider = dynamic_cast<wxSlider*>(widget)) {
            if (w->rangeMax > w->rangeMin)
                slider->SetRange(w->rangeMin, w->rangeMax);
            slider->SetValue(w->pos);
            // The tip that tells the value follows it however it moved (a
            // click on the track, a key, the program).
            std::string tip;
            if (TooltipText(w->Handle(), &tip) && slider->GetToolTipText() != wxString::FromUTF8(tip))
                slider->SetToolTip(wxString::FromUTF8(tip));
        } else if (auto* date = dynamic_cast<wxDatePickerCtrl*>(widget)) {
            const wxDateTime shown = wxcodes::Date(w->date);
            if (!w->dateNone && shown.IsValid() && (!date->GetValue().IsValid() || !date->GetValue().IsSameDate(shown)))
                date->SetValue(shown);
            if (EditShown& seen = m_edits[w->handle]; seen.notes != w->noteCount) {
                seen.notes = w->noteCount;
                if (w->noteText.empty())
                    wxnote::Hide(date);
                else
                    wxnote::Show(date, w->noteTitle, w->noteText);
            }
        } else if (auto* text2 = dynamic_cast<wxStaticText*>(widget)) {
            // A static's text wraps at word ends within its width, as the
            // layout expects of it, measured in the font it is drawn in: a
            // bold caption's lines are longer.
            ApplyFont(w, widget);
            const int width = w->rect.Width();
            Wrapped wrapped{w->text, width, text2->GetFont().GetNativeFontInfoDesc()};
            if (m_wrapped[w->handle] != wrapped) {
                text2->SetLabel(text);
                if (width > 0) {
                    text2->Wrap(width);
                    // A word longer than the line is cut at the static's
                    // edge, never drawn under the control beside it.
                    if (text2->GetSize().x > width)
                        text2->SetSize(width, text2->GetSize().y);
                }
                m_wrapped[w->handle] = wrapped;
            }
        } else if (auto* button = dynamic_cast<wxButton*>(widget)) {
            button->SetLabel(text);
        } else if (auto* tree = dynamic_cast<wxTreeCtrl*>(widget)) {
            // The rows' pitch follows the font: set before the first items,
            // it stays when the tree is filled again.
            ApplyFont(w, widget);
            // The same items keep the toolkit's tree: filled again, it
            // would lose where the user scrolled it and what they opened.
            std::string& shape = m_treeShapes[w->handle];
            if (std::string now = TreeShape(w); now != shape) {
                shape = std::move(now);
                FillTree(w, tree);
            } else {
                ShowTreeState(w, tree);
            }
        } else if (auto* listView = dynamic_cast<wxListCtrl*>(widget)) {
            // Icon views take the normal list, the others the small one.
            const bool icons = listView->HasFlag(wxLC_ICON);
            const int which = icons ? wxIMAGE_LIST_NORMAL : wxIMAGE_LIST_SMALL;
            CImageList* imageList = w->imageLists[icons ? 0 : 1];
            // Filled anew only when its items change: a click that changes
            // the selection alone keeps where the person scrolled it.
            std::string shape = std::to_string(uintptr_t(imageList)) + ' ' +
                                std::to_string(imageList ? imageList->GetImageCount() : 0) + '\n';
            for (const ListItem& item : w->items)
                shape += std::to_string(item.image) + ' ' + std::to_string(item.text.size()) + ':' + item.text;
            m_syncing = true;
            if (std::string& was = m_listShapes[w->handle]; was != shape) {
                was = std::move(shape);
                const long top = listView->GetItemCount() ? listView->GetTopItem() : 0;
                listView->DeleteAllItems();
                listView->AssignImageList(ImageListOf(imageList), which);
                wxImageList* images = listView->GetImageList(which);
                const int imageCount = images ? images->GetImageCount() : 0;
                for (size_t i = 0; i < w->items.size(); ++i) {
                    int image = w->items[i].image;
                    listView->InsertItem(long(i), wxString::FromUTF8(w->items[i].text),
                                         image >= 0 && image < imageCount ? image : -1);
                }
                LayOutRows(listView);
                if (top > 0 && top < listView->GetItemCount())
                    listView->EnsureVisible(top);
            }
            for (size_t i = 0; i < w->items.size() && long(i) < listView->GetItemCount(); ++i) {
                const bool selected = w->items[i].selected;
                if ((listView->GetItemState(long(i), wxLIST_STATE_SELECTED) != 0) != selected)
                    listView->SetItemState(long(i), selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
            }
            m_syncing = false;
        } else if (auto* grid = dynamic_cast<wxGrid*>(widget)) {
            UpdateGrid(w, grid);
        } else if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget)) {
            if (top->GetTitle() != text)
                top->SetTitle(text);
            // A file opened or saved under a new name changes the recent files.
            if (auto mru = m_recentMenus.find(w->handle); mru != m_recentMenus.end() && AfxGetApp())
                ShowRecent(mru->second, AfxGetApp()->RecentFiles());
        }
        if (Scrollable(w))
            UpdateScrollBars(w, widget);
        if (!dynamic_cast<wxStaticText*>(widget))
            ApplyFont(w, widget);
        if (w->kind == Kind::ComboBox && w->parent && !StandsAlone(w))
            PlaceClosedBox(w, widget);
        widget->Refresh();
    }

    // A drop-down combo's template gives the closed box and the list below
    // it: the box takes a line of its font, a frame and a little room
    // about the line, within the template's height.
    static void PlaceClosedBox(const Window* w, wxWindow* widget)
    {
        const int line = widget->GetTextExtent("Xg").y;
        const int height = std::max(1, std::min(w->rect.Height(), line + kClosedBoxFrame));
        const wxRect closed(w->rect.left, w->rect.top, std::max(1, w->rect.Width()), height);
        if (widget->GetRect() != closed)
            widget->SetSize(closed);
    }

    // The model's font for the widget. A static without a font of its own
    // has its dialog's, as the toolkit draws it, and is measured in it.
    static void ApplyFont(Window* w, wxWindow* widget)
    {
        const CFont* font = w->font;
        if (!font && w->kind == Kind::Static && w->parent)
            font = w->parent->font;
        if (font && !dynamic_cast<wxTopLevelWindow*>(widget)) {
            // A multi-line box sets its text again on a new font, leaving
            // the caret and the view at its end: both go back where they were.
            auto* edit = dynamic_cast<wxTextCtrl*>(widget);
            const bool multi = edit && edit->IsMultiLine();
            const long at = multi ? edit->GetInsertionPoint() : 0;
            if (widget->SetFont(FontOf(font->Log())) && multi) {
                edit->SetInsertionPoint(at);
                edit->ShowPosition(at);
            }
        }
        // A static's parent may choose its font's weight when asked for its
        // colours (a bold caption).
        if (w->kind == Kind::Static && w->ctlColor.asked && wxcodes::FontWeight(w->ctlColor.weight) == wxFONTWEIGHT_BOLD) {
            wxFont bold = widget->GetFont();
            bold.SetWeight(wxFONTWEIGHT_BOLD);
            widget->SetFont(bold);
        }
        // Its text colour too, when the parent chose one other than the
        // default black; the theme's own colour otherwise.
        if (w->kind == Kind::Static && w->ctlColor.asked) {
            const wxColour chosen = w->ctlColor.textColour != RGB(0, 0, 0) ? Colour(w->ctlColor.textColour) : wxColour();
            if (widget->GetForegroundColour() != chosen && (chosen.IsOk() || widget->UseForegroundColour()))
                widget->SetForegroundColour(chosen);
        }
    }

    void UpdateGrid(Window* w, wxGrid* grid)
    {
        auto* model = dynamic_cast<CGridCtrl*>(w->object);
        if (!model)
            return;
        // A cell's editor open on the screen stays the cell's until the
        // person ends the edit: replacing it under itself frees it while
        // the grid still works it. The grid catches up after the edit.
        if (grid->IsCellEditControlEnabled()) {
            m_later.insert(w->handle);
            return;
        }
        auto& editors = m_gridEditors[w->handle];
        int rows = model->GetRowCount(), cols = model->GetColumnCount();
        if (grid->GetNumberRows() != rows || grid->GetNumberCols() != cols)
            editors.clear();
        if (grid->GetNumberRows() != rows) {
            if (grid->GetNumberRows() > 0)
                grid->DeleteRows(0, grid->GetNumberRows());
            if (rows > 0)
                grid->AppendRows(rows);
        }
        if (grid->GetNumberCols() != cols) {
            if (grid->GetNumberCols() > 0)
                grid->DeleteCols(0, grid->GetNumberCols());
            if (cols > 0)
                grid->AppendCols(cols);
        }
        // The fixed rows and columns are the grid's labels: they stay in
        // sight as the rest scrolls.
        const int frozenRows = std::min(model->GetFixedRowCount(), rows);
        const int frozenCols = std::min(model->GetFixedColumnCount(), cols);
        if (grid->GetNumberFrozenRows() != frozenRows || grid->GetNumberFrozenCols() != frozenCols) {
            grid->FreezeTo(frozenRows, frozenCols);
            // The labels' windows hand the keys to the cells: Tab into the
            // grid lands on a cell, not on a label it cannot leave.
            for (wxWindow* frozen : {grid->GetFrozenCornerGridWindow(), grid->GetFrozenRowGridWindow(),
                                     grid->GetFrozenColGridWindow()})
                if (frozen)
                    frozen->Bind(wxEVT_SET_FOCUS, [grid](wxFocusEvent& e) {
                        e.Skip();
                        grid->CallAfter([grid] { grid->GetGridWindow()->SetFocus(); });
                    });
        }
        // The keys that reach the grid start on its first cell that holds a
        // value, not on a label.
        if ((grid->GetGridCursorRow() < frozenRows || grid->GetGridCursorCol() < frozenCols) &&
            rows > frozenRows && cols > frozenCols) {
            m_syncing = true;
            grid->SetGridCursor(frozenRows, frozenCols);
            m_syncing = false;
        }
        for (int c = 0; c < cols; ++c)
            grid->SetColSize(c, model->GetColumnWidth(c));
        for (int r = 0; r < rows; ++r)
            grid->SetRowSize(r, model->GetRowHeight(r));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                grid->SetCellValue(r, c, wxString::FromUTF8(model->GetItemText(r, c)));
                bool fixed = model->IsCellFixed(r, c);
                bool check = dynamic_cast<CGridCellCheck*>(model->GetCell(r, c)) != nullptr;
                grid->SetReadOnly(r, c, fixed || check || !model->IsEditable());
                COLORREF bk = model->GetItemBkColour(r, c);
                grid->SetCellBackgroundColour(r, c, bk != CLR_DEFAULT ? Colour(bk) : fixed ? wxColour(212, 208, 200)
                                                                                           : *wxWHITE);
                // A cell's editor is made anew only when its list changes.
                std::vector<std::string> options;
                if (auto* combo = dynamic_cast<CGridCellCombo*>(model->GetCell(r, c)))
                    options = combo->GetOptions();
                auto key = std::make_pair(r, c);
                auto known = editors.find(key);
                if (known == editors.end() || known->second != options) {
                    if (options.empty())
                        grid->SetCellEditor(r, c, nullptr);
                    else {
                        wxArrayString choices;
                        for (const std::string& o : options)
                            choices.Add(wxString::FromUTF8(o));
                        grid->SetCellEditor(r, c, new wxGridCellChoiceEditor(choices));
                    }
                    editors[key] = options;
                }
                if (check) {
                    grid->SetCellValue(r, c, static_cast<CGridCellCheck*>(model->GetCell(r, c))->GetCheck() ? "1" : "");
                    grid->SetCellRenderer(r, c, new wxGridCellBoolRenderer);
                    grid->SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
                    continue;
                }
                if (const LOGFONT* font = model->GetItemFont(r, c))
                    grid->SetCellFont(r, c, FontOf(*font));
                const CImageList* list = model->GetImageList();
                const Pixels* image = list ? list->Image(model->GetItemImage(r, c)) : nullptr;
                if (image)
                    grid->SetCellRenderer(r, c, new ImageCellRenderer(BitmapOf(*image)));
                else
                    grid->SetCellRenderer(r, c, nullptr);
            }
    }

    void Sync()
    {
        // New windows get widgets, each after its parent.
        std::vector<uintptr_t> created;
        created.swap(m_created);
        for (uintptr_t h : created)
            if (Window* w = FindWindow(reinterpret_cast<HWND>(h)))
                Make(w);
        std::set<uintptr_t> dirty;
        dirty.swap(m_dirty);
        // Grids left while a cell was being edited.
        for (auto it = m_later.begin(); it != m_later.end();) {
            auto widget = m_widgets.find(*it);
            auto* grid = widget == m_widgets.end() ? nullptr : dynamic_cast<wxGrid*>(widget->second);
            if (!grid)
                it = m_later.erase(it);
            else if (!grid->IsCellEditControlEnabled()) {
                dirty.insert(*it);
                it = m_later.erase(it);
            } else
                ++it;
        }
        for (uintptr_t h : dirty) {
            Window* w = FindWindow(reinterpret_cast<HWND>(h));
            auto it = m_widgets.find(h);
            if (w && it != m_widgets.end()) {
                m_updating = true;
                Update(w, it->second);
                m_updating = false;
            }
        }
        KeepDialogsOnScreen();
        KeepKeysInDialog();
    }

    // A control holding a dialog's keys that the model then disabled or hid
    // (a page whose fields wait for a record) leaves them with nothing:
    // Return and Escape would do nothing until a field is clicked. The keys
    // go to the dialog's first control that takes them.
    static void KeepKeysInDialog()
    {
        wxWindow* now = wxWindow::FindFocus();
        if (!now || (now->IsEnabled() && now->IsShownOnScreen()))
            return;
        wxWindow* top = wxGetTopLevelParent(now);
        if (!dynamic_cast<wxDialog*>(top))
            return;
        if (wxWindow* next = FirstTakingKeys(top))
            next->SetFocus();
    }

    std::map<int, UINT> m_commands;  // toolkit id -> command
    std::map<uintptr_t, wxWindow*> m_widgets;
    std::map<uintptr_t, wxNotebook*> m_notebooks;   // sheet -> its tabs
    std::map<uintptr_t, std::array<wxScrollBar*, 2>> m_bars;  // a window's own bars, made when first shown
    std::map<uintptr_t, uintptr_t> m_pages;         // page -> its sheet
    struct BarToggled {
        wxSize client;  // the frame's client area before
        int turns;      // of the loop since
    };
    std::map<uintptr_t, BarToggled> m_barToggled;  // frames whose tool bar showed or hid, not yet laid out
    std::vector<uintptr_t> m_created;
    std::set<uintptr_t> m_dirty;
    std::map<uintptr_t, RecentMenu> m_recentMenus;
    // What a static's text was last wrapped for: the text, the width and the font.
    struct Wrapped {
        std::string text;
        int width = 0;
        wxString font;
        bool operator!=(const Wrapped& o) const { return text != o.text || width != o.width || font != o.font; }
    };
    std::map<uintptr_t, Wrapped> m_wrapped;
    std::map<uintptr_t, std::string> m_treeShapes;  // a tree's items as last filled
    std::map<uintptr_t, std::string> m_listShapes;  // a list view's items as last filled
    std::map<uintptr_t, wxSize> m_layouts;  // a dialog's whole layout, as its template gives it
    std::map<uintptr_t, wxSize> m_frames;   // a dialog's frame as last fitted to the screen
    std::set<uintptr_t> m_later;  // grids to bring up to date once their cell edit ends
    // An edit box's limit and the count of its notes, as the toolkit shows them.
    struct EditShown {
        int limit = 0, notes = 0;
        // The selection as the box was left; `left` once it was.
        bool left = false;
        long from = 0, to = 0;
    };
    std::map<uintptr_t, EditShown> m_edits;
    std::map<uintptr_t, std::map<std::pair<int, int>, std::vector<std::string>>> m_gridEditors;  // cell -> its list
    bool m_syncing = false;
    bool m_updating = false;  // a widget is being brought up to the model
    int m_tabStrip = 0;       // measured on first asking
};

class LayerApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool g_wxStarted = false;

}  // namespace

Backend* CreateWxBackend(std::string* reason)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (reason)
            *reason = "DISPLAY is not set";
        return nullptr;
    }
    if (!g_wxStarted) {
        wxApp::SetInstance(new LayerApp);
        static int argc = 1;
        static char name[] = "plotforge";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv)) {
            if (reason)
                *reason = "the toolkit did not start";
            return nullptr;
        }
        wxTheApp->CallOnInit();
        // The toolkit's own checks are logged; they never stop the program
        // with a dialog.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
            Log("wx: check failed at " + file.utf8_string() + ":" + std::to_string(line) + ": " + cond.utf8_string() +
                " " + msg.utf8_string());
        });
        KeepLabelsUnselectedOnFocus();
        g_wxStarted = true;
    }
    Log("editor windows: wxWidgets on " + std::string(display));
    return new WxBackend;
}

void DestroyWxBackend(Backend* backend)
{
    delete backend;
    if (g_wxStarted) {
        wxTheApp->OnExit();
        wxEntryCleanup();
        g_wxStarted = false;
    }
}

}  // namespace mfc
