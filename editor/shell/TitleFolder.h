// The folder a scenario file sends the game to: the game looks for the
// scripts and maps of a scenario file in "Scenarios\<title>\" of the game
// folder, wherever the file lies. A title whose folder lacks what the
// scenario's own folder holds breaks the scenario without a word from the
// game, so the editor says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GameData;

namespace editor {

class Worklist;

// The worklist kind of the entry below.
constexpr int32_t kTitleFolderKind = 25;

struct TitleFolder {
    std::string folder;                // where the game will look, in the game folder
    std::vector<std::string> missing;  // the scenario's scripts and maps that it lacks
};

// Whether the title's folder lies outside the game's Scenarios folder (a
// part ".." or a root): the game refuses to read from it.
bool TitleLeavesScenarios(const std::string& title);

// The folder the title names and which of the scenario's scripts and maps
// (those its own folder holds) are not there. Nothing is missing without a
// game folder, or when the title names the scenario's own folder.
TitleFolder CheckTitleFolder(const GameData& g, const std::string& gameDir);
// The same for the scenario as it will stand in `ownFolder`, holding the
// files `carried` into it besides its own.
TitleFolder CheckTitleFolder(const GameData& g, const std::string& gameDir, const std::string& ownFolder,
                             const std::vector<std::string>& carried);

// "<folder> (where the game looks, by the title) lacks a, b."
std::string TitleFolderText(const TitleFolder& check);

// The worklist holds one entry for the title's folder while it lacks
// anything, and none otherwise.
void UpdateTitleFolderWarning(Worklist& list, const GameData& g, const std::string& gameDir);

}  // namespace editor
