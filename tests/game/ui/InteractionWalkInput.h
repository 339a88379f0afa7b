// The interaction walk's checks of where a click lands and what the keys and
// the wheel do after it, over the control tree as the walk finds it:
//   - in a scrolling list whose rows can be clicked in more than one place
//     (a portrait, a name, a member line), every place of a row, and every
//     line of its text, chooses what a click in the row's middle chooses;
//   - after a click on a check box, Space sets it back; after a click on a
//     bar's or slider's thumb, Home or End moves it;
//     after a click on a list's or tree's row, Down chooses the next row and
//     End the last; after a click in a text box, a typed character is in it;
//   - the wheel reaches the control under the pointer that takes it, when
//     another control holds the focus;
//   - Tab goes round the front window's controls that take keys, each
//     shown, back to where it began, and Shift+Tab goes round the other way.
//
//   fakes::InteractionWalk walk(game, kExceptions);
//   fakes::InputWalk input(walk);  // its checks run in every walk.Check
//
// Its findings go with the walk's, under the kinds "place", "keys", "wheel"
// and "tab".
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "InteractionWalk.h"
#include "LayoutCheck.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiCheckbox.h"
#include "gbuiComboBox.h"
#include "gbuiEvent.h"
#include "gbuiLib.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiSlider.h"
#include "gbuiTreeItem.h"
#include "platform/win32/Keyboard.h"

namespace fakes {

// Its constructor hangs all the checks on the walk, and from then on the walk drives them. A check
// first gathers the controls it wants as raw pointers, then sends real clicks, keys or wheel turns
// through m_walk and compares the state before and after. Since any input may close a window, a
// gathered pointer is looked up again with StillShown before a control's turn begins. A control
// that can't be reached, or whose click does not do the expected first step, is passed over
// without a finding.
class InputWalk {
public:
    explicit InputWalk(InteractionWalk& walk) : m_walk(walk)
    {
        // The lambda keeps this object's address, so the object must live and stay in place for as
        // long as the walk may run its checks. A copy would not be registered; the walk would go
        // on calling the first one.
        walk.AddCheck([this] {
            CheckRowPlaces();
            CheckKeys();
            CheckWheel();
            // The keys alone: once is enough.
            if (m_walk.GetPress() == InteractionWalk::Press::OneFrame)
                CheckTab();
        });
    }

private:
    using Walk = InteractionWalk;
    // The two Shift codes are never sent through Key: CheckTab marks them as held down while it
    // sends Tab.
    static constexpr WPARAM kHome = 0x24, kEnd = 0x23, kDown = 0x28, kBack = 0x08, kSpace = 0x20, kTab = 0x09,
                            kShift = 0x10, kLeftShift = 0xA0;

    static float CentreX(const LayoutBox& b) { return (b.left + b.right) / 2.0f; }
    static float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }
    // The half-pixel margin keeps out points on an edge, so a point on the line between two
    // touching boxes is in neither. A box from 10 to 30 takes x above 10.5 and below 29.5; a box
    // one pixel wide or less takes nothing.
    static bool Inside(const LayoutBox& b, float x, float y)
    {
        return x > b.left + 0.5f && x < b.right - 0.5f && y > b.top + 0.5f && y < b.bottom - 0.5f;
    }
    // Starts at the control itself, so a combo box or its list counts as inside one, not just the
    // parts below it.
    static bool InsideCombo(const gbuiBasicControl& control)
    {
        for (const gbuiBasicControl* c = &control; gbuiBasicControl::IsRealParent(c); c = c->GetParent())
            if (dynamic_cast<const gbuiComboBox*>(c) || dynamic_cast<const gbuiComboboxList*>(c))
                return true;
        return false;
    }
    // A snapshot of the shown controls that are a T or derive from it, without those of combo
    // boxes. Callers that want a narrower kind must sort out the derived ones themselves. The
    // pointers are good only until the next input, after which StillShown has to be asked.
    template <class T>
    static std::vector<T*> ShownOf()
    {
        std::vector<T*> out;
        for (const Walk::Shown& s : Walk::ShownControls())
            if (auto* c = dynamic_cast<T*>(s.control); c && !InsideCombo(*c))
                out.push_back(c);
        return out;
    }
    // Compares addresses and never reads through the pointer, so it may be asked about a control
    // that the last click has destroyed. The shown controls are gathered anew at each call, which
    // is what makes the answer current.
    static bool StillShown(const gbuiBasicControl* control)
    {
        for (const Walk::Shown& s : Walk::ShownControls())
            if (s.control == control)
                return true;
        return false;
    }

