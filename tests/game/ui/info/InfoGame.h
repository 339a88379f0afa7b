// The information panes' fixture: an in-game root over the HUD's fixture with
// a small cast (two alliances, characters and a group) to point panes at.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "Character.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "NiTexture.h"
#include "tests/game/ui/hud/HudGame.h"

// A picture the model hands out (faces, alliance images).
class InfoTestTexture : public NiTexture {
public:
    // A fixed size is all these pictures need, as no image is loaded for them.
    uint32_t GetWidth() const override { return 16; }
    uint32_t GetHeight() const override { return 16; }
};

// Fills the model in the constructor, before a test calls Enter, so the panes find the cast when
// they are built. The Add helpers allocate an object, append it to the game's vector and return a
// plain pointer; the fixture itself frees none of them. Append order matters, because tests refer
// to organisations and characters by index.
class InfoGameTest : public HudGameTest {
protected:
    InfoGameTest()
    {
        // The widgets' pictures, so their glyphs exist.
        for (const char* name : {"UI_Element_Character_Portraits.tga", "UI_CHP_ACADEMIC_F_YNG_06.tga",
                                 "UI_Icon_Alliance_Opposition_Fist_16.tga", "org screen elements.tga"})
            WritePicture(folder.Root() / "GUI" / "Images" / name);
        // The regime is added first and so has index 0, and the movement has index 1. The alliance
        // selector's tests count on this.
        regime = AddOrg("Regime", true, false);
        movement = AddOrg("Movement", false, true);
        game->RegimeName = "Regime";
        game->MovementName = "Movement";
        game->ActiveAlliance = movement;
    }
    // A small opaque white TGA.
    static void WritePicture(const std::filesystem::path& path)
    {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the stream from changing bytes that look like line ends.
        std::ofstream out(path, std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 0x28};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        // 8 by 8 pixels of 4 bytes make 256 bytes, all 0xFF. The count has to match the size given
        // in the header.
        const std::string pixels(8 * 8 * 4, static_cast<char>(0xFF));
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    }
    PoliticalOrg* AddOrg(const std::string& name, bool government, bool player)
    {
        auto* org = new PoliticalOrg();
        org->Name = name;
        org->IsGovernment = government;
        org->IsPlayerControlled = player;
        game->PoliticalOrgs.push_back(org);
        return org;
    }
    Character* AddCharacter(const std::string& name, PoliticalOrg* org)
    {
        auto* character = new Character();
        character->Name = name;
        character->Allegiance = org;
        game->Characters.push_back(character);
        return character;
    }
    Group* AddGroup(const std::string& name)
    {
        auto* group = new Group();
        group->Name = name;
        game->Groups.push_back(group);
        return group;
    }
    // The caller passes the vector to add to, so one helper serves every owner of support sets.
    // The alliance is tied by name, not by pointer, so the spelling must match the organisation's.
    static SupportSet* Support(std::vector<SupportSet*>& sets, const std::string& alliance, float level)
    {
        auto* set = new SupportSet();
        set->Alliance = alliance;
        set->SetSupport(1, level);
        sets.push_back(set);
        return set;
    }
    // One queued tactic that still needs `days` days.
    static void GiveDays(Character& character, int32_t days)
    {
        // The queue holds plain pointers, so the old tactics are deleted before it is cleared.
        for (Tactic* tactic : character.TacticQueue)
            delete tactic;
        character.TacticQueue.clear();
        // Zero or fewer days leaves the queue empty; 3 days leaves one tactic with DaysLeft 3.
        if (days <= 0)
            return;
        auto* tactic = new Tactic();
        tactic->DaysLeft = days;
        character.TacticQueue.push_back(tactic);
    }

    PoliticalOrg* regime = nullptr;
    PoliticalOrg* movement = nullptr;
};
