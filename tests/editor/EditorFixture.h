// A scenario for the actor dialogs and their pages, in a started editor:
// three alliances, four groups, five characters (Cid in the second list,
// Dee at "None", Ann leading the first alliance), a national map with a
// display-only region, two cities, a plain feature with values and one
// without, city layouts with "Central Prison", "Market" and an unnamed
// building, and portraits and category icons in the images folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "Code/Common/NationalMap/CRegionData.h"
#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameNationalMap.h"
#include "game/model/SupportSet.h"
#include "images/TestImages.h"
#include "shell/ViewFixture.h"

namespace editor_fixture {

using plotforge_fixture::AddAlliance;
using plotforge_fixture::AddBuilding;
using plotforge_fixture::AddCharacter;
using plotforge_fixture::AddFeature;
using plotforge_fixture::AddGroup;

// The path is in the form the model stores. Its file name matches an image the constructor writes
// to the images folder.
inline const char* const kPortraitA = ".//gui//images//UI_CHP_a.tga";
inline const char* const kPortraitB = ".//gui//images//UI_CHP_b.tga";

// Adds one new set per alliance, tied to it by name. Call it only when all alliances exist, or the
// later ones get no set.
inline void GiveSupportSets(std::vector<SupportSet*>& sets, const GameData& g)
{
    for (const PoliticalOrg* a : g.PoliticalOrgs) {
        auto* s = new SupportSet();
        s->Alliance = a->Name;
        sets.push_back(s);
    }
}

// Writes an image of one colour; 32-bit files carry alpha.
inline void WriteImage(const std::filesystem::path& path, int w, int h, testimages::Rgba colour, int depth)
{
    testimages::WriteBytes(path, testimages::Targa(testimages::TestImage(w, h, colour), depth));
}

// The raw pointers refer to objects in the model of `e`, so use them only while this object lives.
struct CharacterWorld {
    view_fixture::StartedEditor e;
    PoliticalOrg *regime = nullptr, *movement = nullptr, *third = nullptr;
    Group *workers = nullptr, *police = nullptr, *press = nullptr, *farmers = nullptr;
    Character *ann = nullptr, *bo = nullptr, *cid = nullptr, *dee = nullptr, *eve = nullptr;
    Building *prison = nullptr, *market = nullptr;
    NationalInteractiveMapFeature* bridge = nullptr;

