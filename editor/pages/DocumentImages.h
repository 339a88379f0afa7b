// The folders a document's scenario finds its pictures in.
#pragma once

#include <vector>

#include "editor/images/ImageSearch.h"

class CPlotforgeDoc;

// The scenario's own "gui/images", then the game's images folder; none
// without a document.
std::vector<ImageFolder> DocumentImageFolders(const CPlotforgeDoc* doc);
