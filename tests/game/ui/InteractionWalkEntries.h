// The interaction walk's entries: what a player types into a box stays
// where the game keeps it. For every one-line and multi-line box shown that
// takes text, a word is typed after a click in it; then
//   - the game holds it (its saved record carries the word);
//   - the box shows it again after the player has looked elsewhere: every
//     other choice of its window (a drop-down's next entry, a list's other
//     row) made and unmade, and the screen left and come back to;
//   - Recheck: the box shows it after the estimate was closed and opened,
//     or a save was loaded.
//
//   fakes::EntryWalk entries(walk, kExceptions);
//   entries.Check("estimate section 2 A", {leaveFn, backFn});
//   ... save, load ...
//   entries.Recheck("a save and a load");
//   EXPECT_TRUE(entries.Faults().empty()) << fakes::Joined(entries.Faults());
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameData.h"
#include "InteractionWalk.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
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
    }

    // Types into every box shown and follows what was typed.
    void Check(const std::string& screen, const Revisit& revisit = {})
    {
        m_screen = screen;
        for (const Entry& found : Boxes()) {
            Entry entry = found;
            if (!Typed(entry))
                continue;
            m_tried++;
            const std::string name = Name(entry);
            if (GameData* game = GameData::GetCurrent(); game && !Holds(*game, entry.word))
                Fault(name, "takes \"" + entry.word + "\" but the game does not keep it");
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

    // Every box typed into shows its word again, brought back as it was.
    void Recheck(const std::string& after)
    {
        for (const Typed_& t : m_typed) {
            m_screen = t.screen;
            t.back();
            Expect(t.entry, "after " + after);
        }
    }

    const std::vector<std::string>& Faults() const { return m_faults; }
    int Tried() const { return m_tried; }

private:
    // A box, found again after its page was shown anew by its id, kind and
    // place.
    struct Entry {
        gbuiBasicControl* box = nullptr;
        int32_t id = 0;
        bool multiline = false;
        LayoutBox at;
        int root = -1;
        std::string word;
    };
    struct Typed_ {
        std::string screen;
        Entry entry;
        std::function<void()> back;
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
            out.push_back({s.control, s.control->m_id, multiline, InteractionWalk::Box(*s.control), s.root, ""});
        }
        return out;
    }
    // The box of the entry shown now, or null.
    static gbuiBasicControl* Find(const Entry& entry)
    {
        constexpr float kSlack = 2.0f;
        for (const InteractionWalk::Shown& s : InteractionWalk::ShownControls()) {
            if (s.control->m_id != entry.id ||
                (dynamic_cast<gbuiScrollableMultilineEditBox*>(s.control) != nullptr) != entry.multiline)
                continue;
            const LayoutBox b = InteractionWalk::Box(*s.control);
            if (std::fabs(b.left - entry.at.left) <= kSlack && std::fabs(b.top - entry.at.top) <= kSlack)
                return s.control;
        }
        return nullptr;
    }
    static std::string TextOf(const gbuiBasicControl* box)
    {
        const char* text = box ? box->GetText() : nullptr;
        return text ? text : "";
    }
    // Whether the game's saved record carries the word.
    static bool Holds(GameData& game, const std::string& word)
    {
        const std::vector<uint8_t> image = bytes::StoreBody(game);
        return std::search(image.begin(), image.end(), word.begin(), word.end()) != image.end();
    }
    std::string NextWord()
    {
        const int n = m_words++;
        return std::string("Wq") + char('a' + n / 26 % 26) + char('a' + n % 26);
    }
    std::string Name(const Entry& entry) const
    {
        return (entry.multiline ? "text " : "box ") + std::to_string(entry.id);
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

    void Fault(const std::string& control, const std::string& what)
    {
        for (const WalkException& e : m_exceptions) {
            if (std::string(e.kind) == "entry" && (!e.screen || layoutcheck::Matches(m_screen, e.screen)) &&
                (!e.control || layoutcheck::Matches(control, e.control)))
                return;
        }
        m_faults.push_back(m_screen + ": entry: \"" + control + "\" " + what);
    }

    InteractionWalk& m_walk;
    std::vector<WalkException> m_exceptions;
    std::string m_screen;
    std::vector<std::string> m_faults;
    std::vector<Typed_> m_typed;
    int m_tried = 0;
    int m_words = 0;
};

}  // namespace fakes
