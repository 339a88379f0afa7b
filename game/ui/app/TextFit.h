// Texts fitted to the room their layout gives: cut after the last whole word
// that fits, with "...", the whole kept in the control's tooltip; and the
// whole of such a text read back.
#pragma once

#include <functional>
#include <string>

class gbuiBasicControl;
class gbuiScrollableListOfStrings;

// Sets `whole` as the control's text; when `fits` then says no, as many
// whole words as fit followed by "..." (a comma, semicolon or colon before
// it dropped), and, with `tooltip`, the whole as the control's tooltip.
// True when the text was cut.
bool CutAtWord(gbuiBasicControl& control, const std::string& whole, const std::function<bool()>& fits,
               bool tooltip = true);

// Whether the control's text, from its offset, ends inside the control's
// width.
bool TextFitsWidth(const gbuiBasicControl& control);
// The same for a text drawn in `width` of its control's units from the
// control's left (a control whose drawn rectangle is wider than its box).
bool TextFitsWidth(const gbuiBasicControl& control, float width);

// The control's text set to `whole`, cut at a word to its width.
bool CutToWidth(gbuiBasicControl& control, const std::string& whole);

// The text added as the list's last row, cut at a word to the row's width
// (the whole in its tooltip, and the list's string kept whole). True when
// it was cut.
bool AddCutString(gbuiScrollableListOfStrings& list, const std::string& text);

// The whole of the text the control shows: its tooltip when the text was
// cut, else the text.
std::string WholeText(const gbuiBasicControl& control);

// A caption wider than its control (less its inset both sides) written a
// size smaller, down to `smallest` of its size.
void FitTextToWidth(gbuiBasicControl* control, float smallest);
// The same from the size its style gives (a text that changes).
void ShrinkToWidth(gbuiBasicControl& control, float smallest);

class gbuiEvent;
class gbuiSimpleTreeControl;

// Every shown item of the tree cut at a word to the room the tree shows of
// it (an item stands indented by its depth), the whole in its tooltip, and
// shown whole again where it fits; run once the items are laid out.
void FitTreeItems(gbuiSimpleTreeControl& tree);

// On the hover events (18, 19, 20) of a list of strings (its rows' and its
// own), the tooltip of the row under the pointer, else the list's own (a
// name cut to its row shows whole); true when the event was one of them.
// With `only`, that list's alone; without, a plain list's too.
bool ShowRowTooltip(const gbuiEvent& event, const gbuiScrollableListOfStrings* only = nullptr);
