// The interaction walk: what a pointer does to every control the toolkit
// shows now, tried through the window's message queue as a player's hand
// would, kind by kind over the control tree (not screen by screen):
//   - a click in the middle of row 2 of a list of two rows or more chooses
//     row 2 (lists of strings, scrolling or not, rows made in code under a
//     scrolling panel, trees), and a click in the place of any row in view
//     lands on its list and on that row;
//   - every choice of a drop-down changes what its window shows;
//   - a list or text taller than its view has a scroll bar, and reaches its
//     last row by dragging the bar's thumb and by the wheel over it;
//   - a bar or slider moves on a click on its track and on a drag of its
//     thumb, and its thumb stays in the track;
//   - a box holding a number refuses a letter.
// Every check runs twice: with each click's press and release in one frame
// (a touchpad's tap, a busy machine) and with them a few frames apart, and
// the checks added by AfterClick look at the game after every click.
//
//   fakes::InteractionWalk walk(game, kExceptions);
//   walk.Check("estimate section III");
//   EXPECT_TRUE(walk.Faults().empty()) << fakes::Joined(walk.Faults());
//
// Each check gathers the controls afresh: a click may rebuild what it was
// made on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HeadlessGame.h"
#include "LayoutCheck.h"
#include "SimpleEditBoxStyle.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiComboBox.h"
#include "gbuiLib.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiSlider.h"
#include "gbuiStatic.h"
#include "gbuiTreeItem.h"

namespace fakes {

// An accepted finding: `kind` is "row", "dropdown", "scroll", "bar" or
// "number"; it matches when the screen's name and the finding's control text
// match their patterns (the whole text, or its start before a final '*';
// null matches any).
struct WalkException {
    const char* kind;
    const char* screen;
    const char* control;
    const char* reason;
};

class InteractionWalk {
public:
    InteractionWalk(HeadlessGame& game, std::vector<WalkException> exceptions)
        : m_game(game), m_exceptions(std::move(exceptions))
    {
    }

    // How a click's press and release come.
    enum class Press { OneFrame, FramesApart };
    static constexpr Press kPresses[] = {Press::OneFrame, Press::FramesApart};
    static const char* PressName(Press press)
    {
        return press == Press::OneFrame ? "press and release in one frame" : "press and release frames apart";
    }
    void SetPress(Press press) { m_press = press; }
    Press GetPress() const { return m_press; }

    // Every check on what is shown now, its findings under the screen's
    // name, once for each way a click comes.
    void Check(const std::string& screen)
    {
        m_screen = screen;
        for (const Press press : kPresses) {
            m_press = press;
            m_game.Frames(2);
            CheckNumberBoxes();
            CheckBars();
            CheckScrolling();
            CheckDropDowns();
            CheckRows();
            for (const auto& check : m_moreChecks)
                check();
            m_game.Frames(1);
        }
        m_press = Press::OneFrame;
    }
    // A check of another kind, run after the walk's own on every screen.
    void AddCheck(std::function<void()> check) { m_moreChecks.push_back(std::move(check)); }
    // A check of the game run after every click the walk makes; it is told
    // where the click was (GetPress says how it came).
    void AfterClick(std::function<void(const std::string&)> check) { m_afterClick.push_back(std::move(check)); }
    // A finding of an added check, and a control it tried.
    void Report(const char* kind, const std::string& control, const std::string& what) { Fault(kind, control, what); }
    void Tally(const std::string& kind) { m_tried.push_back(kind); }

    const std::vector<std::string>& Faults() const { return m_faults; }
    HeadlessGame& Game() { return m_game; }
    // How many controls of each kind were tried, for the test's own check
    // that the walk reached them.
    int Tried(const std::string& kind) const
    {
        return static_cast<int>(std::count(m_tried.begin(), m_tried.end(), kind));
    }

