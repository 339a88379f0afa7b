// The layouts the game can use, checked once as it starts.
#pragma once

#include <string>
#include <vector>

// Every layout the game cannot use, one line each naming its file from the
// game folder ("GUI/Layouts/NavPanel.uil is not a layout the game can read:
// ..."): the named screens' layouts of the layout folder (missing, refused
// by the toolkit's reader, or holding no root control), then every other
// ".uil" file of that folder and of each scenario's GUI/Layouts folder that
// the toolkit's reader refuses. Empty when all of them can be used. Reads
// from the working folder (the game folder) with the asset folders set.
std::vector<std::string> GameLayoutsProblems(const std::vector<std::string>& screens);
