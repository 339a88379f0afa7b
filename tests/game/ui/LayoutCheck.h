// The layout check: every text the toolkit shows now, measured by its own
// text layout (not read from pixels), must lie inside its control's
// rectangle, on the screen, whole inside the clip of the panels around it,
// in front of the screen camera's near plane, in a font a person can read,
// and apart from the texts of other controls. A text shortened with "..."
// ends at a word, and the whole of it is in its control's tooltip; a text
// scrolled out of its panel's view has a scroll bar to bring it back.
//
//   auto faults = fakes::LayoutFaults(fakes::ShownTexts(), kExceptions);
//   EXPECT_TRUE(faults.empty()) << fakes::Joined(faults);
//
// A text under a window-level control in front of its own (a pop-up over a
// screen) is hidden by it and not compared. Nor may a text lie under another
// control's button face or picture (a glyph-only button over a title):
// containers and backgrounds (controls with shown children, pictures of a
// quarter of the screen or more) hold texts and cover none, nor does the
// face of the text's own control or of a control around it.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Matrix3x3.h"
#include "ZQBaseFont.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiBorder.h"
#include "gbuiButton.h"
#include "gbuiGlyph2D.h"
#include "gbuiPressButton.h"
#include "gbuiRectangle.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiString2D.h"

namespace fakes {

struct LayoutBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool Empty() const { return !(right > left) || !(bottom > top); }
    bool Contains(const LayoutBox& o, float slack) const
    {
        return o.left >= left - slack && o.right <= right + slack && o.top >= top - slack &&
               o.bottom <= bottom + slack;
    }
    // Overlapping by more than `slack` pixels both ways.
    bool Overlaps(const LayoutBox& o, float slack) const
    {
        return std::min(right, o.right) - std::max(left, o.left) > slack &&
               std::min(bottom, o.bottom) - std::max(top, o.top) > slack;
    }
    std::string Text() const
    {
        auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "[" + n(left) + "," + n(top) + " " + n(right) + "," + n(bottom) + "]";
    }
};

struct ShownText {
    const gbuiBasicControl* control = nullptr;
    std::string text;
    LayoutBox drawn;    // the text's extent on the screen, pixels
    LayoutBox seen;     // the part of it the panels around it let show
    LayoutBox box;      // its control's rectangle (empty: the control has none)
    bool cut = false;   // the panels around it clip part of it away
    float depth = 0.0f;   // its distance from the screen camera
    bool behind = false;  // nearer than the screen camera's near plane
    float lineHeight = 0.0f;  // pixels
    int root = 0;       // its window-level control, frontmost 0
    std::string whole;  // its control's tooltip
    bool shown = true;  // false: wholly scrolled out of its panel's view
    bool reachable = true;  // false: out of view with no scroll bar to reach it
};

// A control drawn in front as a button face or a picture (an icon).
struct ShownPicture {
    const gbuiBasicControl* control = nullptr;
    LayoutBox area;  // its rectangle on the screen, pixels
    int root = 0;
};

// An accepted finding: `kind` is "outside", "cut", "offscreen", "small",
// "behind", "overlap", "covered", "midword", "untold" or "unreachable"; a text matches `first` (and the other
// text of an overlap `second`): the whole text, or its start when the
// pattern ends in '*'.
struct LayoutException {
    const char* kind;
    const char* first;
    const char* second;
    const char* reason;
};