    // --- The pointer, through the window's messages.
    static LPARAM At(float x, float y)
    {
        return MAKELPARAM(WORD(uint16_t(std::lround(x))), WORD(uint16_t(std::lround(y))));
    }
    void Move(float x, float y, WPARAM buttons = 0)
    {
        m_game.Post(WM_MOUSEMOVE, buttons, At(x, y));
        m_game.Frames(1);
    }
    // A single click, its press and release as SetPress says: the last
    // click forgotten, so two walks' clicks on one control are not taken for
    // a double click. The checks added by AfterClick follow it.
    void Click(float x, float y)
    {
        for (auto*& last : gbuiBasicControl::GetRoles().lastClick)
            last = nullptr;
        const LPARAM at = At(x, y);
        m_game.Post(WM_MOUSEMOVE, 0, at);
        m_game.Frames(1);
        m_game.Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (m_press == Press::FramesApart)
            m_game.Frames(3);
        m_game.Post(WM_LBUTTONUP, 0, at);
        m_game.Frames(2);
        const std::string where = "a click at " + std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y));
        for (const auto& check : m_afterClick)
            check(where);
    }
    // Press at `from`, move in steps to `to`, release there.
    void Drag(float fx, float fy, float tx, float ty)
    {
        Move(fx, fy);
        m_game.Post(WM_LBUTTONDOWN, MK_LBUTTON, At(fx, fy));
        m_game.Frames(1);
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i)
            Move(fx + (tx - fx) * float(i) / kSteps, fy + (ty - fy) * float(i) / kSteps, MK_LBUTTON);
        m_game.Post(WM_LBUTTONUP, 0, At(tx, ty));
        m_game.Frames(1);
    }
    void Key(WPARAM key)
    {
        m_game.Key(key);
        m_game.Frames(1);
    }
    void Type(const std::string& text)
    {
        m_game.Type(text);
        m_game.Frames(1);
    }
    // One notch of the wheel (negative: towards the player) at the point.
    void Wheel(float x, float y, int notches)
    {
        Move(x, y);
        m_game.Post(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(notches * WHEEL_DELTA))), At(x, y));
        m_game.Frames(1);
    }

    // Opens the drop-down and clicks its row; whether the row was chosen.
    bool Choose(gbuiComboBox& combo, int32_t row)
    {
        gbuiBasicControl* opener = combo.GetOpenButton();
        if (!opener || (opener->m_state & GBUI_STATE_HIDDEN))
            opener = combo.GetEditBox();
        if (!opener)
            return false;
        const LayoutBox at = Box(*opener);
        Click(CentreX(at), CentreY(at));
        gbuiComboboxList* list = combo.GetList();
        gbuiStatic* item = list ? list->GetItem(row) : nullptr;
        if (!item || list->IsHiddenInTree())
            return false;
        // The row brought into the open list's view.
        list->SetScrollPosition(0.0f, std::max(0.0f, item->m_y - list->GetContentPanel()->m_h / 2.0f), true, false);
        m_game.Frames(1);
        const LayoutBox box = Box(*item);
        const float height = list->GetItemHeight() * ((item->m_flags & GBUI_CTRL_SCALED) ? layoutcheck::Height() : 1.0f);
        const float x = box.left + std::min(12.0f, (box.right - box.left) / 2.0f);
        const float y = box.top + (height > 1.0f ? height / 2.0f : (box.bottom - box.top) / 2.0f);
        Click(x, y);
        m_game.Frames(1);
        return combo.GetSelectedIndex() == row;
    }
    // --- The control tree.
    struct Shown {
        gbuiBasicControl* control;
        int root;
    };
    // Every shown control, frontmost window first, with the controls each
    // owns beside its children.
    static std::vector<Shown> ShownControls()
    {
        std::vector<Shown> out;
        if (!gbuiLib::Exists())
            return out;
        auto& roots = gbuiLib::Get()->m_rootControls;
        std::vector<gbuiBasicControl*> order;
        roots.PushCursor();
        for (gbuiBasicControl* c = roots.First(); c; c = roots.Next())
            order.push_back(c);
        roots.PopCursor();
        std::set<const gbuiBasicControl*> seen;
        for (size_t i = 0; i < order.size(); ++i)
            Gather(order[i], static_cast<int>(i), seen, out);
        return out;
    }
    static LayoutBox Box(const gbuiBasicControl& control) { return layoutcheck::SizeBoxOf(control); }
    // Whether a click at the point lands on the control or inside it.
    static bool Reaches(const gbuiBasicControl& control, float x, float y)
    {
        gbuiBasicControl* hit = gbuiLib::Get()->FindControlAt(x, y);
        return hit && layoutcheck::Around(&control, hit);
    }
    static bool Enabled(const gbuiBasicControl& control)
    {
        for (const gbuiBasicControl* c = &control; c; c = c->GetParent())
            if (c->IsOutOfPlay())
                return false;
        return true;
    }
    static std::string TextOf(const gbuiBasicControl& control)
    {
        std::string text = layoutcheck::TextOf(control);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text.size() > 40 ? text.substr(0, 40) + "..." : text;
    }

    // What a window shows, less the control `except`: its texts and where
    // they are, and the states and values of its controls.
    static std::string Picture(int root, const gbuiBasicControl* except)
    {
        std::string out;
        for (const Shown& s : ShownControls()) {
            if (s.root != root || layoutcheck::Around(except, s.control))
                continue;
            const LayoutBox b = Box(*s.control);
            out += std::to_string(s.control->m_id) + b.Text() + layoutcheck::TextOf(*s.control) + "|" +
                   std::to_string(s.control->m_state & (GBUI_STATE_SELECTED | GBUI_STATE_DISABLED)) + "|";
            if (auto* bar = dynamic_cast<const gbuiProgressBar*>(s.control))
                out += std::to_string(bar->GetValue()) + "|";
            out += "\n";
        }
        return out;
    }
    static int RootOf(const gbuiBasicControl* control)
    {
        for (const Shown& s : ShownControls())
            if (s.control == control)
                return s.root;
        return -1;
    }
