// Top windows on the desktop: the work area, the frame a window manager
// puts about a window, and a dialog's model fitted to the room left.
#include "platform/mfc/MfcWxScreen.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

#include <algorithm>

#include "platform/mfc/MfcState.h"

namespace mfc::wxscreen {

wxRect WorkArea(const wxWindow* window)
{
    // No window, or one that stands on no monitor, gets the first display.
    const int at = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(at == wxNOT_FOUND ? 0u : unsigned(at)).GetClientArea();
}

bool FrameRect(wxTopLevelWindow* window, wxRect* frame)
{
    if (!window)
        return false;
#ifdef __WXGTK3__
    // The toolkit learns the frame's extents only after the window has been
    // framed, and guesses before; the server's own word is asked instead.
    struct Rectangle {
        // The toolkit writes through a pointer to this struct, so the fields must keep the order
        // and types of its own rectangle.
        int x, y, width, height;
    };
    using WindowOf = void* (*)(void*);
    using FrameExtents = void (*)(void*, Rectangle*);
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto extents = reinterpret_cast<FrameExtents>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    if (void* gdk = windowOf && extents && window->GetHandle() && window->IsShownOnScreen()
                        ? windowOf(window->GetHandle())
                        : nullptr) {
        Rectangle r{0, 0, 0, 0};
        extents(gdk, &r);
        // An empty answer falls through to the toolkit's own rectangle below.
        if (r.width > 0 && r.height > 0) {
            *frame = wxRect(r.x, r.y, r.width, r.height);
            return true;
        }
    }
#endif
    *frame = window->GetScreenRect();
    return frame->width > 0 && frame->height > 0;
}

// The window must not be null, as its client size is read before FrameRect tests it. A frame of
// 806 by 630 about a client of 800 by 600 gives 6 by 30; a frame smaller than the client is
// dropped for the window's own size.
wxSize FrameSize(wxTopLevelWindow* window)
{
    wxRect frame;
    const wxSize client = window->GetClientSize();
    if (FrameRect(window, &frame) && frame.width >= client.x && frame.height >= client.y)
        return frame.GetSize() - client;
    return window->GetSize() - client;
}

wxSize ClientWithBars(const Window* w, int bar)
{
    wxSize client(w->rect.Width(), w->rect.Height());
    // The vertical bar takes width and the horizontal one height, each only when its scroll range
    // is not empty.
    client.x += w->scroll[SB_VERT].max > w->scroll[SB_VERT].min ? bar : 0;
    client.y += w->scroll[SB_HORZ].max > w->scroll[SB_HORZ].min ? bar : 0;
    return client;
}

// With a layout of 400 by 600, a room of 410 by 300 and bars of 16, the first try sets 400 by 300.
// If a vertical bar then shows, the width drops to 394; if that brings the horizontal bar, the
// height drops to 284. Four tries at most, so bars that come and go cannot loop forever.
bool FitModelToRoom(Window* w, wxSize layout, wxSize room, int bar)
{
    const HWND h = w->Handle();
    // Looked up by handle on each try, because the resize below runs the window's handlers, which
    // may destroy it.
    for (int tries = 0; tries < 4 && (w = FindWindow(h)) != nullptr; ++tries) {
        const wxSize bars = ClientWithBars(w, bar) - wxSize(w->rect.Width(), w->rect.Height());
        // At least 1, even when the bars take up the whole room.
        const int width = std::max(1, std::min(layout.x, room.x - bars.x));
        const int height = std::max(1, std::min(layout.y, room.y - bars.y));
        if (width == w->rect.Width() && height == w->rect.Height())
            break;
        CWnd* object = w->object;
        if (!object)
            break;
        object->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    w = FindWindow(h);
    return w && w->rect.Width() >= layout.x && w->rect.Height() >= layout.y;
}

}  // namespace mfc::wxscreen
