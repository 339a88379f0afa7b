// The interaction walk's entries: what a player types into a box, and the
// choices made in check boxes, radio buttons, sliders, value bars,
// drop-downs, lists and trees, stay where the game keeps them. For every
// one-line and multi-line box shown that takes text, a word is typed after
// a click in it; then
//   - the game holds it (its saved record carries the word);
//   - the box shows it again after the player has looked elsewhere: every
//     other choice of its window (a drop-down's next entry, a list's other
//     row) made and unmade, and the screen left and come back to;
//   - Recheck: the box shows it after the estimate was closed and opened,
//     or a save was loaded.
// CheckChoices does the same for the choices (below). Each box is typed
// into and followed once for each way a click comes (InteractionWalk::Press),
// and after every click of the walk on the screen the game still holds each
// word typed there as often as it did when it was typed: a click neither
// copies a box's text into another record nor loses it.
//
//   fakes::EntryWalk entries(walk, kExceptions);
//   entries.Check("estimate section 2 A", {leaveFn, backFn});
//   entries.CheckChoices("estimate section 2 A", {leaveFn, backFn});
//   ... save, load ...
//   entries.Recheck("a save and a load");
//   EXPECT_TRUE(entries.Faults().empty()) << fakes::Joined(entries.Faults());
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameData.h"
#include "InGameRoot.h"
#include "InteractionWalk.h"
#include "gbuiCheckbox.h"
#include "gbuiComboBox.h"
#include "gbuiRadioButton.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiSlider.h"
#include "gbuiTreeItem.h"
#include "tests/game/model/ByteImage.h"

namespace fakes {

class EntryWalk {
public:
    // How the screen is left and come back to; either may be empty.
    struct Revisit {
        std::function<void()> leave;
        std::function<void()> back;
    };

    EntryWalk(InteractionWalk& walk, std::vector<WalkException> exceptions)
        : m_walk(walk), m_exceptions(std::move(exceptions))
    {
        walk.AfterClick([this](const std::string& click) { CheckHeld(click); });
    }

    // Types into every box shown and follows what was typed, once for each
    // way a click comes.
    void Check(const std::string& screen, const Revisit& revisit = {})
    {
        m_screen = screen;
        m_held.clear();
        for (const InteractionWalk::Press press : InteractionWalk::kPresses) {
            m_walk.SetPress(press);
            for (const Entry& found : Boxes()) {
                Entry entry = found;
                if (!Typed(entry))
                    continue;
                m_tried++;
                const std::string name = Name(entry);
                if (GameData* game = PlayedGame(); game && !Holds(*game, entry.word))
                    Fault(name, "takes \"" + entry.word + "\" but the game does not keep it", "kept");
                else if (game)
                    m_held.push_back({name, entry.word, Count(*game, entry.word)});
                LeaveByChoices(entry);
                if (revisit.leave && revisit.back) {
                    revisit.leave();
                    revisit.back();
                    Expect(entry, "after leaving the screen and coming back");
                }
                if (revisit.back)
                    m_typed.push_back({screen, entry, revisit.back});
            }
        }
        m_walk.SetPress(InteractionWalk::Press::OneFrame);
    }

    // Every box typed into shows its word again, and every choice the game
    // kept its value, brought back as it was.
    void Recheck(const std::string& after)
    {
        m_held.clear();
        for (const Typed_& t : m_typed) {
            m_screen = t.screen;
            t.back();
            Expect(t.entry, "after " + after);
        }
        for (const Typed_& c : m_chosen) {
            m_screen = c.screen;
            c.back();
            m_walk.Game().Frames(1);
            gbuiBasicControl* control = Find(c.entry);
            const std::string shown = control ? ValueOf(*control) : std::string("nothing");
            if (shown != c.entry.word)
                Fault(control ? ChoiceName(*control) : "control " + std::to_string(c.entry.id),
                      "shows \"" + shown + "\" after " + after + ", where \"" + c.entry.word + "\" was chosen", "choice");
        }
    }