namespace layoutcheck {

// A text's box is its lines' full height; the font's last two rows of a
// line and its first and last column hold no ink, so a text may reach that
// far past its control. A wrapped text's width is its widest line's with
// the space it was broken at (the text layout measures before it trims),
// a space more than its ink.
constexpr float kLineSlack = 2.0f;
// The screen camera's near plane: what lies nearer is clipped away.
constexpr float kNearDepth = 1.0f;

inline float Width() { return gbuiScreenMetrics::Get()->width; }
inline float Height() { return gbuiScreenMetrics::Get()->height; }

inline std::string TextOf(const gbuiBasicControl& control)
{
    const gbuiString2D* drawable = control.GetTextDrawable();
    std::string out;
    if (drawable && drawable->m_pWideText) {
        for (const char16_t* c = drawable->m_pWideText; *c; ++c)
            out += *c < 0x80 ? static_cast<char>(*c) : '?';
        return out;
    }
    const char* text = control.GetText();
    return text ? text : "";
}

inline bool Blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The control's screen rectangle in pixels.
inline LayoutBox BoxOf(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    return {x + control.m_hotspot.left, y + control.m_hotspot.top, x + control.m_hotspot.right,
            y + control.m_hotspot.bottom};
}

// Whether the node hangs under the toolkit's root node, so it is drawn.
inline bool UnderRoot(const NiAVObject* node)
{
    const NiNode* root = gbuiLib::Get()->GetRootNode();
    for (const NiAVObject* n = node; n; n = n->GetParent())
        if (n == root)
            return true;
    return false;
}

inline bool InScrollingPanel(const gbuiBasicControl& control)
{
    for (const gbuiBasicControl* c = &control; c; c = c->GetParent())
        if (dynamic_cast<const gbuiAutoScrollPanel*>(c) || dynamic_cast<const gbuiUnclippedScrollablePanel*>(c))
            return true;
    return false;
}

// The nearest scrolling panel around the control, if any.
inline const gbuiAutoScrollPanel* ScrollingPanelOf(const gbuiBasicControl& control)
{
    for (const gbuiBasicControl* c = &control; c; c = c->GetParent())
        if (auto* panel = dynamic_cast<const gbuiAutoScrollPanel*>(c))
            return panel;
    return nullptr;
}

inline bool HasScrollBar(const gbuiAutoScrollPanel& panel)
{
    const gbuiAutoScrollbar* bar = panel.GetVerticalScrollbar();
    return bar && !(bar->m_state & (GBUI_STATE_HIDDEN | GBUI_STATE_OUT_OF_PLAY)) && !bar->IsHiddenInTree();
}

// Whether the panel shows a working vertical scroll bar, or is a column of
// a table (a panel beside it as high, from the same top) that has one.
inline bool CanScroll(const gbuiAutoScrollPanel& panel)
{
    if (HasScrollBar(panel))
        return true;
    const gbuiBasicControl* parent = panel.GetParent();
    if (!parent)
        return false;
    bool found = false;
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(parent->m_children);
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c && !found; c = list.Next()) {
        auto* column = dynamic_cast<const gbuiAutoScrollPanel*>(c);
        found = column && column != &panel && column->m_y == panel.m_y && column->m_h == panel.m_h &&
                HasScrollBar(*column);
    }
    list.PopCursor();
    return found;
}

// The control's own size on the screen (its hot spot when it has none).
inline LayoutBox SizeBoxOf(const gbuiBasicControl& control)
{
    if (!(control.m_w > 0.0f) || !(control.m_h > 0.0f))
        return BoxOf(control);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
    const float w = control.m_w * (scaled ? Width() : 1.0f), h = control.m_h * (scaled ? Height() : 1.0f);
    return {x, y, x + w, y + h};
}

