// A new scenario's first save gives it a folder of its own: the files it
// names in the folder it was built from (the national map's) are copied
// beside it, so the game finds them there, and the folder saved into
// becomes the scenario's.
#pragma once

#include <string>
#include <vector>

class GameData;

namespace editor {

// One file to copy: from its real path to its path in the new folder, and
// the name the author is told (relative to the new folder).
struct CarriedFile {
    std::string from;
    std::string to;
    std::string shown;
};

// The files the scenario names (national map, city layouts, scripts,
// pictures) that the game would look for in `to` and that are found in
// `from` but neither in `to` nor in the game's images folder. Folders end
// in a separator; none when they are the same folder.
std::vector<CarriedFile> FilesToCarry(const GameData& g, const std::string& from, const std::string& to,
                                      const std::string& gameDir, const std::string& imagesDir);

// Copies the files, making their folders; false with `why` at the first
// that fails (the ones copied before it stay).
bool CarryFiles(const std::vector<CarriedFile>& files, std::string& why);

// "Copied beside the scenario, where the game looks for them: a, b." naming
// the folder.
std::string CarriedFilesText(const std::vector<CarriedFile>& files, const std::string& to);

// The name of the folder of `scenariosDir` that Save As proposes for a
// scenario not saved yet: its title, numbered ("Fenwick_2") while that
// folder holds another scenario (a ".scn" or "Scenario.csv"). Empty for a
// title that cannot name a folder (empty, a separator, a colon, "..").
std::string OwnFolderName(const std::string& title, const std::string& scenariosDir);

}  // namespace editor