    // With `badPortrait` the images folder also holds UI_CHP_bad.tga at
    // 63 x 64, which every opening of the Description page reports.
    explicit CharacterWorld(const std::string& tag, bool badPortrait = false, bool nationalMap = true) : e(tag)
    {
        GameData& g = e.Model();
        const std::string dir = e.folder.ScenarioDir();
        g.sScenPath = dir;
        // The position counts, so the empty names keep the later ones in place: "Muslim" is at
        // index 7 and "Kasric" at 11.
        g.CulturalAttitudeNames = {"Male", "Female", "16-34", "35-64", "65+", "Christian Orthodox", "Christian",
                                   "Muslim", "", "", "", "Kasric", "Doran", "", "", "", ""};
        // The started editor must already have two alliances; at() throws if it does not.
        regime = g.PoliticalOrgs.at(0);
        movement = g.PoliticalOrgs.at(1);
        third = AddAlliance(g, "Third Way");
        workers = AddGroup(g, "Workers", 7);
        police = AddGroup(g, "Police", 15);
        press = AddGroup(g, "Press", 9);
        farmers = AddGroup(g, "Farmers", 2);
        // Membership is stored on both sides, so Allegiance and MemberGroups are set together.
        // Farmers get no alliance and the third alliance gets no groups.
        workers->Allegiance = movement;
        police->Allegiance = regime;
        press->Allegiance = regime;
        movement->MemberGroups = {workers};
        regime->MemberGroups = {police, press};
        ann = AddCharacter(g, "Ann");
        bo = AddCharacter(g, "Bo");
        dee = AddCharacter(g, "Dee");
        eve = AddCharacter(g, "Eve");
        // Built by hand because he goes into the second list, so his name and his link to the
        // model are set here.
        cid = new Character();
        cid->Name = "Cid";
        cid->my_GameData = &g;
        g.SecondCharacters.push_back(cid);
        // Ann leads both the alliance and the police, and each link is set from both ends.
        ann->Allegiance = regime;
        regime->Leader = ann;
        ann->SetMemberOf(police);
        ann->LeaderOf = police;
        police->Leader = ann;
        bo->SetMemberOf(workers);
        bo->Allegiance = movement;
        bo->FaceFilename = kPortraitA;
        dee->LocationName = "None";
        // Runs after the third alliance was added, so every character gets three current and three
        // starting sets.
        for (Character* c : {ann, bo, cid, dee, eve}) {
            GiveSupportSets(c->SupportSets, g);
            GiveSupportSets(c->StartingSupportSets, g);
        }
        for (Group* grp : {workers, police, press, farmers})
            GiveSupportSets(grp->SupportSets, g);

        prison = AddBuilding(g, "Central Prison", "Port");
        // The shown name now differs from the "Central Prison" used in the layout file, so a
        // mix-up of the two becomes visible.
        prison->Name = "State Prison";
        market = AddBuilding(g, "Market", "Port");
        market->Name = "Market Hall";
        bridge = AddFeature(g, "Bridge");
        bridge->Name = "Old Bridge";
        // The list takes a building and a map feature side by side.
        workers->Buildings = {market, bridge};
        plotforge_fixture::AddCity(g, "Port", "Port.lay", 7);
        plotforge_fixture::AddCity(g, "Vellamar", "Vellamar.lay", 8);
        if (nationalMap) {
            auto* national = new model::GameNationalMap();
            CVectorMap& map = national->Map();
            map.m_countryName = "Landia";
            CRegionData* north = map.AddRegion();
            north->m_name = "North";
            CRegionData* south = map.AddRegion();
            south->m_name = "South";
            CRegionData* sea = map.AddRegion();
            sea->m_name = "Sea";
            sea->m_displayOnly = true;
            // Places a feature at height 40; `city` decides whether it has a 3D map.
            auto place = [&](const char* name, bool city, CRegionData* region, int x) {
                InteractiveMapFeature* f = map.AddCustomFeature(name, x, 40);
                f->m_has3dMap = city;
                f->m_region = region;
            };
            place("Port", true, north, 20);
            place("Vellamar", true, south, 60);
            place("Bridge", false, north, 100);
            // "Dam" is on the map only. Unlike "Bridge", no feature with values was added to the
            // model for it.
            place("Dam", false, south, 140);
            g.SetNationalMap(national);
        }
        // The layouts must be on disk before LoadCityMap reads them below. EXPECT is used because
        // a constructor cannot hold an ASSERT.
        EXPECT_TRUE(plotforge_fixture::WriteLayout(dir + "Port.lay", {}, {"Central Prison", "Market", ""}));
        EXPECT_TRUE(plotforge_fixture::WriteLayout(dir + "Vellamar.lay", {}, {"Market"}));
        e.doc->EditCityMaps().push_back({"Port", CCityMapsDlg::LoadCityMap(dir + "Port.lay")});
        e.doc->EditCityMaps().push_back({"Vellamar", CCityMapsDlg::LoadCityMap(dir + "Vellamar.lay")});

        // A folder that is already set is kept; otherwise the one below the game folder is used.
        if (e.doc->m_strImagesDir.empty())
            e.doc->m_strImagesDir = e.folder.GameDir() + "gui/images/";
        const std::filesystem::path images = e.doc->m_strImagesDir;
        std::filesystem::create_directories(images);
        WriteImage(images / "UI_CHP_a.tga", 64, 64, {200, 0, 0, 255}, 24);
        WriteImage(images / "UI_CHP_b.tga", 64, 64, {0, 200, 0, 255}, 24);
        if (badPortrait)
            WriteImage(images / "UI_CHP_bad.tga", 63, 64, {0, 0, 200, 255}, 24);
        WriteImage(images / "UI_Icon_GroupCategory_Media_StateRun_32.tga", 32, 32, {10, 20, 30, 255}, 32);
        WriteImage(images / "UI_Icon_GroupCategory_misc_32.tga", 32, 32, {40, 50, 60, 255}, 32);
        // Done last, so that the setup does not count as an unsaved change.
        e.doc->SetModifiedFlag(FALSE);
    }

    // Opens the Characters dialog as the worklist or the button does and
    // runs `act` once its posted messages have run; `act` ends it.
    void Run(const std::function<void(CCharactersDlg&)>& act, int code = 0, const std::string& policy = "",
             const std::string& name = "")
    {
        // The handler must be in place before the dialog opens, because the modal call returns
        // only when the dialog has ended. The cast throws if a different window appears.
        e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
            e.ui.Pump();
            act(dynamic_cast<CCharactersDlg&>(w));
        });
        e.view->OpenCharacters(code, policy, name);
    }
    // The same for the Groups dialog.
    void RunGroups(const std::function<void(CGroupsDlg&)>& act, int code = 0, const std::string& policy = "",
                   const std::string& name = "")
    {
        // The captured `act` is a reference to the caller's function; that holds because the
        // dialog ends before this method returns.
        e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
            e.ui.Pump();
            act(dynamic_cast<CGroupsDlg&>(w));
        });
        e.view->OpenGroups(code, policy, name);
    }
    // The same for the Alliances dialog.
    void RunAlliances(const std::function<void(CAlliancesDlg&)>& act, const std::string& alliance = "",
                      const std::string& policy = "")
    {
        // Here the alliance comes first and there is no code, unlike the two methods above.
        e.ui.OnModal(int(plotforge_ids::kAlliancesDialog), [&](CWnd& w) {
            e.ui.Pump();
            act(dynamic_cast<CAlliancesDlg&>(w));
        });
        e.view->OpenAlliances(alliance, policy);
    }
    static HWND Control(const CWnd& d, int id) { return mfc::ScopedUi::Item(d, id); }
};

}  // namespace editor_fixture