inline void Collect(const gbuiBasicControl& control, int root, std::vector<ShownText>& out)
{
    if (control.m_state & GBUI_STATE_HIDDEN)
        return;
    // A tree's items are its children and its owned controls too.
    for (const ShownText& seen : out)
        if (seen.control == &control)
            return;
    const gbuiString2D* drawable = control.GetTextDrawable();
    const std::string text = TextOf(control);
    if (drawable && UnderRoot(drawable->GetNode()) && drawable->GetAlpha() > 0.05f &&
        !Blank(text) && !control.m_ancestoralClipRect.IsClippedAway()) {
        float w = 0.0f, h = 0.0f;
        drawable->GetExtent(w, h);
        float px = drawable->m_position.x, py = drawable->m_position.y;
        if (drawable->IsRelative()) {
            w *= Width();
            h *= Height();
            px = std::floor(px * Width() + 0.5f);
            py = std::floor(py * Height() + 0.5f);
        }
        // The lines' box from the drawable's anchor.
        float ax = 0.0f, ay = 0.0f;
        if (drawable->m_flags & gbuiDrawable::kRightAlign)
            ax = -w;
        else if (drawable->m_flags & GBUI_DRAW_CENTER_X)
            ax = -w / 2.0f;
        if (drawable->m_flags & GBUI_DRAW_CENTER_Y)
            ay = -h / 2.0f;
        // A line break at the end counts a line that draws nothing (the
        // credits keep each line's own): the ink ends a line higher.
        if (drawable->m_spFont) {
            float fx = 0.0f, fy = 0.0f;
            drawable->Scales(fx, fy);
            if (drawable->IsRelative())
                fy *= Height();
            const float line = float(drawable->m_spFont->GetLineHeight()) * fy;
            for (size_t end = text.size(); end > 0 && text[end - 1] == '\n' && h > line; --end)
                h -= line;
        }
        float x = 0.0f, y = 0.0f, z = 0.0f;
        control.GetScreenPosition(x, y, z);
        ShownText shown;
        shown.control = &control;
        shown.text = text;
        shown.root = root;
        shown.whole = control.GetToolTipText() ? control.GetToolTipText() : "";
        // A turned text (a caption set upright) turns about its anchor.
        const Matrix3x3& turn = drawable->GetNode()->GetRotate();
        shown.drawn = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const float cx : {ax, ax + w}) {
            for (const float cy : {ay, ay + h}) {
                const float tx = x + px + turn.m[0][0] * cx + turn.m[0][1] * cy;
                const float ty = y + py + turn.m[1][0] * cx + turn.m[1][1] * cy;
                shown.drawn.left = std::min(shown.drawn.left, tx);
                shown.drawn.right = std::max(shown.drawn.right, tx);
                shown.drawn.top = std::min(shown.drawn.top, ty);
                shown.drawn.bottom = std::max(shown.drawn.bottom, ty);
            }
        }
        shown.seen = shown.drawn;
        shown.box = SizeBoxOf(control);
        // The screen camera draws from its near plane at depth 1 on: a text
        // set nearer (its depth counted from the root's twice) is not drawn.
        shown.depth = drawable->GetNode()->GetWorldTranslate().z;
        shown.behind = shown.depth < kNearDepth;
        float sx = 0.0f, sy = 0.0f;
        drawable->Scales(sx, sy);
        if (drawable->IsRelative())
            sy *= Height();
        if (drawable->m_spFont)
            shown.lineHeight = float(drawable->m_spFont->GetLineHeight()) * sy;
        bool shownAtAll = w > 0.0f && h > 0.0f;
        const ScreenRect& clip = control.m_ancestoralClipRect;
        if (shownAtAll && !clip.IsZero()) {
            // The clip is in the control's own units, from its corner.
            const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
            const float ux = scaled ? Width() : 1.0f, uy = scaled ? Height() : 1.0f;
            const LayoutBox area{x + clip.left * ux, y + clip.top * uy, x + clip.right * ux, y + clip.bottom * uy};
            shownAtAll = area.Overlaps(shown.drawn, 0.5f);
            // A row half out of a scrolling panel's top or bottom is
            // scrolled there; cut on the side, it is cut.
            const bool acrossSide = shown.drawn.left < area.left - kLineSlack ||
                                    shown.drawn.right > area.right + kLineSlack;
            shown.cut = acrossSide || (!InScrollingPanel(control) && !area.Contains(shown.drawn, kLineSlack));
            // Scrolled partly out of view: a scroll bar must bring it back.
            const gbuiAutoScrollPanel* panel = ScrollingPanelOf(control);
            const bool pastView =
                shown.drawn.top < area.top - kLineSlack || shown.drawn.bottom > area.bottom + kLineSlack;
            if (panel && pastView && !CanScroll(*panel))
                shown.reachable = false;
        }
        // Wholly off the screen (a label of a place the camera is not on)
        // is not drawn.
        const LayoutBox screen{0.0f, 0.0f, Width(), Height()};
        if (shownAtAll && !clip.IsZero()) {
            const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
            const float ux = scaled ? Width() : 1.0f, uy = scaled ? Height() : 1.0f;
            shown.seen = {std::max(shown.drawn.left, x + clip.left * ux), std::max(shown.drawn.top, y + clip.top * uy),
                          std::min(shown.drawn.right, x + clip.right * ux),
                          std::min(shown.drawn.bottom, y + clip.bottom * uy)};
        }
        if (shownAtAll && screen.Overlaps(shown.drawn, 0.0f)) {
            out.push_back(shown);
        } else if (!clip.IsZero() && w > 0.0f && h > 0.0f) {
            // Scrolled out of view: a scroll bar must bring it back.
            const gbuiAutoScrollPanel* scrolling = ScrollingPanelOf(control);
            if (scrolling && !scrolling->IsHiddenInTree() && !CanScroll(*scrolling)) {
                shown.shown = false;
                shown.reachable = false;
                out.push_back(shown);
            }
        }
    }
    std::vector<const gbuiBasicControl*> children;
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(control.m_children);
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c; c = list.Next())
        children.push_back(c);
    list.PopCursor();
    std::vector<gbuiBasicControl*> owned;
    control.GetOwnedControls(owned);
    for (gbuiBasicControl* c : owned)
        if (std::find(children.begin(), children.end(), c) == children.end())
            children.push_back(c);
    for (const gbuiBasicControl* c : children)
        Collect(*c, root, out);
}

