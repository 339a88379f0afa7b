#include "UiTextureSource.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "AssetFolderTable.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiSystem.h"
#include "gbuiFiles.h"
#include "gbuiLock.h"
#include "platform/win32/Path.h"

namespace {

// Whether the data path names a file under the game folder (the working
// folder); a path leaving it does not count.
bool UiTextureFileExists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return !error && platform::PathResolver(folder).ResolveFile(path).has_value();
}

}  // namespace

UiTextureSource::UiTextureSource(ScenarioFolderSource scenarioFolder) : m_scenarioFolder(std::move(scenarioFolder)) {}

NiPointer<NiTexture> UiTextureSource::GetTexture(const char* name)
{
    gbuiLockGuard lock;
    const std::string requested = name ? name : "";
    if (Entry* entry = Lookup(requested)) {
        ++entry->uses;
        return entry->texture;
    }
    std::string scenarioFolder;
    const bool hasGame = m_scenarioFolder && m_scenarioFolder(&scenarioFolder);
    const std::string candidates[] = {
        hasGame ? scenarioFolder + requested : requested,
        requested,
        AssetFolderTable::Instance().GetCurrentPath() + requested,
        GetGbuiRootFolder() + requested,
    };
    const auto found = std::find_if(std::begin(candidates), std::end(candidates),
                                    [](const std::string& path) { return !path.empty() && UiTextureFileExists(path); });
    if (found == std::end(candidates)) {
        if (ShowMessageHook)
            ShowMessageHook(requested.c_str(), kMissingCaption, nullptr);
        return nullptr;
    }
    FormatPrefs prefs;
    prefs.pixelLayout = 6;
    prefs.mipMap = 2;
    prefs.alphaFormat = 3;
    NiPointer<NiTexture> texture = NiSourceTexture::CreateFromFile(found->c_str(), prefs, false);
    m_cache.emplace(*found, Entry{texture, 1});
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    if (NiPixelData* pixels = source ? source->GetSourcePixelData() : nullptr) {
        m_uiCurrentBytes += pixels->GetTotalSizeInBytes();
        m_uiPeakBytes = std::max(m_uiPeakBytes, m_uiCurrentBytes);
    }
    return texture;
}
