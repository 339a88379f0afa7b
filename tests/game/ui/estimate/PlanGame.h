// An in-game root over a small game made in code, for the plan's pages of
// the strategic estimate (sections II to IV): three alliances, four groups,
// policies in two categories, objectives, victory conditions and phases.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "GameData.h"
#include "Group.h"
#include "MessageOverlay.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "SE2A_Goals_Vision.h"
#include "SE2B_Pillars_Support.h"
#include "SE2E_Manifesto.h"
#include "SE2NotesPages.h"
#include "SE3A_Cost_Benefit_Analysis.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "tests/game/ui/hud/HudGame.h"

// Fits the maker signature SetPaneMaker expects; the table entry is not needed, since the page
// type is fixed by the template argument.
template <class Page>
GamePane* MakePlanPage(const PaneTableEntry&)
{
    return new Page();
}

// The constructor builds the game and SetUp enters it. A derived fixture's constructor runs
// between the two, so it can still change the data before the root is entered.
class PlanGameTest : public HudGameTest {
protected:
    PlanGameTest()
    {
        game->pScenario = new Scenario();
        game->pScenario->Goals = "Free and fair elections.";
        for (const char* name : {"Council", "Harbour Movement", "Guild"}) {
            auto* org = new PoliticalOrg();
            org->Name = name;
            // The first three letters: "Cou", "Har" and "Gui".
            org->ShortName = std::string(name).substr(0, 3);
            game->PoliticalOrgs.push_back(org);
            // One estimate text is added with each alliance, so both lists grow in step.
            game->EstimateTexts.emplace_back();
        }
        // Index 1 is "Harbour Movement", the alliance whose support the group rows below give.
        game->ActiveAlliance = game->PoliticalOrgs[1];
        struct GroupRow {
            const char* name;
            int32_t category;
            int32_t influence;
            int32_t economy;
            float harbourSupport;
        };
        // The three number columns rank the groups differently: influence puts The Lantern first,
        // economy puts Academy first, and support runs Lantern, Academy, Dockers, Clergy. A page
        // sorting by the wrong column therefore gives a visibly different order.
        const GroupRow groups[] = {
            {"Dockers", 7, 4, 2, 3.0f},
            {"The Lantern", 9, 8, 5, 9.0f},
            {"Clergy", 17, 6, 7, 1.0f},
            {"Academy", 1, 2, 9, 6.0f},
        };
        for (const GroupRow& row : groups) {
            auto* group = new Group();
            group->Name = row.name;
            group->Category = row.category;
            group->GenPopInfluence = row.influence;
            group->EconWellBeing = row.economy;
            auto* set = new SupportSet();
            // A support set names its alliance by text, so this must match the Name given above
            // exactly.
            set->Alliance = "Harbour Movement";
            set->SetSupport(model::kSupportLegitimacy, row.harbourSupport);
            group->SupportSets.push_back(set);
            auto* other = new SupportSet();
            other->Alliance = "Council";
            // The Council's support mirrors the Harbour Movement's: Dockers give 3 to one and 7 to
            // the other. The Guild gets no set, so one alliance has no support data at all.
            other->SetSupport(model::kSupportLegitimacy, 10.0f - row.harbourSupport);
            group->SupportSets.push_back(other);
            game->Groups.push_back(group);
        }
        // Policies 0..11: 0..9 in category 2, 10 in category 3; 11 left out.
        game->PolicyNames.clear();
        // The policy lists run in parallel, with one index meaning the same policy in each, so
        // they are all emptied before any is filled.
        game->PolicyIncluded.clear();
        game->PolicyCategories.clear();
        game->PolicyTooltips.clear();
        game->PolicyLevelTexts.clear();
        for (int32_t i = 0; i < 12; ++i) {
            game->PolicyNames.push_back("Policy " + std::to_string(i));
            game->PolicyIncluded.push_back(i == 11 ? 0 : 1);
            // Policy 11 falls in category 3 as well, so with it left out that category shows
            // policy 10 alone.
            game->PolicyCategories.push_back(i < 10 ? 2 : 3);
            game->PolicyTooltips.push_back("About policy " + std::to_string(i));
            // The level texts are one flat list with five per policy, so policy i, band b sits at
            // 5 * i + b: "P2 band 3" is at 13, and the list ends with 60 texts.
            for (int32_t band = 0; band < 5; ++band) {
                std::string level = "P";
                level += std::to_string(i);
                level += " band ";
                level += std::to_string(band);
                game->PolicyLevelTexts.push_back(level);
            }
        }
        for (const char* text : {"Hold a rally", "Win the press"}) {
            auto* objective = new Objective();
            objective->DescriptionText = text;
            game->Objectives.push_back(objective);
        }
        for (const char* text : {"Free elections", "Release prisoners", "End censorship", "Fair wages"}) {
            auto* vc = new VictoryCondition();
            vc->DescriptionText = text;
            game->VictoryConditions.push_back(vc);
        }
        // A new game holds its first phase already.
        EXPECT_EQ(game->Phases.size(), 1u);
        game->MaxDays = 100;
    }
    void SetUp() override
    {
        // Other tests of the program stand probes in for some pages.
        PaneHostScreen::SetPaneMaker(58, MakePlanPage<SE2A_Goals_Vision>);
        PaneHostScreen::SetPaneMaker(59, MakePlanPage<SE2B_Pillars_Support>);
        PaneHostScreen::SetPaneMaker(60, MakePlanPage<SE2C_Strengths_Weaknesses>);
        PaneHostScreen::SetPaneMaker(61, MakePlanPage<SE2D_Assumptions>);
        PaneHostScreen::SetPaneMaker(62, MakePlanPage<SE2E_Manifesto>);
        PaneHostScreen::SetPaneMaker(63, MakePlanPage<SE3A_Cost_Benefit_Analysis>);
        PaneHostScreen::SetPaneMaker(64, MakePlanPage<SE4A_VictoryConditions>);
        PaneHostScreen::SetPaneMaker(65, MakePlanPage<SE4B_PhasesAndObjectives>);
        // Entering comes last, so the pages are made with the makers set above.
        Enter();
    }

