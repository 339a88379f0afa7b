// citytool's layout commands; each answers the program's exit code.
#pragma once

#include <string>

// Builds a grid from the text with the folder's tiles and writes it; a tile
// that cannot stand or a label no placed building takes writes nothing.
int CityLayoutBuild(const std::string& textPath, const std::string& tileFolder, const std::string& outPath);
// Prints the layout's records as text; needs no tiles.
int CityLayoutDump(const std::string& path);
// Loads the layout as the game does (no fill) and reports it; 1 when a
// tile was dropped or the file does not load.
int CityLayoutCheck(const std::string& path, const std::string& tileFolder);
