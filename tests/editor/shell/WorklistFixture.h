// A small scenario for the worklist checks: a model, a national map and the
// names of two city maps, each gap of the checks present once or twice.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/shell/Worklist.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"

namespace worklist_fixture {

// Builds a model and a map that deliberately disagree, so that worklist checks have known gaps to
// find. The constructor fills the map's regions and features, then the model's records for only
// some of them, then groups, characters and an alliance that refer to one another. Null and
// unnamed entries are mixed into the model's lists. Its order matters, because later steps use
// records made earlier.
struct Scenario {
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    std::unique_ptr<CVectorMap> map = std::make_unique<CVectorMap>();
    // The model has records for "Square" and "Bank in Square" only, which leaves "Old Town" and
    // "Mill" without one.
    editor::CityMapNames capital{{"Old Town", "Square"}, {"Bank in Square", "Mill"}};
    // "Docks" has no record in the model, and the second list is empty.
    editor::CityMapNames riverside{{"Docks"}, {}};

    // Harbor has a null pointer, the case of a city with no names to check. The other entries
    // point into this object, so the result must not outlive it.
    std::vector<editor::CityCheck> Cities() const
    {
        return {{"Capital", &capital}, {"Harbor", nullptr}, {"Riverside", &riverside}};
    }

    // The flag sends the character to SecondCharacters instead of Characters.
    Character* AddCharacter(const std::string& name, bool second = false)
    {
        auto* c = new Character();
        c->Name = name;
        c->my_GameData = game.get();
        (second ? game->SecondCharacters : game->Characters).push_back(c);
        return c;
    }
    Group* AddGroup(const std::string& name)
    {
        auto* g = new Group();
        g->Name = name;
        g->my_GameData = game.get();
        game->Groups.push_back(g);
        return g;
    }
    PoliticalOrg* AddAlliance(const std::string& name)
    {
        auto* a = new PoliticalOrg();
        a->Name = name;
        a->my_GameData = game.get();
        game->PoliticalOrgs.push_back(a);
        return a;
    }
    // Sets Label3D and ShortName but leaves Name alone.
    Building* AddCityFeature(const std::string& label, const std::string& city)
    {
        auto* b = new Building();
        b->Label3D = label;
        b->CityName = city;
        b->ShortName = label;
        b->my_GameData = game.get();
        game->Buildings.push_back(b);
        return b;
    }

    Scenario()
    {
        // The first pair fixes the element type, which lets the rest be plain braces.
        for (auto [name, displayOnly] : {std::pair{"North", false}, {"Coast", true}, {"South", false}, {"East", false}}) {
            CRegionData* r = map->AddRegion();
            r->m_name = name;
            r->m_displayOnly = displayOnly;
        }
        auto* south = new Region();
        // Of the four map regions only South gets a record. North and East lack one, as does
        // Coast, which is display-only.
        south->Name = "South";
        game->Regions.push_back(south);
        game->Regions.push_back(nullptr);

        // Capital alone has a 3D map; Port and Fort are plain features.
        for (auto [name, has3d] : {std::pair{"Port", false}, {"Capital", true}, {"Fort", false}}) {
            auto* f = new InteractiveMapFeature();
            f->m_name = name;
            f->m_has3dMap = has3d;
            map->m_features.push_back(f);
        }
        // Fort has a record in the model while Port has none.
        auto* fort = new NationalInteractiveMapFeature();
        fort->Label3D = "Fort";
        fort->ShortName = "F";
        // Cleared explicitly, so the missing image does not depend on the constructor's default.
        fort->ImageFilename.clear();
        game->MapFeatures.push_back(fort);

        auto* square = new Neighborhood();
        square->Name = "Square";
        square->Label3D = "Square";
        square->CityName = "Capital";
        game->Neighborhoods.push_back(square);
        // The first building added, which the guild's list below relies on.
        AddCityFeature("Bank in Square", "Capital")->ImageFilename.clear();

        auto* objective = new Objective();
        objective->DescriptionText = "Win hearts";
        game->Objectives.push_back(objective);
        auto* victory = new VictoryCondition();
        victory->DescriptionText = "Topple";
        game->VictoryConditions.push_back(victory);

        // Union is given no building or category here, in contrast to Guild.
        Group* unionGroup = AddGroup("Union");
        unionGroup->ShortName = "U";
        Group* guild = AddGroup("Guild");
        guild->ShortName = "G";
        guild->Category = 1;
        // The front entry is "Bank in Square", so this must come after that building is added;
        // front() on an empty list is undefined.
        guild->Buildings.push_back(game->Buildings.front());
        game->Groups.push_back(nullptr);

        AddCharacter("Ann");  // no portrait, location "None", no group, category 0
        // Her name contains "Ann", the name of the character before, so a plain substring search
        // for "Ann" finds both.
        Character* mary = AddCharacter("Mary Ann");
        mary->FaceFilename = "mary.tga";
        mary->LocationName = "Port";
        mary->MemberOf = guild;
        mary->Category = 3;
        game->Characters.push_back(nullptr);
        // Bo goes into the second list. His location is an empty string, a different case from
        // Ann's "None".
        Character* bo = AddCharacter("Bo", true);
        bo->FaceFilename = "bo.tga";
        bo->LocationName = "";
        bo->MemberOf = guild;
        bo->Category = 2;

        PoliticalOrg* regime = AddAlliance("Regime");
        regime->ShortName = "R";
        regime->ImageFilenameSmall = "regime.tga";
        // The leader comes from SecondCharacters, so looking him up in Characters alone would miss
        // him.
        regime->Leader = bo;
        game->PoliticalOrgs.push_back(nullptr);

        // Damaged lists: null entries and unnamed records are passed over.
        game->Buildings.push_back(nullptr);
        game->MapFeatures.push_back(nullptr);
        game->Neighborhoods.push_back(nullptr);
        game->Objectives.push_back(nullptr);
        game->Objectives.push_back(new Objective());  // no description
        game->VictoryConditions.push_back(nullptr);
        game->SecondCharacters.push_back(nullptr);
        // Unnamed, and in the second list, so both character lists hold something to pass over.
        AddCharacter("", true);
        AddCityFeature("", "Capital")->ImageFilename.clear();

        // All 37 names are blank except two, and "Tax" is also the start of "Tax Reform", so
        // matching by prefix would confuse them.
        game->PolicyNames.assign(37, "");
        game->PolicyNames[27] = "Tax";
        game->PolicyNames[28] = "Tax Reform";
    }
};

}  // namespace worklist_fixture
