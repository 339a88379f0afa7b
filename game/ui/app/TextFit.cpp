/*
 * Fits texts to the room a control has, by cutting them at a word or by drawing them smaller, and
 * shows the whole of a cut text in a tooltip. CutAtWord does the cutting with any test of fit;
 * CutToWidth gives it TextFitsWidth, and the list and tree helpers build on that. The tooltip
 * doubles as storage: WholeText reads the full text back from it, which lets FitTreeItems start
 * from the whole name each time it runs. Measuring needs the control's text drawable, and a
 * control without one counts as fitting.
 */
#include "TextFit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ScreenPart.h"
#include "TooltipLayer.h"
#include "gbuiEvent.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiStatic.h"
#include "gbuiBasicControl.h"
#include "gbuiDrawable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

namespace {
constexpr const char* kEllipsis = "...";

// The text, or a line of it, ends with the ellipsis.
bool EndsCut(const std::string& text)
{
    return (text.size() >= 3 && text.compare(text.size() - 3, 3, kEllipsis) == 0) ||
           text.find(std::string(kEllipsis) + '\n') != std::string::npos;
}
}  // namespace

bool CutAtWord(gbuiBasicControl& control, const std::string& whole, const std::function<bool()>& fits, bool tooltip)
{
    control.SetText(whole.c_str());
    // An old tooltip is cleared first, since a text that now fits must not keep the whole of an
    // earlier one.
    if (tooltip)
        control.m_toolTipText = "";
    if (fits())
        return false;
    // Ends of words, each the index just after the word: "Tax rate, low" gives 3 and 9. The last
    // word has no entry, because the whole text has already failed.
    std::vector<size_t> ends;
    for (size_t i = 1; i < whole.size(); ++i) {
        if ((whole[i] == ' ' || whole[i] == '\n') && whole[i - 1] != ' ' && whole[i - 1] != '\n')
            ends.push_back(i);
    }
    auto shortened = [&](size_t words) {
        // Two words of that example give "Tax rate,", which loses its comma and becomes "Tax
        // rate..."; no words give "..." alone.
        std::string text = words > 0 ? whole.substr(0, ends[words - 1]) : std::string();
        while (!text.empty() && (text.back() == ',' || text.back() == ';' || text.back() == ':' || text.back() == '-' ||
                                 text.back() == ' '))
            text.pop_back();
        return text + kEllipsis;
    };
    // From the most words down: a wrapped text is not narrower for fewer
    // words (a word with the ellipsis may not fit a line that the word and
    // a space fit).
    size_t low = ends.size();
    while (low > 0) {
        control.SetText(shortened(low).c_str());
        if (fits())
            break;
        --low;
    }
    control.SetText(shortened(low).c_str());
    if (tooltip)
        control.m_toolTipText = whole.c_str();
    return true;
}

bool TextFitsWidth(const gbuiBasicControl& control) { return TextFitsWidth(control, control.m_w); }

bool TextFitsWidth(const gbuiBasicControl& control, float width)
{
    const NiPointer<gbuiString2D> text = control.GetTextDrawable();
    if (!text)
        return true;
    float w = 0.0f, h = 0.0f;
    control.GetTextExtent(w, h);
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    // The width in the text's units, as far as the panels around the
    // control let it show (a tree's item runs under the tree's edge).
    float room = width;
    const ScreenRect& clip = control.m_ancestoralClipRect;
    // The clip's right edge is taken as a distance from the control's left; a control clipped away
    // entirely keeps its full width.
    if (!clip.IsZero() && !clip.IsClippedAway())
        room = std::min(room, clip.right);
    // A scaled control's width is a fraction of the screen: 0.25 on a screen 1024 wide gives 256
    // for a text in pixels. A text offset of 6 then leaves 250.
    if ((control.m_flags & GBUI_CTRL_SCALED) && !text->IsRelative())
        room *= metrics->width;
    else if (!(control.m_flags & GBUI_CTRL_SCALED) && text->IsRelative())
        room /= metrics->width;
    if (!(text->m_flags & (GBUI_DRAW_CENTER_X | gbuiDrawable::kRightAlign)))
        room -= std::max(text->m_position.x, 0.0f);
    return w <= room;
}

bool CutToWidth(gbuiBasicControl& control, const std::string& whole)
{
    return CutAtWord(control, whole, [&] { return TextFitsWidth(control); });
}

bool AddCutString(gbuiScrollableListOfStrings& list, const std::string& text)
{
    list.AddString(text.c_str());
    gbuiStatic* row = list.GetItem(list.GetStringCount() - 1);
    return row && CutToWidth(*row, text);
}

