// Records for the small test games: each joins the game, which owns it.
#pragma once

#include <memory>
#include <string>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"

namespace world_records {

// A game between "Regime" and "Movement" that keeps no support or policy log.
inline std::unique_ptr<GameData> NewGame()
{
    auto game = std::make_unique<GameData>();
    game->RegimeName = "Regime";
    game->MovementName = "Movement";
    game->bLogSupportChanges = false;
    game->bLogPolicyChanges = false;
    return game;
}

inline PoliticalOrg* AddOrg(GameData& game, const std::string& name)
{
    auto* org = new PoliticalOrg();
    org->Name = name;
    org->my_GameData = &game;
    game.PoliticalOrgs.push_back(org);
    return org;
}

inline Character* AddCharacter(GameData& game, const std::string& name, PoliticalOrg* alliance)
{
    auto* c = new Character();
    c->Name = name;
    c->my_GameData = &game;
    c->Allegiance = alliance;
    game.Characters.push_back(c);
    return c;
}

inline Group* AddGroup(GameData& game, const std::string& name, PoliticalOrg* alliance)
{
    auto* g = new Group();
    g->Name = name;
    g->my_GameData = &game;
    g->Allegiance = alliance;
    game.Groups.push_back(g);
    return g;
}

}  // namespace world_records