    // Every choice shown made anew by the pointer (a check box ticked or
    // cleared, another radio button, a slider or value bar moved along its
    // track, a drop-down's next entry, the second row of a list or tree): the
    // game keeps it, and the control shows it after the screen was left and
    // come back to; then it is made back. Rows are tried where the screen
    // can be come back to; a row the game does not keep is where the player
    // looks, and is left chosen.
    void CheckChoices(const std::string& screen, const Revisit& revisit = {})
    {
        m_screen = screen;
        for (const Entry& found : Choices()) {
            gbuiBasicControl* control = Find(found);
            if (!control || !InteractionWalk::Enabled(*control))
                continue;
            // An accepted choice is left as it is: it is the view's.
            const std::string name = ChoiceName(*control);
            if (Excepted(name, "choice") || (IsRows(*control) && !revisit.back))
                continue;
            GameData* game = PlayedGame();
            const std::vector<uint8_t> before = game ? bytes::StoreBody(*game) : std::vector<uint8_t>();
            const std::string was = ValueOf(*control);
            gbuiBasicControl* restore = Change(*control);
            control = Find(found);
            const std::string now = control ? ValueOf(*control) : was;
            if (now == was) {
                // The walk's own checks answer for bars and drop-downs the
                // pointer does not move; a radio button already chosen stays.
                if (dynamic_cast<gbuiCheckbox*>(control) || (dynamic_cast<gbuiRadioButton*>(control) && was != "chosen"))
                    Fault(name, "stays \"" + was + "\" after a click on it", "choice");
                continue;
            }
            const bool kept = game && bytes::StoreBody(*game) != before;
            // A row chosen in a list or tree the game does not keep is where
            // the player looks, not a value.
            if (IsRows(*control) && !kept)
                continue;
            m_triedChoices++;
            if (game && !kept)
                Fault(name, "shows \"" + now + "\" but the game does not keep it", "choice");
            if (revisit.leave && revisit.back) {
                revisit.leave();
                revisit.back();
                control = Find(found);
                if (!control || ValueOf(*control) != now)
                    Fault(name,
                          "shows \"" + (control ? ValueOf(*control) : std::string("nothing")) +
                              "\" after leaving the screen and coming back, where \"" + now + "\" was chosen",
                          "choice");
            }
            // A value the game keeps stays as the player chose it; rows go
            // back (the walk's row check clicks them too). Recheck finds it
            // again, but for a bar's, which the walk's bar check moves and
            // sets back past the page.
            if (!kept || !revisit.back || IsRows(*control)) {
                Restore(found, was, restore);
            } else if (!ValueBar(*control)) {
                Entry chosen = found;
                chosen.word = now;
                m_chosen.push_back({screen, chosen, revisit.back});
            }
        }
    }

    const std::vector<std::string>& Faults() const { return m_faults; }
    int Tried() const { return m_tried; }
    int TriedChoices() const { return m_triedChoices; }

private:
    // A box, found again after its page was shown anew by its id, kind and
    // place.
    struct Entry {
        gbuiBasicControl* box = nullptr;
        int32_t id = 0;
        const std::type_info* type = nullptr;
        LayoutBox at;
        int root = -1;
        std::string word;  // typed, or the choice's value
        bool Multiline() const { return *type == typeid(gbuiScrollableMultilineEditBox); }
    };
    static Entry EntryOf(const InteractionWalk::Shown& s)
    {
        return {s.control, s.control->m_id, &typeid(*s.control), InteractionWalk::Box(*s.control), s.root, ""};
    }
    struct Typed_ {
        std::string screen;
        Entry entry;
        std::function<void()> back;
    };
    // A word typed on the screen shown and how often the game held it then.
    struct Held {
        std::string box;
        std::string word;
        int count = 0;
    };

