// The estimate pages' fixture: the information panes' in-game root and cast,
// with places to study, and the pages and the chooser at hand.
#pragma once

#include <string>

#include "Building.h"
#include "GameData.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "SE1A_Background.h"
#include "SE1B_DemographicsPages.h"
#include "SE1B_Demographics_Control.h"
#include "SEControlLayout.h"
#include "Scenario.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStatic.h"
#include "gbuiTreeItem.h"
#include "tests/game/ui/estimate/ChooseEntry.h"
#include "tests/game/ui/info/InfoGame.h"

// The Add methods fill the game's lists and return the new object for further set-up. The
// accessors go through Host() to panes that must already exist, so data is added and the root
// entered before they are used.
class EstimateGameTest : public InfoGameTest {
protected:
    Region* AddRegion(const std::string& name)
    {
        auto* region = new Region();
        region->Name = name;
        game->Regions.push_back(region);
        return region;
    }
    // City and region are tied by text alone: Location holds the region's name, and nothing here
    // checks that such a region was added.
    CityData* AddCity(const std::string& name, const std::string& region)
    {
        auto* city = new CityData();
        city->Name = name;
        city->Location = region;
        game->Cities.push_back(city);
        return city;
    }
    // The city is named, not pointed to, and the share is stored just as given, with no check that
    // the shares of a city add up.
    Neighborhood* AddPlace(const std::string& name, const std::string& city, float share)
    {
        auto* place = new Neighborhood();
        place->Name = name;
        place->CityName = city;
        place->PercentOfPopulation = share;
        game->Neighborhoods.push_back(place);
        return place;
    }
    // The building always goes into the game's list. With a place, the same pointer also goes into
    // the place's list; null makes a building that belongs to no neighborhood.
    Building* AddBuilding(const std::string& name, Neighborhood* place)
    {
        auto* building = new Building();
        building->Name = name;
        game->Buildings.push_back(building);
        if (place)
            place->Buildings.push_back(building);
        return building;
    }
    NationalInteractiveMapFeature* AddFeature(const std::string& name, const std::string& region)
    {
        auto* feature = new NationalInteractiveMapFeature();
        feature->Name = name;
        feature->Location = region;
        game->MapFeatures.push_back(feature);
        return feature;
    }

    // The cast is to a reference, so a pane of another type under this number throws std::bad_cast
    // instead of giving null.
    SEControlLayout& Estimate()
    {
        return dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    }
    SE1B_Demographics_Control& Chooser()
    {
        return dynamic_cast<SE1B_Demographics_Control&>(*Host().GetPaneByNumber(SE1B_Demographics_Control::kPaneNumber));
    }
    // The page type supplies its own pane number, so naming the type is enough to find the page.
    template <class Page>
    Page& PageOf()
    {
        return dynamic_cast<Page&>(*Host().GetPaneByNumber(Page::kPaneNumber));
    }
    // The chooser's tree as text: one line per entry, two blanks per level.
    std::string TreeText()
    {
        std::string out;
        gbuiSimpleTreeControl* tree = Chooser().GetTree()->GetInternalTree();
        tree->ForEachItem([&](gbuiTreeItem* item) {
            // An entry "Port" at level 2 becomes four blanks, "Port" and a line break.
            out += std::string(static_cast<size_t>(2 * item->m_indentationLevel), ' ') + item->GetText() + "\n";
        });
        return out;
    }
    // Selects the chooser's entry of that text alone and reports the tree's
    // selection change.
    bool Choose(const std::string& name) { return ChooseDemographicsEntry(Chooser(), name); }
    // The views' states: '+' enabled or '-' per view.
    std::string Views()
    {
        // The result has one character per view in list order, so "+-+" means three views with the
        // second disabled.
        std::string out;
        gbuiSimpleListOfStrings* views = Chooser().GetViews();
        for (int32_t i = 0; i < views->GetStringCount(); ++i)
            out += (views->GetItem(i)->m_state & GBUI_STATE_DISABLED) ? '-' : '+';
        return out;
    }
    void PickView(int32_t view)
    {
        Chooser().GetViews()->SetSelectedIndex(view, true, true);
        // The chooser is told directly, with the same code 25 that ChooseEntry.h sends for the
        // tree but with the views' id.
        Chooser().OnCommand(Event(25, SE1B_Demographics_Control::kViewsId));
    }
    // A page's rows, one per line.
    static std::string Rows(const SE1B_DemographicsPage& page)
    {
        std::string out;
        gbuiScrollableListOfStrings* list = page.GetAttributeList();
        for (int32_t i = 0; i < list->GetStringCount(); ++i)
            out += list->GetString(i) + "\n";
        return out;
    }
    // Makes a subject of the page directly and fills it.
    template <class Page>
    Page& ShowWith(const DemographicsSubject& subject)
    {
        // The subject is set before the page is shown, because showing is what fills the page from
        // it.
        Chooser().subject = subject;
        // Hiding first makes the next call a new showing even when the page was already open, so
        // no rows of an earlier subject remain.
        Host().ShowPane(false, Page::kPaneNumber);
        Host().ShowPane(true, Page::kPaneNumber);
        return PageOf<Page>();
    }
};
