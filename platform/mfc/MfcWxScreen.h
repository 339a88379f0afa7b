// A top window of the wx back end on the desktop: the work area it may
// take, the frame a window manager puts about it, and a dialog's size fitted
// to both, kept as the person resizes or maximises it.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;
class wxTopLevelWindow;

namespace mfc {

struct Window;

namespace wxscreen {

// The desktop's free area (less panels) on the monitor where the window stands.
wxRect WorkArea(const wxWindow* window);

// The frame about the window on the screen (title bar and borders
// included): the window manager's word once it has framed the window, else
// the toolkit's guess about the window's place. False when neither is had.
bool FrameRect(wxTopLevelWindow* window, wxRect* frame);

// What the frame adds to the window's client area, across and down.
wxSize FrameSize(wxTopLevelWindow* window);

// A dialog's model window sized to show as much of its `layout` as `room`
// (a client area) holds with the bars it then needs beside it. The model's
// WM_SIZE sets its scroll ranges, which tell the bars; the size is tried
// again while they change. True when the model shows the whole layout.
bool FitModelToRoom(Window* w, wxSize layout, wxSize room, int bar);

// The client area the model's window and its shown bars take.
wxSize ClientWithBars(const Window* w, int bar);

}  // namespace wxscreen
}  // namespace mfc