    static bool InsideMultiline(const gbuiBasicControl& control)
    {
        for (const gbuiBasicControl* c = control.GetParent(); c; c = c->GetParent())
            if (dynamic_cast<const gbuiScrollableMultilineEditBox*>(c))
                return true;
        return false;
    }
    static bool InsideCombo(const gbuiBasicControl& control)
    {
        for (const gbuiBasicControl* c = &control; c; c = c->GetParent())
            if (dynamic_cast<const gbuiComboBox*>(c))
                return true;
        return false;
    }
    static const gbuiSimpleEditBox* EditOf(const gbuiBasicControl& control)
    {
        if (auto* scrolling = dynamic_cast<const gbuiScrollableMultilineEditBox*>(&control))
            return scrolling->GetInternalEditBox();
        return dynamic_cast<const gbuiSimpleEditBox*>(&control);
    }
    // The boxes shown that take text: not read-only, not a number's, not a
    // drop-down's own field.
    static std::vector<Entry> Boxes()
    {
        std::vector<Entry> out;
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls()) {
            const bool multiline = dynamic_cast<gbuiScrollableMultilineEditBox*>(s.control) != nullptr;
            if (!multiline && (!dynamic_cast<gbuiSimpleEditBox*>(s.control) || InsideMultiline(*s.control) ||
                               InsideCombo(*s.control)))
                continue;
            const gbuiSimpleEditBox* edit = EditOf(*s.control);
            if (!edit || (edit->m_editFlags & (GBUI_EDIT_READ_ONLY | GBUI_EDIT_NUMERIC)) ||
                !InteractionWalk::Enabled(*s.control) || !InteractionWalk::Enabled(*edit))
                continue;
            const std::string text = edit->GetText() ? edit->GetText() : "";
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                continue;
            out.push_back(EntryOf(s));
        }
        return out;
    }
    // The box of the entry shown now, or null.
    static gbuiBasicControl* Find(const Entry& entry)
    {
        constexpr float kSlack = 2.0f;
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls()) {
            if (s.control->m_id != entry.id || typeid(*s.control) != *entry.type)
                continue;
            const LayoutBox b = InteractionWalk::Box(*s.control);
            if (std::fabs(b.left - entry.at.left) <= kSlack && std::fabs(b.top - entry.at.top) <= kSlack)
                return s.control;
        }
        return nullptr;
    }
    // Outside a game (the menus, the options) there is no game to keep it.
    static GameData* PlayedGame() { return InGameRoot::Get() ? GameData::GetCurrent() : nullptr; }
    static std::string TextOf(const gbuiBasicControl* box)
    {
        const char* text = box ? box->GetText() : nullptr;
        return text ? text : "";
    }
    // Whether the game's saved record carries the word.
    static bool Holds(GameData& game, const std::string& word) { return Count(game, word) > 0; }
    // How often the game's saved record carries the word.
    static int Count(GameData& game, const std::string& word)
    {
        const std::vector<uint8_t> image = bytes::StoreBody(game);
        int count = 0;
        for (auto at = image.begin(); (at = std::search(at, image.end(), word.begin(), word.end())) != image.end();
             at += static_cast<std::ptrdiff_t>(word.size()))
            ++count;
        return count;
    }
    // After a click: each word typed on this screen is held as often as
    // when it was typed.
    void CheckHeld(const std::string& click)
    {
        GameData* game = PlayedGame();
        if (!game || m_held.empty())
            return;
        for (Held& held : m_held) {
            const int now = Count(*game, held.word);
            if (now == held.count)
                continue;
            Fault(held.box,
                  "had \"" + held.word + "\" kept " + std::to_string(held.count) + " time(s); after " + click +
                      " the game holds it " + std::to_string(now) + " time(s)",
                  "model");
            held.count = now;
        }
    }
    std::string NextWord()
    {
        const int n = m_words++;
        return std::string("Wq") + char('a' + n / 26 % 26) + char('a' + n % 26);
    }
    std::string Name(const Entry& entry) const
    {
        return (entry.Multiline() ? "text " : "box ") + std::to_string(entry.id);
    }

    // A click in the box, its end, the word typed; whether the box took it.
    bool Typed(Entry& entry)
    {
        const float x = (entry.at.left + entry.at.right) / 2.0f, y = (entry.at.top + entry.at.bottom) / 2.0f;
        if (entry.at.Empty() || !InteractionWalk::Reaches(*entry.box, x, y))
            return false;
        entry.word = NextWord();
        m_walk.Click(x, y);
        m_walk.Game().Key(0x23);  // End
        m_walk.Game().Type(entry.word);
        m_walk.Game().Frames(1);
        gbuiBasicControl* box = Find(entry);
        if (TextOf(box).find(entry.word) == std::string::npos) {
            Fault(Name(entry), "does not take \"" + entry.word + "\" typed after a click in it");
            return false;
        }
        return true;
    }
    void Expect(const Entry& entry, const std::string& when)
    {
        m_walk.Game().Frames(1);
        gbuiBasicControl* box = Find(entry);
        if (!box)
            Fault(Name(entry), "is not shown " + when);
        else if (TextOf(box).find(entry.word) == std::string::npos)
            Fault(Name(entry), "lost \"" + entry.word + "\" " + when + ": shows \"" +
                                   InteractionWalk::TextOf(*box) + "\"");
    }

    // Each other choice of the box's window made and unmade: a drop-down's
    // next entry, a list's other row.
    static bool StillShown(const gbuiBasicControl* control)
    {
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls())
            if (s.control == control)
                return true;
        return false;
    }
    void LeaveByChoices(const Entry& entry)
    {
        // Gathered first: a choice may rebuild what the window shows.
        std::vector<gbuiBasicControl*> choosers;
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls())
            if (s.root == entry.root && (dynamic_cast<gbuiComboBox*>(s.control) ||
                                         (dynamic_cast<gbuiScrollableListOfStrings*>(s.control) && !InsideCombo(*s.control))))
                choosers.push_back(s.control);
        for (gbuiBasicControl* chooser : choosers) {
            if (!StillShown(chooser) || !InteractionWalk::Enabled(*chooser))
                continue;
            if (auto* combo = dynamic_cast<gbuiComboBox*>(chooser)) {
                const int32_t count = combo->GetStringCount(), original = combo->GetSelectedIndex();
                if (count < 2 || original < 0)
                    continue;
                m_walk.Choose(*combo, (original + 1) % count);
                if (StillShown(combo))
                    m_walk.Choose(*combo, original);
                Expect(entry, "after drop-down " + std::to_string(combo->m_id) + " chose another entry and back");
            } else if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(chooser)) {
                const int32_t count = list->GetStringCount(), original = list->GetSelectedIndex();
                if (count < 2 || original < 0)
                    continue;
                const int32_t id = list->m_id;
                ClickRow(*list, (original + 1) % count);
                if (StillShown(list))
                    ClickRow(*list, original);
                Expect(entry, "after list " + std::to_string(id) + " chose another row and back");
            }
        }
    }
    void ClickRow(gbuiScrollableListOfStrings& list, int32_t row)
    {
        gbuiBasicControl* item = list.GetItem(row);
        if (!item)
            return;
        const LayoutBox box = InteractionWalk::Box(*item);
        const float scale = (item->m_flags & GBUI_CTRL_SCALED) ? layoutcheck::Height() : 1.0f;
        m_walk.Click(box.left + std::min(40.0f, (box.right - box.left) / 2.0f),
                     box.top + list.GetItemHeight() * scale / 2.0f);
    }

    // --- Choices.
    // A bar that holds a value, not one that scrolls a view.
    static const gbuiProgressBar* ValueBar(const gbuiBasicControl& control)
    {
        if (dynamic_cast<const gbuiSlider*>(&control))
            return static_cast<const gbuiProgressBar*>(&control);
        if (dynamic_cast<const gbuiScrollbar*>(&control) && !dynamic_cast<const gbuiAutoScrollbar*>(&control) &&
            !InsideCombo(control))
            return static_cast<const gbuiProgressBar*>(&control);
        return nullptr;
    }
    // A list's or tree's rows shown, top first.
    static std::vector<gbuiBasicControl*> RowsOf(const gbuiBasicControl& control)
    {
        std::vector<gbuiBasicControl*> rows;
        if (auto* list = dynamic_cast<const gbuiScrollableListOfStrings*>(&control); list && !InsideCombo(*list)) {
            for (int32_t r = 0; r < list->GetStringCount(); ++r)
                rows.push_back(list->GetItem(r));
        } else if (auto* tree = dynamic_cast<const gbuiScrollableTreeControl*>(&control); tree && tree->GetInternalTree()) {
            tree->GetInternalTree()->ForEachItem([&](gbuiTreeItem* item) {
                if (!item->IsHiddenInTree())
                    rows.push_back(item);
            });
            std::sort(rows.begin(), rows.end(), [](gbuiBasicControl* a, gbuiBasicControl* b) {
                return InteractionWalk::Box(*a).top < InteractionWalk::Box(*b).top;
            });
        }
        return rows;
    }
    static bool IsRows(const gbuiBasicControl& control) { return RowsOf(control).size() >= 2; }
    static bool IsChoice(const gbuiBasicControl& control)
    {
        return dynamic_cast<const gbuiCheckbox*>(&control) || dynamic_cast<const gbuiRadioButton*>(&control) ||
               ValueBar(control) || IsRows(control) ||
               (dynamic_cast<const gbuiComboBox*>(&control) &&
                static_cast<const gbuiComboBox&>(control).GetStringCount() >= 2);
    }
    static std::vector<Entry> Choices()
    {
        std::vector<Entry> out;
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls()) {
            const LayoutBox at = InteractionWalk::Box(*s.control);
            if (IsChoice(*s.control) && !at.Empty() &&
                InteractionWalk::Reaches(*s.control, (at.left + at.right) / 2.0f, (at.top + at.bottom) / 2.0f))
                out.push_back(EntryOf(s));
        }
        return out;
    }
    static std::string ChoiceName(const gbuiBasicControl& control)
    {
        const char* kind = dynamic_cast<const gbuiCheckbox*>(&control)      ? "check box "
                           : dynamic_cast<const gbuiRadioButton*>(&control) ? "radio button "
                           : ValueBar(control)                              ? "bar "
                           : IsRows(control)                                ? "rows "
                                                                            : "drop-down ";
        return kind + std::to_string(control.m_id) + " " + InteractionWalk::TextOf(control);
    }
    static std::string ValueOf(const gbuiBasicControl& control)
    {
        if (const gbuiProgressBar* bar = ValueBar(control))
            return std::to_string(bar->GetValue());
        if (IsRows(control)) {
            std::string chosen;
            for (const gbuiBasicControl* row : RowsOf(control))
                if (row && (row->m_state & GBUI_STATE_SELECTED))
                    chosen += (chosen.empty() ? "" : ", ") + TextOf(row);
            return chosen;
        }
        if (auto* combo = dynamic_cast<const gbuiComboBox*>(&control))
            return combo->GetSelectedIndex() >= 0 ? combo->GetList()->GetString(combo->GetSelectedIndex()) : "";
        return (control.m_state & GBUI_STATE_SELECTED) ? "chosen" : "not chosen";
    }
    // Makes another choice by the pointer; for a radio button, answers the
    // one of its group chosen before.
    gbuiBasicControl* Change(gbuiBasicControl& control)
    {
        const LayoutBox at = InteractionWalk::Box(control);
        const float x = (at.left + at.right) / 2.0f, y = (at.top + at.bottom) / 2.0f;
        if (auto* combo = dynamic_cast<gbuiComboBox*>(&control)) {
            m_walk.Choose(*combo, (std::max(0, combo->GetSelectedIndex()) + 1) % combo->GetStringCount());
        } else if (const gbuiProgressBar* bar = ValueBar(control)) {
            // The far side of the track from the thumb.
            const float middle = bar->GetMaximum() / 2.0f + bar->GetMinimum() / 2.0f;
            const float share = bar->GetValue() < middle ? 0.9f : 0.1f;
            if (bar->GetVerticalOrientation())
                m_walk.Click(x, at.top + (at.bottom - at.top) * share);
            else
                m_walk.Click(at.left + (at.right - at.left) * share, y);
        } else if (auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(&control); list && IsRows(control)) {
            ClickRow(*list, 1);
        } else if (auto* item = IsRows(control) ? dynamic_cast<gbuiTreeItem*>(RowsOf(control)[1]) : nullptr) {
            float ix = 0.0f, iy = 0.0f, iz = 0.0f;
            item->GetScreenPosition(ix, iy, iz);
            m_walk.Click(ix + item->m_hotspot.left + std::min(40.0f, (item->m_hotspot.right - item->m_hotspot.left) / 2.0f),
                         iy + (item->m_hotspot.top + item->m_hotspot.bottom) / 2.0f);
        } else if (dynamic_cast<gbuiRadioButton*>(&control)) {
            if (control.m_state & GBUI_STATE_SELECTED)
                return nullptr;
            gbuiBasicControl* before = nullptr;
            for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls())
                if (s.control != &control && s.control->GetParent() == control.GetParent() &&
                    dynamic_cast<gbuiRadioButton*>(s.control) && (s.control->m_state & GBUI_STATE_SELECTED))
                    before = s.control;
            m_walk.Click(x, y);
            return before;
        } else {
            m_walk.Click(x, y);
        }
        return nullptr;
    }
    void Restore(const Entry& found, const std::string& was, gbuiBasicControl* radio)
    {
        gbuiBasicControl* control = Find(found);
        if (!control || ValueOf(*control) == was)
            return;
        if (auto* combo = dynamic_cast<gbuiComboBox*>(control)) {
            for (int32_t row = 0; row < combo->GetStringCount(); ++row)
                if (combo->GetList()->GetString(row) == was)
                    m_walk.Choose(*combo, row);
        } else if (ValueBar(*control)) {
            static_cast<gbuiProgressBar*>(control)->SetValue(std::stof(was), true);
        } else if (dynamic_cast<gbuiRadioButton*>(control)) {
            if (radio && StillShown(radio)) {
                const LayoutBox at = InteractionWalk::Box(*radio);
                m_walk.Click((at.left + at.right) / 2.0f, (at.top + at.bottom) / 2.0f);
            }
        } else {
            Change(*control);
        }
    }

    bool Excepted(const std::string& control, const char* kind) const
    {
        for (const WalkException& e : m_exceptions) {
            // An accepted entry is accepted whether kept or shown.
            const bool same = std::string(e.kind) == kind || (std::string(e.kind) == "entry" && std::string(kind) == "kept");
            if (same && (!e.screen || layoutcheck::Matches(m_screen, e.screen)) &&
                (!e.control || layoutcheck::Matches(control, e.control)))
                return true;
        }
        return false;
    }
    void Fault(const std::string& control, const std::string& what, const char* kind = "entry")
    {
        if (Excepted(control, kind))
            return;
        m_faults.push_back(m_screen + ": " + kind + ": \"" + control + "\" " + what + " (" +
                           InteractionWalk::PressName(m_walk.GetPress()) + ")");
    }

    InteractionWalk& m_walk;
    std::vector<WalkException> m_exceptions;
    std::string m_screen;
    std::vector<std::string> m_faults;
    std::vector<Typed_> m_typed;
    std::vector<Typed_> m_chosen;  // the entry's word is the value chosen
    std::vector<Held> m_held;
    int m_tried = 0;
    int m_triedChoices = 0;
    int m_words = 0;
};

}  // namespace fakes
