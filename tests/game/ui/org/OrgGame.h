// The organisation screen's fixture: the information panes' cast, the
// screen's pictures and font in the scratch folder, and helpers to open the
// screen and send its boxes events.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "OrgCharacterIcon.h"
#include "OrgFilterChooser.h"
#include "OrgScreen.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

// Prepares a game in the scratch folder so that the organisation screen can be opened and driven
// without a player. The constructor puts the screen's pictures and font in place before anything
// opens, and Open then enters the game if needed and switches to the view. Tests set up groups and
// members first, open the screen, look up its boxes by group or character index, and pass
// OnCommand events built by From. The boxes found belong to the screen, so they are looked up
// again after each Open.
class OrgScreenTest : public InfoGameTest {
protected:
    OrgScreenTest()
    {
        namespace fs = std::filesystem;
        const fs::path images = folder.Root() / "GUI" / "Images";
        for (const char* name : OrgScreenView::kBackgroundFiles) {
            // Cuts the 13 characters of the folder prefix by length, because a backslash separates
            // folders only on Windows. A shorter entry would make substr throw.
            const std::string file = fs::path(std::string(name).substr(std::string(".\\gui\\images\\").size()));
            WritePicture(images / file);
        }
        fs::copy_file(fs::path(VLTR_SOURCE_DIR) / "data" / "GUI" / "Images" / "HandwrittenFont16.nff",
                      images / "HandwrittenFont16.nff");
        game->GenPublic = new Group();
        game->GenPublic->Name = "General Public";
    }

    // The screen as the player enters it; null when it failed.
    LayoutOrgScreen* Open()
    {
        // The game is entered once; a later Open in the same test only switches the view again.
        if (!root)
            Enter();
        root->SwitchView(OrgScreenView::kViewIndex, true);
        OrgScreenView* view = OrgScreenView::Get();
        return view ? view->pane : nullptr;
    }
    OrgFilterChooser* Chooser() { return dynamic_cast<OrgFilterChooser*>(Host().GetPaneByNumber(29)); }
    LayoutOrgScreenPopup* Picker() { return dynamic_cast<LayoutOrgScreenPopup*>(Host().GetPaneByNumber(30)); }

    Group* AddGroupOf(const std::string& name, PoliticalOrg* org)
    {
        // Links both ways, since a column's slots follow the order of MemberGroups. A null
        // organisation leaves the group unaligned.
        Group* group = AddGroup(name);
        group->Allegiance = org;
        if (org)
            org->MemberGroups.push_back(group);
        return group;
    }
    Character* AddMember(const std::string& name, Group* group, PoliticalOrg* org)
    {
        // The character's own alliance may differ from the group's, which is how tests make
        // strays.
        Character* c = AddCharacter(name, org);
        c->MemberOf = group;
        return c;
    }
    int32_t IndexOf(const Character* c) const
    {
        for (size_t i = 0; i < game->Characters.size(); ++i)
            if (game->Characters[i] == c)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The boxes showing a character, in creation order.
    static std::vector<OrgCharacterIcon*> BoxesOf(const LayoutOrgScreen& screen, int32_t index)
    {
        std::vector<OrgCharacterIcon*> boxes;
        for (const auto& box : screen.GetCharacterBoxes())
            if (box->m_characterIndex == index)
                boxes.push_back(box.get());
        return boxes;
    }
    static GroupBox* BoxOf(const LayoutOrgScreen& screen, const Group* group)
    {
        for (const auto& box : screen.GetGroupBoxes())
            if (box->group == group)
                return box.get();
        return nullptr;
    }
    static gbuiEvent From(int32_t code, gbuiBasicControl* control)
    {
        gbuiEvent event = Event(code, control ? control->GetId() : 0);
        // Ids can coincide between groups and characters, so the control itself goes with the
        // event.
        event.m_pControl = control;
        return event;
    }
    // A row of a pop-up's list chosen as a click would.
    static void Choose(GamePane& pane, int32_t listId, int32_t row)
    {
        auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(pane.GetLayout().GetControlById(listId));
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(list, nullptr);
        list->SetSelectedIndex(row, true, true);
        pane.OnCommand(Event(25, listId));
    }
    static std::vector<std::string> Rows(GamePane& pane, int32_t listId)
    {
        std::vector<std::string> rows;
        auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(pane.GetLayout().GetControlById(listId));
        // A missing list gives no rows, just as an empty one does.
        for (int32_t i = 0; list && i < list->GetStringCount(); ++i)
            rows.push_back(list->GetString(i));
        return rows;
    }
    // Layout sizes are fractions of an 800 by 600 screen; rounding removes float error before
    // pixels are compared.
    static int32_t Px(float fraction) { return static_cast<int32_t>(std::lround(fraction * 800.0f)); }
    static int32_t Py(float fraction) { return static_cast<int32_t>(std::lround(fraction * 600.0f)); }
};