std::string WholeText(const gbuiBasicControl& control)
{
    const char* text = control.GetText();
    const std::string shown = text ? text : "";
    const char* tip = control.GetToolTipText();
    if (EndsCut(shown) && tip && *tip)
        return tip;
    return shown;
}

bool ShowRowTooltip(const gbuiEvent& event, const gbuiScrollableListOfStrings* only)
{
    const int32_t code = event.m_code;
    if (code != GamePane::kHoverBegin && code != GamePane::kHoverMove && code != GamePane::kHoverEnd)
        return false;
    // A scrolling list, or (without `only`) a plain list standing alone.
    gbuiScrollableListOfStrings* found = nullptr;
    gbuiSimpleListOfStrings* plain = nullptr;
    // The walk goes up from the event's control, stopping at a scrolling list; the nearest plain
    // list is kept in case there is none.
    for (gbuiBasicControl* c = event.m_pControl; gbuiBasicControl::IsRealParent(c) && !found; c = c->GetParent()) {
        found = dynamic_cast<gbuiScrollableListOfStrings*>(c);
        if (!plain)
            plain = dynamic_cast<gbuiSimpleListOfStrings*>(c);
    }
    // Groups as found ? (only && found != only) : (only || !plain): a scrolling list must match a
    // given `only`, and a plain list counts just when none is given.
    if (found ? only && found != only : only || !plain)
        return false;
    TooltipLayer* tips = GetPaneTooltipLayer();
    if (!tips)
        return true;
    if (code == GamePane::kHoverEnd) {
        tips->EndHover(event.m_pControl);
        return true;
    }
    const float x = event.m_position[0], y = event.m_position[1];
    const gbuiBasicControl& list = found ? static_cast<gbuiBasicControl&>(*found) : *plain;
    const gbuiStatic* row = found ? found->GetItemAt(x, y) : plain->GetItemAt(x, y);
    const char* text = row && row->GetToolTipText() && *row->GetToolTipText() ? row->GetToolTipText()
                                                                                : list.GetToolTipText();
    // Onto another row: its own text after the wait.
    const std::string wanted = text ? text : "";
    const gbuiBasicControl* tip = tips->GetTooltipControl();
    const std::string shown = tip && tip->GetText() ? tip->GetText() : "";
    // Hiding empties the tooltip's text, so a move after that counts as a new row and sets the
    // text again.
    if (code == GamePane::kHoverBegin || wanted != shown)
        tips->ShowTooltip(event.m_position[0], event.m_position[1], wanted.c_str());
    else
        tips->SetPosition(event.m_position[0], event.m_position[1]);
    return true;
}

void FitTextToWidth(gbuiBasicControl* control, float smallest)
{
    const NiPointer<gbuiString2D> text = control ? control->GetTextDrawable() : nullptr;
    if (!text)
        return;
    float w = 0.0f, h = 0.0f;
    control->GetTextExtent(w, h);
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    // The control's width in the text's units.
    float room = control->m_w;
    if ((control->m_flags & GBUI_CTRL_SCALED) && !text->IsRelative())
        room *= metrics->width;
    else if (!(control->m_flags & GBUI_CTRL_SCALED) && text->IsRelative())
        room /= metrics->width;
    if (!(text->m_flags & (GBUI_DRAW_CENTER_X | gbuiDrawable::kRightAlign)))
        room -= 2.0f * std::max(text->m_position.x, 0.0f);
    if (!(w > room) || !(room > 0.0f))
        return;
    // With a text 200 wide, room for 150 and `smallest` 0.8, the factor is 0.8 and not 0.75, so
    // the text, then 160, still overhangs.
    const float shrink = std::max(room / w, smallest);
    // The factor multiplies the present scale, so repeated calls can shrink the text further.
    control->SetTextScale(text->m_scaleX * shrink, text->m_scaleY * shrink);
}

void ShrinkToWidth(gbuiBasicControl& control, float smallest)
{
    // Starting from the style's scale lets a shorter text grow back.
    if (control.m_style)
        control.SetTextScale(control.m_style->m_scaleX, control.m_style->m_scaleY);
    FitTextToWidth(&control, smallest);
}

void FitTreeItems(gbuiSimpleTreeControl& tree)
{
    tree.ForEachItem([](gbuiTreeItem* item) {
        for (const gbuiTreeItem* up = item->m_parentTreeItem; up; up = up->m_parentTreeItem) {
            if (up->IsCollapsed())
                return;
        }
        // A copy, because the cut clears the tooltip this may have come from.
        const std::string whole = WholeText(*item);
        if (whole.empty() || !CutToWidth(*item, whole))
            return;
        for (int32_t code : {int32_t{GamePane::kHoverBegin}, int32_t{GamePane::kHoverMove}, int32_t{GamePane::kHoverEnd}})
            item->EnableEvent(code);
    });
}
