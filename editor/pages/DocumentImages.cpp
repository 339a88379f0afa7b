/*
 * Finds the image folders of a document and loads from them the pictures that fit a fixed square
 * size. The folder list is passed from the first function to the second, which keeps the file name
 * beside each picture so that a caller can still read meaning from it.
 */
#include "editor/pages/DocumentImages.h"

#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"

std::vector<ImageFolder> DocumentImageFolders(const CPlotforgeDoc* doc)
{
    if (!doc)
        return {};
    return ScenarioImageFolders(doc->Model().sScenPath, doc->m_strGameDir, doc->m_strImagesDir);
}

std::vector<FoundPicture> LoadSquarePictures(const std::vector<ImageFolder>& folders, const char* pattern,
                                             int32_t size, bool alpha)
{
    std::vector<FoundPicture> found;
    for (const auto& [path, file, folder] : FindImageFiles(folders, pattern)) {
        IconPicture picture;
        // A name found in a folder may be a link out of it.
        LoadIconBitmap(path, picture, size, alpha, false, folder);
        if (picture.Empty())
            continue;
        // The size is measured on the loaded bitmap: with size 32, a 32x32 picture is kept and a
        // 32x16 one is dropped.
        BITMAP info{};
        picture.bitmap->GetBitmap(&info);
        if (info.bmWidth != size || info.bmHeight != size)
            continue;
        found.push_back({std::move(picture), file});
    }
    return found;
}