// Whether the drawable is drawn: under the root node and not see-through.
inline bool Drawn(const gbuiDrawable* drawable)
{
    return drawable && UnderRoot(drawable->GetNode()) && drawable->GetAlpha() > 0.05f;
}

inline bool HasShownChild(const gbuiBasicControl& control)
{
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(control.m_children);
    bool shown = false;
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c && !shown; c = list.Next())
        shown = !(c->m_state & GBUI_STATE_HIDDEN);
    list.PopCursor();
    return shown;
}

inline void CollectPictures(const gbuiBasicControl& control, int root, std::vector<ShownPicture>& out)
{
    if (control.m_state & GBUI_STATE_HIDDEN)
        return;
    for (const ShownPicture& seen : out)
        if (seen.control == &control)
            return;
    const bool button = dynamic_cast<const gbuiButton*>(&control) || dynamic_cast<const gbuiPressButton*>(&control);
    const bool face = Drawn(control.m_pRectangle.Get()) || Drawn(control.m_pBorder.Get());
    const bool picture = Drawn(control.m_pForegroundGlyph.Get()) || Drawn(control.m_pBackgroundGlyph.Get());
    if (((button && (face || picture)) || (picture && !HasShownChild(control))) &&
        !control.m_ancestoralClipRect.IsClippedAway()) {
        LayoutBox area = SizeBoxOf(control);
        // Only the part the panels around it let show (a row scrolled out
        // of its list is not drawn).
        const ScreenRect& clip = control.m_ancestoralClipRect;
        if (!clip.IsZero()) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            control.GetScreenPosition(x, y, z);
            const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
            const float ux = scaled ? Width() : 1.0f, uy = scaled ? Height() : 1.0f;
            area = {std::max(area.left, x + clip.left * ux), std::max(area.top, y + clip.top * uy),
                    std::min(area.right, x + clip.right * ux), std::min(area.bottom, y + clip.bottom * uy)};
        }
        const float screen = Width() * Height();
        const float size = (area.right - area.left) * (area.bottom - area.top);
        if (!area.Empty() && (button || size < screen / 4.0f))
            out.push_back({&control, area, root});
    }
    std::vector<const gbuiBasicControl*> children;
    auto& list = const_cast<gbuiList<gbuiBasicControl>&>(control.m_children);
    list.PushCursor();
    for (gbuiBasicControl* c = list.First(); c; c = list.Next())
        children.push_back(c);
    list.PopCursor();
    std::vector<gbuiBasicControl*> owned;
    control.GetOwnedControls(owned);
    for (gbuiBasicControl* c : owned)
        if (std::find(children.begin(), children.end(), c) == children.end())
            children.push_back(c);
    for (const gbuiBasicControl* c : children)
        CollectPictures(*c, root, out);
}

inline bool WordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '?';
}

