// The note an edit box shows beside itself on the wx back end: a small
// window that takes neither the keys nor the pointer, so what is typed
// after it still goes into the box and a click lands on what lies under
// it. It goes after a while, or when the box shows another.
#pragma once

#include <string>

class wxWindow;

namespace mfc::wxnote {

// Shows `title` and `text` under `box` (over it when the screen ends
// below), in place of the note the box showed before.
void Show(wxWindow* box, const std::string& title, const std::string& text);

// Takes the box's note away, if it shows one.
void Hide(wxWindow* box);

}  // namespace mfc::wxnote