    // --- Places: every place of a row chooses the row.
    struct Place {
        // GatherPlaces fills points with the box's middle from the start, so points is never empty
        // and CheckRowPlaces can read points[0] without a test.
        LayoutBox box;
        std::string name;
        std::vector<std::pair<float, float>> points;  // its middle first, then each text line's
    };
    // Bars and thumbs are left out even when they listen for clicks, because a click there moves a
    // value and chooses no row. Only the control's own hidden bit is looked at; GatherPlaces deals
    // with hidden parents by not going below them.
    static bool AnswersClick(const gbuiBasicControl& c)
    {
        return !(c.m_flags & GBUI_CTRL_NO_HIT) && !(c.m_state & GBUI_STATE_HIDDEN) &&
               (c.IsEventEnabled(GBUI_EV_DEFAULT_ACTION) || c.IsEventEnabled(GBUI_EV_LCLICK)) &&
               !dynamic_cast<const gbuiProgressBar*>(&c) && !dynamic_cast<const gbuiThumbControl*>(&c);
    }
    // Goes down the tree, adding a control before its children. A hidden control ends its whole
    // branch, while one that is disabled, takes no click or lies out of view loses just its own
    // place and its children are still looked at.
    static void GatherPlaces(gbuiBasicControl& control, const LayoutBox& view, std::vector<ShownText>& texts,
                             std::vector<Place>& out)
    {
        if (control.m_state & GBUI_STATE_HIDDEN)
            return;
        if (AnswersClick(control) && Walk::Enabled(control)) {
            const LayoutBox box = Walk::Box(control);
            // The middle must lie in the panel's visible part, since it is the first point
            // clicked. A row scrolled so far that its middle is cut off gives no place.
            if (!box.Empty() && Inside(view, CentreX(box), CentreY(box))) {
                Place place{box, Walk::TextOf(control), {{CentreX(box), CentreY(box)}}};
                for (const ShownText& t : texts) {
                    // Written as a negated comparison so that a NaN line height is refused too,
                    // along with zero, before the division below.
                    if (t.control != &control || !(t.lineHeight > 1.0f))
                        continue;
                    // The number of lines comes from the drawn height: 36 high at a line height of
                    // 12 gives 3 lines, clicked at 6, 18 and 30 below the top. Rounding absorbs
                    // small float errors in the height.
                    const int lines = static_cast<int>(std::lround((t.drawn.bottom - t.drawn.top) / t.lineHeight));
                    // Near the left end, where even a short line is likely to have text, but never
                    // past the middle of the block: a text 24 wide is clicked 12 in, one 200 wide
                    // is clicked 20 in.
                    const float x = t.drawn.left + std::min(20.0f, (t.drawn.right - t.drawn.left) / 2.0f);
                    for (int i = 0; i < lines; ++i) {
                        const float y = t.drawn.top + (float(i) + 0.5f) * t.lineHeight;
                        if (Inside(box, x, y) && Inside(view, x, y))
                            place.points.push_back({x, y});
                    }
                }
                out.push_back(std::move(place));
            }
        }
        // First and Next move a cursor kept in the list itself, so the children are copied out
        // between the push and the pop, and an outer walk over the same list keeps its position.
        // The recursion then runs on the copy.
        std::vector<gbuiBasicControl*> children;
        control.m_children.PushCursor();
        for (gbuiBasicControl* c = control.m_children.First(); c; c = control.m_children.Next())
            children.push_back(c);
        control.m_children.PopCursor();
        for (gbuiBasicControl* c : children)
            GatherPlaces(*c, view, texts, out);
    }
    // The rows of places: places that lie across each other's middles.
    static std::vector<std::vector<Place>> PlaceRows(gbuiAutoScrollPanel& panel)
    {
        std::vector<std::vector<Place>> rows;
        gbuiClippedScrollablePanel* content = panel.GetContentPanel();
        if (!content)
            return rows;
        // Gathered once for the whole panel and handed down, as each control looks for its own
        // texts in it.
        std::vector<ShownText> texts = ShownTexts();
        std::vector<Place> places;
        const LayoutBox view = Walk::Box(*content);
        std::vector<gbuiBasicControl*> children;
        content->m_children.PushCursor();
        for (gbuiBasicControl* c = content->m_children.First(); c; c = content->m_children.Next())
            children.push_back(c);
        content->m_children.PopCursor();
        for (gbuiBasicControl* c : children)
            GatherPlaces(*c, view, texts, places);
        // With the places in order of their tops, a place can only belong to the last row begun or
        // start a new one, so the loop below never looks further back. It also makes row[0] the
        // place that begins highest.
        std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.box.top < b.box.top; });
        for (Place& p : places) {
            // Fetched anew for each place, because push_back on rows or on a row may move the
            // storage it points into.
            const LayoutBox* first = rows.empty() ? nullptr : &rows.back()[0].box;
            // Both middles must lie within the other's height. With a first box from 0 to 40
            // (middle 20), a name from 5 to 35 joins the row. A line from 25 to 35 does not: its
            // middle 30 is in the first box, but 20 is not between 25 and 35. The first box's own
            // x is passed to Inside, so sideways position plays no part.
            const bool same = first && Inside(*first, CentreX(*first), CentreY(p.box)) &&
                              CentreY(*first) > p.box.top && CentreY(*first) < p.box.bottom;
            if (same)
                rows.back().push_back(std::move(p));
            else
                rows.push_back({std::move(p)});
        }
        return rows;
    }
    void CheckRowPlaces()
    {
        for (gbuiAutoScrollPanel* panel : ShownOf<gbuiAutoScrollPanel>()) {
            // Lists of strings are left to CheckListKeys.
            if (!StillShown(panel) || !Walk::Enabled(*panel) || dynamic_cast<gbuiScrollableListOfStrings*>(panel))
                continue;
            const int root = Walk::RootOf(panel);
            const std::vector<std::vector<Place>> rows = PlaceRows(*panel);
            // Each place counts at least its middle, so the total equals the number of rows only
            // when each row has a single place with no text line to click besides.
            size_t points = 0;
            for (const std::vector<Place>& row : rows)
                for (const Place& p : row)
                    points += p.points.size();
            // A list whose rows each have one place of one line: the walk's
            // own row check covers it.
            if (rows.size() < 2 || points <= rows.size())
                continue;
            m_walk.Tally("place");
            // Three rows at most, which bounds the number of clicks in a long list.
            for (size_t r = 0; r < rows.size() && r < 3; ++r) {
                const std::vector<Place>& row = rows[r];
                // The middle of the row's highest place sets the standard that the row's other
                // points are held to.
                const auto [cx, cy] = row[0].points[0];
                if (!Walk::Reaches(*panel, cx, cy))
                    continue;
                m_walk.Click(cx, cy);
                // The picture of the window after the click stands for what was chosen, so no
                // knowledge of the list's own selection is needed.
                const std::string chosen = Walk::Picture(root, nullptr);
                m_walk.Click(cx, cy);
                // The click took the panel away, so the positions stored for its other rows mean
                // nothing now; the next panel is tried.
                if (!StillShown(panel))
                    break;
                // A row that a second click changes again is a switch, not a
                // choice.
                if (Walk::Picture(root, nullptr) != chosen)
                    continue;
                // Limits a row to one finding. A flag is used because a break would leave only the
                // inner loop and go on to the next place.
                bool differs = false;
                for (const Place& place : row) {
                    for (const auto& [x, y] : place.points) {
                        // The exact float comparison is sound, as cx and cy are copies of the same
                        // stored numbers. It skips the middle, already clicked twice.
                        if (differs || (x == cx && y == cy))
                            continue;
                        m_walk.Click(x, y);
                        if (!StillShown(panel))
                            return;
                        // Nothing is reset between the clicks: as long as the points agree, the
                        // row stays chosen and the picture stays equal to the first one.
                        if (Walk::Picture(root, nullptr) != chosen) {
                            differs = true;
                            const std::string at = std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y));
                            m_walk.Report("place", row[0].name,
                                          "(row " + std::to_string(r + 1) + "): a click at " + at + " on \"" +
                                              place.name + "\" chooses other than a click in the row's middle");
                        }
                    }
                }
            }
        }
    }

    // --- Keys after a click.
    void CheckBarKeys()
    {
        // Only scrollbars and sliders go in, which the thumb lookup below counts on; a plain
        // progress bar has no thumb to click.
        std::vector<gbuiProgressBar*> bars;
        for (const Walk::Shown& s : Walk::ShownControls())
            if ((dynamic_cast<gbuiScrollbar*>(s.control) || dynamic_cast<gbuiSlider*>(s.control)) &&
                !InsideCombo(*s.control))
                bars.push_back(static_cast<gbuiProgressBar*>(s.control));
        for (gbuiProgressBar* bar : bars) {
            // A bar made never to take the keys (the city's zoom) has none.
            if (!StillShown(bar) || !Walk::Enabled(*bar) || !(bar->GetMaximum() > bar->GetMinimum()) ||
                (bar->m_flags & GBUI_CTRL_NO_ACTIVATE))
                continue;
            gbuiBasicControl* thumb = nullptr;
            if (auto* s = dynamic_cast<gbuiScrollbar*>(bar))
                thumb = s->GetThumb();
            else if (auto* s = dynamic_cast<gbuiSlider*>(bar))
                thumb = s->GetSlide();
            if (!thumb)
                continue;
            const LayoutBox at = Walk::Box(*thumb);
            if (at.Empty() || !Walk::Reaches(*thumb, CentreX(at), CentreY(at)))
                continue;
            // An auto bar whose view shows all: nowhere to go.
            auto* autoBar = dynamic_cast<gbuiAutoScrollbar*>(bar);
            if (autoBar && !(autoBar->GetLargestValue() > bar->GetMinimum()))
                continue;
            m_walk.Tally("keys");
            // Two values are kept because the click on the thumb may itself move the bar. This
            // one, from before the click, is for putting the bar back; the one read after it is
            // what the key is measured against.
            const float original = bar->GetValue();
            m_walk.Click(CentreX(at), CentreY(at));
            const float before = bar->GetValue();
            // A key that leads to where the bar already stands would prove nothing. In a range of
            // 0 to 100, a bar at 0 gets End and a bar at 60 gets Home, so an answering bar has to
            // change its value.
            const bool atStart = before <= bar->GetMinimum();
            m_walk.Key(atStart ? kEnd : kHome);
            if (bar->GetValue() == before)
                m_walk.Report("keys", "bar " + std::to_string(bar->m_id) + " " + Walk::TextOf(*thumb),
                              std::string("does not move on ") + (atStart ? "End" : "Home") +
                                  " after a click on its thumb");
            // Puts the bar back where it was, so that the checks after this one find the view
            // scrolled as before.
            bar->SetValue(original, true);
        }
    }
    void CheckListKeys()
    {
        for (gbuiScrollableListOfStrings* list : ShownOf<gbuiScrollableListOfStrings>()) {
            // At least three rows, and below, the first two must be enabled, so that Down from row
            // 1 has a plain row 2 to land on.
            if (!StillShown(list) || !Walk::Enabled(*list) || list->GetStringCount() < 3)
                continue;
            gbuiStatic* first = list->GetItem(0);
            if (!first || !Walk::Enabled(*first) || !list->GetItem(1) || !Walk::Enabled(*list->GetItem(1)))
                continue;
            const LayoutBox row = Walk::Box(*first);
            // For a scaled item the item height is a fraction that has to be multiplied out to
            // pixels: 0.03 at a Height() of 600 is 18, so the click lands 9 below the row's top.
            // An unscaled height is in pixels already.
            const float scale = (first->m_flags & GBUI_CTRL_SCALED) ? layoutcheck::Height() : 1.0f;
            const float x = row.left + std::min(40.0f, (row.right - row.left) / 2.0f);
            const float y = row.top + list->GetItemHeight() * scale / 2.0f;
            // Also passes over a list scrolled so that its first row is out of reach.
            if (!Walk::Reaches(*list, x, y))
                continue;
            m_walk.Tally("keys");
            const std::string name = "list " + std::to_string(list->m_id) + " " + Walk::TextOf(*first);
            m_walk.Click(x, y);
            // Down can only be judged from a known start, so a click that closes the list or
            // leaves another row selected ends this list's turn without a finding.
            if (!StillShown(list) || list->GetSelectedIndex() != 0)
                continue;
            m_walk.Key(kDown);
            // Indices count from 0, so 1 here is the "row 2" of the message. A list that Down has
            // closed is not reported.
            if (StillShown(list) && list->GetSelectedIndex() != 1)
                m_walk.Report("keys", name, "does not choose row 2 on Down after a click on row 1");
        }
    }
    // Sorted by place on the screen, so neighbours in the result are rows one above the other,
    // whatever order ForEachItem visits them in. A tree without an internal tree gives an empty
    // result.
    static std::vector<gbuiTreeItem*> VisibleItems(gbuiScrollableTreeControl& tree)
    {
        std::vector<gbuiTreeItem*> items;
        if (tree.GetInternalTree())
            tree.GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
                if (!item->IsHiddenInTree())
                    items.push_back(item);
            });
        std::sort(items.begin(), items.end(),
                  [](gbuiTreeItem* a, gbuiTreeItem* b) { return Walk::Box(*a).top < Walk::Box(*b).top; });
        return items;
    }
    void CheckTreeKeys()
    {
        for (gbuiScrollableTreeControl* tree : ShownOf<gbuiScrollableTreeControl>()) {
            if (!StillShown(tree) || !Walk::Enabled(*tree))
                continue;
            std::vector<gbuiTreeItem*> items = VisibleItems(*tree);
            if (items.size() < 3 || !Walk::Enabled(*items[0]))
                continue;
            float ix = 0.0f, iy = 0.0f, iz = 0.0f;
            items[0]->GetScreenPosition(ix, iy, iz);
            // The hotspot is measured from the item's own position, hence the sums below. With the
            // item at x 100 and a hotspot from 16 to 96, the click lands at 100 + 16 + 30 = 146.
            const ScreenRect& hot = items[0]->m_hotspot;
            const float x = ix + hot.left + std::min(30.0f, (hot.right - hot.left) / 2.0f);
            const float y = iy + (hot.top + hot.bottom) / 2.0f;
            if (!(hot.bottom > hot.top) || !Walk::Reaches(*tree, x, y))
                continue;
            m_walk.Tally("keys");
            const std::string name = "tree " + std::to_string(tree->m_id) + " " + Walk::TextOf(*items[0]);
            m_walk.Click(x, y);
            // As with lists, Down and End are tried only when the click has really selected the
            // row.
            if (!StillShown(tree) || !(items[0]->m_state & GBUI_STATE_SELECTED))
                continue;
            m_walk.Key(kDown);
            if (!StillShown(tree))
                continue;
            // Gathered again, because the click may have opened or closed the row and so changed
            // which row comes next.
            items = VisibleItems(*tree);
            if (items.size() < 2 || !(items[1]->m_state & GBUI_STATE_SELECTED)) {
                m_walk.Report("keys", name, "does not choose the next row on Down after a click on a row");
                continue;
            }
            m_walk.Key(kEnd);
            if (!StillShown(tree))
                continue;
            // End is judged by the last item at the root level. A null one, from a tree with no
            // root items, is not judged.
            gbuiTreeItem* last = tree->GetInternalTree()->GetLastRootItem();
            if (last && !(last->m_state & GBUI_STATE_SELECTED))
                m_walk.Report("keys", name, "does not choose its last row on End after a click on a row");
        }
    }
    // A character typed after a click is in the box; Backspace takes it out.
    void CheckTextKeys()
    {
        // Multi-line boxes are edit boxes too; a read-only one takes no keys.
        std::vector<gbuiBasicControl*> boxes;
        for (gbuiSimpleEditBox* box : ShownOf<gbuiSimpleEditBox>())
            if (!dynamic_cast<gbuiComboboxEdit*>(box) && !(box->m_editFlags & GBUI_EDIT_READ_ONLY))
                boxes.push_back(box);
        for (gbuiBasicControl* box : boxes) {
            if (!StillShown(box) || !Walk::Enabled(*box))
                continue;
            const LayoutBox at = Walk::Box(*box);
            if (at.Empty() || !Walk::Reaches(*box, CentreX(at), CentreY(at)))
                continue;
            m_walk.Tally("keys");
            // A null text is read as an empty one, since building a std::string from null is
            // undefined.
            const std::string before = box->GetText() ? box->GetText() : "";
            const auto* simple = dynamic_cast<gbuiSimpleEditBox*>(box);
            // A numeric box may rightly refuse a letter, so it is given a digit.
            const bool number = simple && (simple->m_editFlags & GBUI_EDIT_NUMERIC);
            m_walk.Click(CentreX(at), CentreY(at));
            m_walk.Type(number ? "7" : "w");
            if (!StillShown(box))
                continue;
            const std::string after = box->GetText() ? box->GetText() : "";
            if (after == before) {
                m_walk.Report("keys", "box " + std::to_string(box->m_id) + " \"" + Walk::TextOf(*box) + "\"",
                              "takes no character typed after a click in it");
                // Backspace must not be sent here: no character went in, so it would take away one
                // of the box's own.
                continue;
            }
            m_walk.Key(kBack);
        }
    }
    // A click ticks a box or clears it; Space then sets it back.
    void CheckBoxKeys()
    {
        for (gbuiCheckbox* box : ShownOf<gbuiCheckbox>()) {
            // A box made never to take the keys (the city's labels box) has
            // none.
            if (!StillShown(box) || !Walk::Enabled(*box) || (box->m_flags & GBUI_CTRL_NO_ACTIVATE))
                continue;
            const LayoutBox at = Walk::Box(*box);
            if (at.Empty() || !Walk::Reaches(*box, CentreX(at), CentreY(at)))
                continue;
            const bool ticked = box->IsTicked();
            m_walk.Click(CentreX(at), CentreY(at));
            // Unless the click changed the tick there is nothing for Space to set back. For a
            // clear box the expected course is clear, ticked by the click, clear again by Space.
            if (!StillShown(box) || box->IsTicked() == ticked)
                continue;
            m_walk.Tally("keys");
            m_walk.Key(kSpace);
            if (StillShown(box) && box->IsTicked() != ticked) {
                m_walk.Report("keys", "check box " + std::to_string(box->m_id) + " " + Walk::TextOf(*box),
                              "does not answer Space after a click on it");
                // Space left the box as the click had set it, so a second click restores it for
                // the checks that follow.
                m_walk.Click(CentreX(at), CentreY(at));
            }
        }
    }
    void CheckKeys()
    {
        // Each of these gathers its controls afresh, because the keys and clicks of the one before
        // may have changed what is shown.
        CheckBoxKeys();
        CheckBarKeys();
        CheckListKeys();
        CheckTreeKeys();
        CheckTextKeys();
    }

    // --- The wheel over a control that takes it, the focus elsewhere.
    void CheckWheel()
    {
        std::vector<gbuiBasicControl*> takers;
        for (const Walk::Shown& s : Walk::ShownControls())
            if (s.control->IsEventEnabled(GBUI_EV_WHEEL) && !dynamic_cast<gbuiProgressBar*>(s.control) &&
                !dynamic_cast<gbuiThumbControl*>(s.control) && !InsideCombo(*s.control))
                takers.push_back(s.control);
        // A reference to the library's own slot, so it shows who holds the focus at the moment of
        // reading. Further down, held takes a copy of it before the focus is moved.
        gbuiBasicControl*& focus = gbuiBasicControl::GetRoles().focus;
        for (gbuiBasicControl* taker : takers) {
            if (!StillShown(taker) || !Walk::Enabled(*taker))
                continue;
            // A point on the control, none of its children's.
            const LayoutBox at = Walk::Box(*taker);
            float x = 0.0f, y = 0.0f;
            bool found = false;
            // Up to nine points are tried, the middle first. For a control 200 wide at x 100 these
            // are x 200, 160 and 240 at each of three heights. The loops stop at the first hit, so
            // x and y keep that point for the wheel turn.
            for (const float fy : {0.5f, 0.3f, 0.7f}) {
                for (const float fx : {0.5f, 0.3f, 0.7f}) {
                    x = at.left + (at.right - at.left) * fx;
                    y = at.top + (at.bottom - at.top) * fy;
                    if (!found && gbuiLib::Get()->FindControlAt(x, y) == taker)
                        found = true;
                    if (found)
                        break;
                }
                if (found)
                    break;
            }
            // A control wholly covered by its children or by others offers no point of its own and
            // is not judged.
            if (at.Empty() || !found)
                continue;
            m_walk.Tally("wheel");
            gbuiBasicControl* held = focus;
            // Another control holds the focus, as a box does that had the keys.
            for (const Walk::Shown& s : Walk::ShownControls())
                if (s.control != taker && !layoutcheck::Around(taker, s.control)) {
                    s.control->SetFocus();
                    break;
                }
            // While the wheel turns, the control's events go to this local queue, which shows
            // whether the control itself answered. What it did with the wheel is not looked at.
            gbuiEventQueue seen;
            gbuiEventQueue* sink = taker->m_pEventSink;
            taker->SetEventSink(&seen);
            m_walk.Wheel(x, y, 1);
            bool reached = false;
            // Other events may be in the queue too, so both the code and the sending control have
            // to match.
            for (int32_t i = 0; i < seen.GetCount(); ++i)
                reached = reached || (seen.GetEvent(i).m_code == GBUI_EV_WHEEL && seen.GetEvent(i).m_pControl == taker);
            // Must come before seen goes out of scope at the end of this turn, or the control
            // would keep a pointer to a dead queue.
            taker->SetEventSink(sink);
            if (held)
                held->SetFocus();
            if (!reached)
                m_walk.Report("wheel", "control " + std::to_string(taker->m_id) + " " + Walk::TextOf(*taker),
                              "does not take the wheel over it while another control has the focus");
        }
    }

    // --- Tab and Shift+Tab round the front window.
    static std::string StopName(const gbuiBasicControl* c)
    {
        return c ? "control " + std::to_string(c->m_id) + " " + Walk::TextOf(*c) : std::string("no control");
    }
    void CheckTab()
    {
        gbuiBasicControl* front = gbuiLib::Get()->GetFrontRoot();
        if (!front)
            return;
        // A reference again, so that after each Key it names the control that has just been made
        // active; held keeps the one from before the check.
        gbuiBasicControl*& active = gbuiBasicControl::GetRoles().active;
        gbuiBasicControl* held = active;
        // Where Tab begins: the control that has the keys, when it is one of
        // the window's stops, else the first stop.
        front->RebuildTabOrder();
        // The order has just been rebuilt, so Contains answers for the window as it is now. A
        // holder that belongs to another window, or is no stop in this one, can't serve as the
        // start, as Tab might never come back to it.
        gbuiBasicControl* start =
            held && held->TakesKeys() && held->GetTopmostParent() == front && front->m_tabOrder.Contains(held) ? held
                                                                                                               : nullptr;
        // Runs only while there is no start, so a held control that qualified is kept.
        for (const gbuiListBase::Node* n = front->m_tabOrder.GetHead(); n && !start; n = n->next) {
            auto* c = static_cast<gbuiBasicControl*>(n->element);
            if (c->TakesKeys() && !c->IsHiddenInTree() && Walk::Enabled(*c))
                start = c;
        }
        if (!start)
            return;
        m_walk.Tally("tab");
        start->Activate();
        // Bounds the loop, so that a window whose Tabs keep finding new stops can't hold up the
        // walk.
        constexpr int kMostStops = 40;
        // Holds the stops in the order Tab reached them, start first; the Shift+Tab part reads it
        // backwards.
        std::vector<gbuiBasicControl*> stops{start};
        bool round = false;
        for (int i = 0; i < kMostStops && !round; ++i) {
            m_walk.Key(kTab);
            // With the start gone there is nothing to come back to, so the check ends without a
            // finding.
            if (!StillShown(start))
                return;
            gbuiBasicControl* now = active;
            // The order of the tests matters: start is in stops as well, so it has to be
            // recognised here before the search for repeats below, which would report it.
            if (now == start) {
                round = true;
            } else if (!now || !now->TakesKeys() || now->IsHiddenInTree() || now->GetTopmostParent() != front) {
                m_walk.Report("tab", StopName(stops.back()),
                              "gives Tab to " + StopName(now) + ", which takes no keys there");
                break;
            } else if (std::find(stops.begin(), stops.end(), now) != stops.end()) {
                // A stop met twice before the start means a ring that leaves the start out, such
                // as A, B, C, B. More Tabs would only go round it again.
                m_walk.Report("tab", StopName(start), "Tab goes round without coming back to it");
                break;
            } else {
                stops.push_back(now);
            }
        }
        if (round) {
            // Shift+Tab: the same stops the other way.
            // Shift and left Shift, as the keyboard tells a held Shift.
            for (const WPARAM shift : {kShift, kLeftShift})
                platform::win32::SetKeyDown(static_cast<int>(shift), true);
            // Tab has ended on the start, so the last stop found is due first. With stops A, B, C
            // the expected order is C, B, A, which ends on the start again. Testing before the
            // decrement lets the unsigned index reach 0 without wrapping.
            for (size_t i = stops.size(); i-- > 0;) {
                m_walk.Key(kTab);
                if (active != stops[i]) {
                    // Names the stop that Shift+Tab was pressed on: the one expected in the turn
                    // before, or the start in the first turn. If B is missed in A, B, C, the
                    // finding is about C.
                    m_walk.Report("tab", StopName(i + 1 < stops.size() ? stops[i + 1] : start),
                                  "gives Shift+Tab to " + StopName(active) + ", not to " + StopName(stops[i]) +
                                      " before it");
                    break;
                }
            }
            // Reached after a break as well. A Shift left held would change the meaning of the
            // keys that later checks send.
            for (const WPARAM shift : {kShift, kLeftShift})
                platform::win32::SetKeyDown(static_cast<int>(shift), false);
        } else if (stops.size() >= static_cast<size_t>(kMostStops)) {
            // If each of the 40 Tabs finds a new stop, stops ends up 41 long with the start, and
            // the loop ends without a break.
            m_walk.Report("tab", StopName(start), "is not come back to after " + std::to_string(kMostStops) + " Tabs");
        }
        // Gives the keys back to the control that had them. If there was none, or it is gone, the
        // last stop is deactivated so that the check does not leave a control active behind it.
        if (held && StillShown(held))
            held->Activate();
        else if (active)
            active->Deactivate();
    }

    InteractionWalk& m_walk;
};

}  // namespace fakes