// A shortened text ("...", the ellipsis, ending it or a line of it before
// lines kept whole) that ends inside a word ("mid"), or whose whole is not
// in its tooltip ("untold"); empty when neither.
inline const char* ShortenedFault(const std::string& text, const std::string& whole)
{
    std::string cut = text;
    if (cut.size() >= 3 && cut.compare(cut.size() - 3, 3, "...") == 0)
        cut.resize(cut.size() - 3);
    else if (const size_t line = cut.find("...\n"); line != std::string::npos)
        cut.resize(line);
    else
        return "";
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    if (whole.rfind(cut, 0) != 0 || whole.size() <= cut.size())
        return "untold";
    return !cut.empty() && WordCharacter(cut.back()) && WordCharacter(whole[cut.size()]) ? "midword" : "";
}

// Whether `outer` is the control or holds it.
inline bool Around(const gbuiBasicControl* outer, const gbuiBasicControl* control)
{
    // A free-standing control's parent is the marker, not a control.
    for (const gbuiBasicControl* c = control; gbuiBasicControl::IsRealParent(c); c = c->GetParent())
        if (c == outer)
            return true;
    return false;
}

// The text itself, or a text starting with what comes before a final '*'.
inline bool Matches(const std::string& text, const char* pattern)
{
    if (!pattern)
        return false;
    const std::string p = pattern;
    if (!p.empty() && p.back() == '*')
        return text.rfind(p.substr(0, p.size() - 1), 0) == 0;
    return text == p;
}

}  // namespace layoutcheck

// The texts of every shown window-level control, frontmost first.
inline std::vector<ShownText> ShownTexts()
{
    std::vector<ShownText> out;
    if (!gbuiLib::Exists())
        return out;
    auto& roots = gbuiLib::Get()->m_rootControls;
    roots.PushCursor();
    std::vector<const gbuiBasicControl*> order;
    for (gbuiBasicControl* c = roots.First(); c; c = roots.Next())
        order.push_back(c);
    roots.PopCursor();
    for (size_t i = 0; i < order.size(); ++i)
        layoutcheck::Collect(*order[i], static_cast<int>(i), out);
    return out;
}

// The button faces and pictures of every shown window-level control,
// frontmost first.
inline std::vector<ShownPicture> ShownPictures()
{
    std::vector<ShownPicture> out;
    if (!gbuiLib::Exists())
        return out;
    auto& roots = gbuiLib::Get()->m_rootControls;
    roots.PushCursor();
    std::vector<const gbuiBasicControl*> order;
    for (gbuiBasicControl* c = roots.First(); c; c = roots.Next())
        order.push_back(c);
    roots.PopCursor();
    for (size_t i = 0; i < order.size(); ++i)
        layoutcheck::CollectPictures(*order[i], static_cast<int>(i), out);
    return out;
}

// The window-level controls' rectangles, frontmost first.
inline std::vector<LayoutBox> RootBoxes()
{
    std::vector<LayoutBox> out;
    if (!gbuiLib::Exists())
        return out;
    auto& roots = gbuiLib::Get()->m_rootControls;
    roots.PushCursor();
    for (gbuiBasicControl* c = roots.First(); c; c = roots.Next())
        out.push_back(layoutcheck::BoxOf(*c));
    roots.PopCursor();
    return out;
}

// Text smaller than this many pixels a line is not read at a glance (the
// organisation screen's box names at 640 x 480 have 9.5).
constexpr float kSmallestLine = 9.0f;