private:
    static void Gather(gbuiBasicControl* control, int root, std::set<const gbuiBasicControl*>& seen,
                       std::vector<Shown>& out)
    {
        if (!control || (control->m_state & GBUI_STATE_HIDDEN) || !seen.insert(control).second)
            return;
        out.push_back({control, root});
        std::vector<gbuiBasicControl*> children;
        control->m_children.PushCursor();
        for (gbuiBasicControl* c = control->m_children.First(); c; c = control->m_children.Next())
            children.push_back(c);
        control->m_children.PopCursor();
        control->GetOwnedControls(children);
        for (gbuiBasicControl* c : children)
            Gather(c, root, seen, out);
    }

    template <class T>
    static std::vector<T*> ShownOf()
    {
        std::vector<T*> out;
        for (const Shown& s : ShownControls())
            if (auto* c = dynamic_cast<T*>(s.control))
                out.push_back(c);
        return out;
    }
    template <class T>
    static bool StillShown(const T* control)
    {
        for (const Shown& s : ShownControls())
            if (s.control == control)
                return true;
        return false;
    }
    static bool InsideCombo(const gbuiBasicControl& control)
    {
        for (const gbuiBasicControl* c = &control; c; c = c->GetParent())
            if (dynamic_cast<const gbuiComboBox*>(c) || dynamic_cast<const gbuiComboboxList*>(c))
                return true;
        return false;
    }
    static float CentreX(const LayoutBox& b) { return (b.left + b.right) / 2.0f; }
    static float CentreY(const LayoutBox& b) { return (b.top + b.bottom) / 2.0f; }

    void Fault(const char* kind, const std::string& control, const std::string& what)
    {
        for (const WalkException& e : m_exceptions) {
            if (std::string(e.kind) == kind && (!e.screen || layoutcheck::Matches(m_screen, e.screen)) &&
                (!e.control || layoutcheck::Matches(control, e.control)))
                return;
        }
        const std::string fault = m_screen + ": " + kind + ": \"" + control + "\" " + what;
        const std::string timed = fault + " (" + PressName(m_press) + ")";
        if (std::find(m_faults.begin(), m_faults.end(), timed) == m_faults.end())
            m_faults.push_back(timed);
    }

    // --- Number boxes: a letter typed into a box holding a number is refused.
    void CheckNumberBoxes()
    {
        for (gbuiSimpleEditBox* box : ShownOf<gbuiSimpleEditBox>()) {
            if (!StillShown(box) || dynamic_cast<gbuiComboboxEdit*>(box) || (box->m_editFlags & GBUI_EDIT_READ_ONLY) ||
                !Enabled(*box))
                continue;
            const std::string before = box->GetText() ? box->GetText() : "";
            const bool number = (box->m_editFlags & GBUI_EDIT_NUMERIC) ||
                                (!before.empty() && before.find_first_not_of("0123456789") == std::string::npos);
            const LayoutBox at = Box(*box);
            if (!number || !Reaches(*box, CentreX(at), CentreY(at)))
                continue;
            m_tried.push_back("number");
            Click(CentreX(at), CentreY(at));
            m_game.Type("q");
            const std::string after = box->GetText() ? box->GetText() : "";
            if (after != before) {
                Fault("number", before, "takes a letter: now \"" + after + "\"");
                box->SetText(before.c_str());
            }
            // Once a walk for each box: its digits cleared after a click
            // right of them, two digits typed follow one another (the game
            // may hold the number to its range, but not keep the last digit
            // alone); then the number it held typed back.
            if (!m_digitsTried.insert(box->m_id).second || !Reaches(*box, at.right - 3.0f, CentreY(at)))
                continue;
            Click(at.right - 3.0f, CentreY(at));
            ClearBox();
            m_game.Type("12");
            m_game.Frames(1);
            const std::string typed = box->GetText() ? box->GetText() : "";
            if (typed == "2")
                Fault("number", before, "keeps only the last of the digits \"12\" typed after a click right of its own");
            Click(at.right - 3.0f, CentreY(at));
            ClearBox();
            m_game.Type(before);
            m_game.Frames(1);
        }
    }
    void ClearBox()
    {
        Key(0x23);  // End
        for (int i = 0; i < 6; ++i)
            m_game.Key(0x08);  // Backspace
    }

    // --- Bars and sliders.
    struct Track {
        gbuiProgressBar* bar;
        gbuiBasicControl* thumb;
    };
    static std::vector<Track> Tracks()
    {
        std::vector<Track> out;
        for (const Shown& s : ShownControls()) {
            if (dynamic_cast<gbuiAutoScrollbar*>(s.control) || InsideCombo(*s.control))
                continue;
            if (auto* bar = dynamic_cast<gbuiScrollbar*>(s.control))
                out.push_back({bar, bar->GetThumb()});
            else if (auto* slider = dynamic_cast<gbuiSlider*>(s.control))
                out.push_back({slider, slider->GetSlide()});
        }
        return out;
    }
    static float Along(const gbuiProgressBar& bar, const LayoutBox& b)
    {
        return bar.GetVerticalOrientation() ? CentreY(b) : CentreX(b);
    }
    void CheckThumbInTrack(const Track& t, const std::string& name, const char* after)
    {
        const LayoutBox track = Box(*t.bar), thumb = Box(*t.thumb);
        constexpr float kSlack = 1.5f;
        const bool inside = t.bar->GetVerticalOrientation()
                                ? thumb.top >= track.top - kSlack && thumb.bottom <= track.bottom + kSlack
                                : thumb.left >= track.left - kSlack && thumb.right <= track.right + kSlack;
        if (!inside)
            Fault("bar", name, std::string("thumb ") + thumb.Text() + " leaves its track " + track.Text() + " " + after);
    }
    void CheckBars()
    {
        for (const Track& t : Tracks()) {
            if (!StillShown(t.bar) || !Enabled(*t.bar) || !(t.bar->GetMaximum() > t.bar->GetMinimum()))
                continue;
            const LayoutBox track = Box(*t.bar);
            const bool vertical = t.bar->GetVerticalOrientation();
            const std::string name = "bar " + std::to_string(t.bar->m_id) + " " + TextOf(*t.bar);
            if (!Reaches(*t.bar, CentreX(track), CentreY(track)) &&
                !(t.thumb && Reaches(*t.thumb, CentreX(Box(*t.thumb)), CentreY(Box(*t.thumb)))))
                continue;
            m_tried.push_back("bar");
            if (!t.thumb) {
                Fault("bar", name, "has no thumb: neither a click nor a drag moves it");
                continue;
            }
            const float original = t.bar->GetValue();
            CheckThumbInTrack(t, name, "as shown");
            // A click on the track at the far side from the thumb.
            const float start = vertical ? track.top : track.left, end = vertical ? track.bottom : track.right;
            const float thumbAt = Along(*t.bar, Box(*t.thumb));
            const float target = thumbAt < (start + end) / 2.0f ? start + (end - start) * 0.9f
                                                                : start + (end - start) * 0.1f;
            const float before = t.bar->GetValue();
            if (vertical)
                Click(CentreX(track), target);
            else
                Click(target, CentreY(track));
            if (t.bar->GetValue() == before)
                Fault("bar", name, "does not move on a click on its track");
            CheckThumbInTrack(t, name, "after a click");
            // A drag of the thumb a third of the track back.
            const LayoutBox thumb = Box(*t.thumb);
            const float from = Along(*t.bar, thumb);
            const float to = from < (start + end) / 2.0f ? from + (end - start) / 3.0f : from - (end - start) / 3.0f;
            const float dragged = t.bar->GetValue();
            if (vertical)
                Drag(CentreX(thumb), from, CentreX(thumb), to);
            else
                Drag(from, CentreY(thumb), to, CentreY(thumb));
            if (t.bar->GetValue() == dragged)
                Fault("bar", name, "does not move on a drag of its thumb");
            CheckThumbInTrack(t, name, "after a drag");
            // To the end of the track and past it.
            if (vertical)
                Drag(CentreX(Box(*t.thumb)), CentreY(Box(*t.thumb)), CentreX(track), track.bottom + 60.0f);
            else
                Drag(CentreX(Box(*t.thumb)), CentreY(Box(*t.thumb)), track.right + 60.0f, CentreY(track));
            CheckThumbInTrack(t, name, "dragged past its end");
            t.bar->SetValue(original, true);
        }
    }

    // --- Scrolling: what overflows its view has a bar that reaches its end,
    // and the wheel over it does too.
    // The view's box and the lowest bottom of what it holds, in pixels.
    static bool Extent(const gbuiAutoScrollPanel& panel, LayoutBox& view, float& bottom)
    {
        const gbuiClippedScrollablePanel* content = panel.GetContentPanel();
        if (!content)
            return false;
        view = Box(*content);
        bottom = view.top;
        bool any = false;
        auto& children = const_cast<gbuiList<gbuiBasicControl>&>(content->m_children);
        children.PushCursor();
        for (gbuiBasicControl* c = children.First(); c; c = children.Next()) {
            if (c->m_state & GBUI_STATE_HIDDEN)
                continue;
            // As far as its hot spot, or its text's lines when they run longer.
            const LayoutBox box = layoutcheck::BoxOf(*c);
            float reach = box.bottom;
            const gbuiString2D* text = c->GetTextDrawable();
            if (text && !layoutcheck::Blank(layoutcheck::TextOf(*c))) {
                float w = 0.0f, h = 0.0f;
                text->GetExtent(w, h);
                if (text->IsRelative())
                    h *= layoutcheck::Height();
                reach = std::max(reach, box.top + h);
            }
            bottom = std::max(bottom, reach);
            any = true;
        }
        children.PopCursor();
        return any && !view.Empty();
    }
    static constexpr float kEndSlack = 3.0f;
    static std::string PanelName(const gbuiAutoScrollPanel& panel)
    {
        std::string name = "panel " + std::to_string(panel.m_id);
        if (auto* list = dynamic_cast<const gbuiScrollableListOfStrings*>(&panel); list && list->GetStringCount() > 0)
            return name + " " + list->GetString(0);
        for (const Shown& s : ShownControls()) {
            if (s.control != &panel && layoutcheck::Around(&panel, s.control)) {
                const std::string text = TextOf(*s.control);
                if (!layoutcheck::Blank(text))
                    return name + " " + text;
            }
        }
        return name;
    }
    void CheckScrolling()
    {
        for (gbuiAutoScrollPanel* panel : ShownOf<gbuiAutoScrollPanel>()) {
            LayoutBox view;
            float bottom = 0.0f;
            if (!StillShown(panel) || InsideCombo(*panel) || !Extent(*panel, view, bottom))
                continue;
            panel->SetScrollPosition(0.0f, 0.0f, true, false);
            m_game.Frames(1);
            Extent(*panel, view, bottom);
            if (bottom <= view.bottom + kEndSlack || !Reaches(*panel, CentreX(view), CentreY(view)))
                continue;
            m_tried.push_back("scroll");
            const std::string name = PanelName(*panel);
            gbuiAutoScrollbar* bar = panel->GetVerticalScrollbar();
            if (!layoutcheck::CanScroll(*panel)) {
                Fault("scroll", name,
                      "holds more than its view (" + std::to_string(std::lround(bottom - view.bottom)) +
                          " pixels more) and shows no scroll bar");
            } else if (bar && layoutcheck::HasScrollBar(*panel) && bar->GetThumb()) {
                const LayoutBox thumb = Box(*bar->GetThumb()), track = Box(*bar);
                Drag(CentreX(thumb), CentreY(thumb), CentreX(thumb), track.bottom + 60.0f);
                Extent(*panel, view, bottom);
                if (bottom > view.bottom + kEndSlack)
                    Fault("scroll", name,
                          "stops " + std::to_string(std::lround(bottom - view.bottom)) +
                              " pixels short of its end with its thumb dragged down");
                const LayoutBox moved = Box(*bar->GetThumb());
                if (moved.bottom > track.bottom + 1.5f || moved.top < track.top - 1.5f)
                    Fault("scroll", name, "thumb " + moved.Text() + " leaves its track " + track.Text());
                panel->SetScrollPosition(0.0f, 0.0f, true, false);
                m_game.Frames(1);
            }
            // The wheel, a notch at a time, until it moves no more.
            Extent(*panel, view, bottom);
            float last = bottom;
            for (int notch = 0; notch < 60 && bottom > view.bottom + kEndSlack; ++notch) {
                Wheel(CentreX(view), CentreY(view), -1);
                Extent(*panel, view, bottom);
                if (bottom == last && notch > 0)
                    break;
                last = bottom;
            }
            if (bottom > view.bottom + kEndSlack)
                Fault("scroll", name,
                      "stops " + std::to_string(std::lround(bottom - view.bottom)) +
                          " pixels short of its end under the wheel");
            panel->SetScrollPosition(0.0f, 0.0f, true, false);
            m_game.Frames(1);
        }
    }

    // --- Drop-downs: each choice, made by the pointer, changes the window.
    void CheckDropDowns()
    {
        for (gbuiComboBox* combo : ShownOf<gbuiComboBox>()) {
            if (!StillShown(combo) || !Enabled(*combo) || combo->GetStringCount() < 2)
                continue;
            const LayoutBox at = Box(*combo);
            if (!Reaches(*combo, CentreX(at), CentreY(at)))
                continue;
            m_tried.push_back("dropdown");
            const int32_t original = combo->GetSelectedIndex();
            const int root = RootOf(combo);
            const std::string name = "drop-down " + std::to_string(combo->m_id) + " " + TextOf(*combo);
            std::string before = Picture(root, combo);
            // Every choice, at most the first eight and the last.
            const int32_t count = combo->GetStringCount();
            for (int32_t k = 1; k <= count; ++k) {
                const int32_t row = (original + k) % count;
                if (k > 8 && k != count)
                    continue;
                const std::string choice = combo->GetList()->GetString(row);
                if (!Choose(*combo, row)) {
                    Fault("dropdown", name, "does not take the choice \"" + choice + "\" from the pointer");
                    break;
                }
                if (!StillShown(combo))
                    break;
                const std::string after = Picture(root, combo);
                if (after == before)
                    Fault("dropdown", name, "leaves its window as it was on \"" + choice + "\"");
                before = after;
            }
            if (StillShown(combo) && combo->GetSelectedIndex() != original)
                Choose(*combo, original);
        }
    }

    // --- Rows: a click in the middle of row 2 chooses it.
    struct Rows {
        gbuiBasicControl* owner;  // the list, tree or panel
        std::vector<gbuiBasicControl*> rows;
    };
    static std::vector<Rows> RowSets()
    {
        std::vector<Rows> out;
        for (const Shown& s : ShownControls()) {
            if (InsideCombo(*s.control))
                continue;
            Rows set{s.control, {}};
            if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(s.control)) {
                for (int32_t r = 0; r < list->GetStringCount(); ++r)
                    set.rows.push_back(list->GetItem(r));
            } else if (auto* simple = dynamic_cast<gbuiSimpleListOfStrings*>(s.control);
                       simple && !dynamic_cast<gbuiInternalScrollableListOfStrings*>(simple)) {
                for (int32_t r = 0; r < simple->GetStringCount(); ++r)
                    set.rows.push_back(simple->GetItem(r));
            } else if (auto* tree = dynamic_cast<gbuiScrollableTreeControl*>(s.control)) {
                if (tree->GetInternalTree())
                    tree->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
                        if (!item->IsHiddenInTree())
                            set.rows.push_back(item);
                    });
                std::sort(set.rows.begin(), set.rows.end(), [](gbuiBasicControl* a, gbuiBasicControl* b) {
                    return Box(*a).top < Box(*b).top;
                });
            } else if (auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(s.control); panel && panel->GetContentPanel()) {
                // Rows made in code: children of the view that answer a click.
                auto& children = panel->GetContentPanel()->m_children;
                children.PushCursor();
                for (gbuiBasicControl* c = children.First(); c; c = children.Next())
                    if (!(c->m_state & GBUI_STATE_HIDDEN) && c->IsEventEnabled(GBUI_EV_DEFAULT_ACTION) &&
                        !layoutcheck::Blank(layoutcheck::TextOf(*c)))
                        set.rows.push_back(c);
                children.PopCursor();
            }
            if (set.rows.size() >= 2)
                out.push_back(std::move(set));
        }
        return out;
    }
    static bool Chosen(const gbuiBasicControl* row) { return row && (row->m_state & GBUI_STATE_SELECTED); }
    // Where a row is drawn: a list's row by its list's pitch, a tree's entry
    // by its hot spot.
    static LayoutBox RowBox(const gbuiBasicControl& owner, gbuiBasicControl& row)
    {
        LayoutBox box = Box(row);
        const gbuiSimpleListOfStrings* list = dynamic_cast<const gbuiSimpleListOfStrings*>(&owner);
        if (auto* scrolling = dynamic_cast<const gbuiScrollableListOfStrings*>(&owner))
            list = scrolling->GetInternalList();
        if (list) {
            // A list's rows carry no height of their own: its pitch does.
            const float scale = (row.m_flags & GBUI_CTRL_SCALED) ? layoutcheck::Height() : 1.0f;
            box.bottom = box.top + list->GetHeightOfListItems() * scale;
        } else if (auto* item = dynamic_cast<gbuiTreeItem*>(&row)) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            item->GetScreenPosition(x, y, z);
            box = {x + item->m_hotspot.left, y + item->m_hotspot.top, x + item->m_hotspot.right,
                   y + item->m_hotspot.bottom};
        }
        return box;
    }
    static const gbuiBasicControl* Top(const gbuiBasicControl& control)
    {
        const gbuiBasicControl* top = &control;
        while (gbuiBasicControl::IsRealParent(top->GetParent()))
            top = top->GetParent();
        return top;
    }
    static std::pair<float, float> RowPoint(const LayoutBox& row)
    {
        return {row.left + std::min(40.0f, (row.right - row.left) / 2.0f), CentreY(row)};
    }
    static std::string HitName(const gbuiBasicControl* hit)
    {
        if (!hit)
            return "nothing";
        const std::string text = TextOf(*hit);
        return text.empty() ? "control " + std::to_string(hit->m_id) : "\"" + text + "\"";
    }
    // Every row in its list's view, without a click: a click in its place
    // lands on its list and on no other row, and a list of strings takes it
    // for that row.
    void CheckRowPlaces()
    {
        for (const Rows& set : RowSets()) {
            const LayoutBox view = Box(*set.owner);
            gbuiSimpleListOfStrings* simple = dynamic_cast<gbuiSimpleListOfStrings*>(set.owner);
            if (auto* scrolling = dynamic_cast<gbuiScrollableListOfStrings*>(set.owner))
                simple = scrolling->GetInternalList();
            for (size_t r = 0; r < set.rows.size(); ++r) {
                gbuiBasicControl& row = *set.rows[r];
                const LayoutBox box = RowBox(*set.owner, row);
                const auto [x, y] = RowPoint(box);
                if (box.Empty() || !Enabled(row) || x < view.left || x > view.right || y < view.top || y > view.bottom)
                    continue;
                m_tried.push_back("row place");
                gbuiBasicControl* hit = gbuiLib::Get()->FindControlAt(x, y);
                const std::string where = "(row " + std::to_string(r + 1) + " of " + std::to_string(set.rows.size()) +
                                          ", at " + std::to_string(std::lround(x)) + "," +
                                          std::to_string(std::lround(y)) + ")";
                // A window over the list's (a pop-up) may cover it.
                if (hit && Top(*hit) != Top(*set.owner))
                    continue;
                if (!hit || !layoutcheck::Around(set.owner, hit)) {
                    Fault("row", TextOf(row), where + ": a click in its place lands on " + HitName(hit));
                    continue;
                }
                for (size_t k = 0; k < set.rows.size(); ++k)
                    if (k != r && layoutcheck::Around(set.rows[k], hit))
                        Fault("row", TextOf(row),
                              where + ": a click in its place lands on row " + std::to_string(k + 1));
                if (simple && simple->GetIndexAt(x, y) != static_cast<int32_t>(r))
                    Fault("row", TextOf(row), where + ": its list takes a click in its place for row " +
                                                  std::to_string(simple->GetIndexAt(x, y) + 1));
            }
        }
    }
    void CheckRows()
    {
        CheckRowPlaces();
        std::vector<gbuiBasicControl*> owners;
        for (const Rows& set : RowSets())
            owners.push_back(set.owner);
        for (gbuiBasicControl* owner : owners) {
            Rows set{nullptr, {}};
            for (Rows& fresh : RowSets())
                if (fresh.owner == owner)
                    set = std::move(fresh);
            if (!set.owner || !Enabled(*set.rows[1]))
                continue;
            gbuiBasicControl* second = set.rows[1];
            const LayoutBox row = RowBox(*owner, *second);
            const auto [x, y] = RowPoint(row);
            if (row.Empty() || !Reaches(*owner, x, y))
                continue;
            m_tried.push_back("row");
            const std::string name = TextOf(*second);
            const std::string first = TextOf(*set.rows[0]);
            Click(x, y);
            m_game.Frames(1);
            // Read afresh: the click may have rebuilt the rows.
            Rows after{nullptr, {}};
            for (Rows& fresh : RowSets())
                if (fresh.owner == owner)
                    after = std::move(fresh);
            if (!after.owner)
                continue;  // the click moved on to another page
            if (!Chosen(after.rows[1]) || Chosen(after.rows[0]))
                Fault("row", name,
                      "(row 2; row 1 \"" + first + "\") is not the one chosen after a click in its middle");
        }
    }

    HeadlessGame& m_game;
    std::vector<WalkException> m_exceptions;
    std::vector<std::function<void()>> m_moreChecks;
    std::vector<std::function<void(const std::string&)>> m_afterClick;
    Press m_press = Press::OneFrame;
    std::set<int32_t> m_digitsTried;
    std::string m_screen;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_tried;
};

}  // namespace fakes
