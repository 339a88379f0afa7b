// The folders a document's scenario finds its pictures in.
#pragma once

#include <string>
#include <vector>

#include "editor/images/LoadIconBitmap.h"

#include "editor/images/ImageSearch.h"

class CPlotforgeDoc;

// The scenario's own "gui/images", then the game's images folder; none
// without a document.
std::vector<ImageFolder> DocumentImageFolders(const CPlotforgeDoc* doc);

// A picture found in the folders, with its file name.
struct FoundPicture {
    IconPicture picture;
    std::string file;
};

// The pictures matching the pattern in the folders that load as squares of
// exactly `size` pixels; the others are passed over.
std::vector<FoundPicture> LoadSquarePictures(const std::vector<ImageFolder>& folders, const char* pattern,
                                             int32_t size, bool alpha);