// What the check finds in the texts, each as a line naming the texts.
inline std::vector<std::string> LayoutFaults(const std::vector<ShownText>& texts,
                                             const std::vector<LayoutException>& exceptions,
                                             const std::vector<LayoutBox>& roots = RootBoxes(),
                                             const std::vector<ShownPicture>& pictures = ShownPictures())
{
    using layoutcheck::Matches;
    std::vector<std::string> faults;
    auto excused = [&](const char* kind, const std::string& a, const std::string& b) {
        for (const LayoutException& e : exceptions) {
            if (std::string(e.kind) != kind)
                continue;
            if (Matches(a, e.first) && (!e.second || Matches(b, e.second)))
                return true;
            if (e.second && Matches(b, e.first) && Matches(a, e.second))
                return true;
        }
        return false;
    };
    const LayoutBox screen{0.0f, 0.0f, layoutcheck::Width(), layoutcheck::Height()};
    auto report = [&](const char* kind, const ShownText& t, const std::string& more) {
        if (!excused(kind, t.text, ""))
            faults.push_back(std::string(kind) + ": \"" + t.text + "\" #" + std::to_string(t.control->GetId()) + " " +
                             t.drawn.Text() + more);
    };
    std::vector<ShownText> seen;
    for (const ShownText& t : texts) {
        if (!t.reachable)
            report("unreachable", t, " past its panel's view, which has no scroll bar");
        if (t.shown)
            seen.push_back(t);
    }
    for (const ShownText& t : seen) {
        if (const char* kind = layoutcheck::ShortenedFault(t.text, t.whole); *kind)
            report(kind, t, " whole: \"" + t.whole + "\"");
    }
    for (const ShownText& t : seen) {
        if (!screen.Contains(t.drawn, 1.0f))
            report("offscreen", t, "");
        else if (t.cut)
            report("cut", t, "");
        if (!t.box.Empty() && !t.box.Contains(t.drawn, layoutcheck::kLineSlack))
            report("outside", t, " in " + t.box.Text());
        if (t.lineHeight > 0.0f && t.lineHeight < kSmallestLine)
            report("small", t, " line " + std::to_string(t.lineHeight));
        if (t.behind)
            report("behind", t, " at depth " + std::to_string(t.depth));
    }
    // A text behind a window-level control in front of its own is covered.
    auto covered = [&](const ShownText& t) {
        for (int r = 0; r < t.root && r < static_cast<int>(roots.size()); ++r)
            if (roots[static_cast<size_t>(r)].Overlaps(t.drawn, 0.5f))
                return true;
        return false;
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const ShownText& a = seen[i];
            const ShownText& b = seen[j];
            if (a.control == b.control || !a.seen.Overlaps(b.seen, 1.0f))
                continue;
            if (a.root != b.root && (covered(a) || covered(b)))
                continue;
            if (excused("overlap", a.text, b.text))
                continue;
            faults.push_back("overlap: \"" + a.text + "\" " + a.drawn.Text() + " and \"" + b.text + "\" " +
                             b.drawn.Text());
        }
    }
    // A text under another control's button face or picture.
    auto hidden = [&](int front, const LayoutBox& box) {
        for (int r = 0; r < front && r < static_cast<int>(roots.size()); ++r)
            if (roots[static_cast<size_t>(r)].Overlaps(box, 0.5f))
                return true;
        return false;
    };
    for (const ShownText& t : seen) {
        for (const ShownPicture& p : pictures) {
            // The line's last rows hold no ink: a face may reach into them.
            if (layoutcheck::Around(p.control, t.control) || !p.area.Overlaps(t.seen, layoutcheck::kLineSlack))
                continue;
            if (p.root != t.root && (hidden(t.root, t.seen) || hidden(p.root, p.area)))
                continue;
            if (excused("covered", t.text, ""))
                continue;
            faults.push_back("covered: \"" + t.text + "\" #" + std::to_string(t.control->GetId()) + " " +
                             t.drawn.Text() + " under #" + std::to_string(p.control->GetId()) + " " + p.area.Text());
        }
    }
    return faults;
}

// How far a button's label may stand from its control's middle, pixels.
constexpr float kCentreSlack = 3.0f;

// The labels named `labels` that stand away from the middle of their
// control either way, each as a line naming the label.
inline std::vector<std::string> OffCentreLabels(const std::vector<ShownText>& texts,
                                                const std::vector<std::string>& labels)
{
    std::vector<std::string> faults;
    for (const ShownText& t : texts) {
        if (std::find(labels.begin(), labels.end(), t.text) == labels.end() || t.box.Empty())
            continue;
        const float dx = (t.drawn.left + t.drawn.right - t.box.left - t.box.right) / 2.0f;
        const float dy = (t.drawn.top + t.drawn.bottom - t.box.top - t.box.bottom) / 2.0f;
        if (std::fabs(dx) > kCentreSlack || std::fabs(dy) > kCentreSlack)
            faults.push_back("offcentre: \"" + t.text + "\" #" + std::to_string(t.control->GetId()) + " " +
                             t.drawn.Text() + " in " + t.box.Text());
    }
    return faults;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

}  // namespace fakes
