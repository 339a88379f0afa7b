#include "editor/pages/DocumentImages.h"

#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"

std::vector<ImageFolder> DocumentImageFolders(const CPlotforgeDoc* doc)
{
    if (!doc)
        return {};
    return ScenarioImageFolders(doc->Model().sScenPath, doc->m_strGameDir, doc->m_strImagesDir);
}