    template <typename Page>
    Page& PageOf()
    {
        GamePane* pane = Host().GetPaneByNumber(Page::kPaneNumber);
        auto* page = dynamic_cast<Page*>(pane);
        // The cast gives null both for a pane that is not there and for one of another type, and
        // the message names the number in either case.
        EXPECT_NE(page, nullptr) << "pane " << Page::kPaneNumber;
        return *page;
    }
    // Shows the page as the section control does and runs its queued events.
    template <typename Page>
    Page& ShowPage()
    {
        Host().ShowEstimatePage(Page::kPaneNumber);
        Page& page = PageOf<Page>();
        // Showing may leave events in the page's queue; they are run here so the caller sees the
        // page settled.
        page.DispatchEvents();
        return page;
    }
    bool Send(GamePane& pane, int32_t code, int32_t id)
    {
        // The answer is taken from the command itself, before the queue is walked, so events that
        // the command caused cannot change it.
        const bool answer = pane.OnCommand(Event(code, id));
        pane.DispatchEvents();
        return answer;
    }
    std::string OverlayText()
    {
        gbuiBasicControl* text = Control(MessageOverlay::kPaneNumber, MessageOverlay::kTextId);
        // A missing control and a null text both read as "", so an empty result does not prove
        // that the overlay was there.
        return text && text->GetText() ? text->GetText() : "";
    }
    static bool IsDisabled(const gbuiBasicControl* control)
    {
        // A null control counts as not disabled, so a check that expects a disabled control also
        // fails when the control is missing.
        return control && (control->m_state & GBUI_STATE_DISABLED) != 0;
    }
};
