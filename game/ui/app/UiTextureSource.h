// The game's texture source for the UI toolkit: a picture is looked for in
// the scenario's folder, as named, under the asset folders' current path and
// under the layout folder, in that order, and cached under the path found.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gbuiManagers.h"

class UiTextureSource : public TextureManager {
public:
    // Answers whether a game state exists and, when it does, its scenario
    // folder (a data path ending in a separator, or a real path under the
    // game folder).
    using ScenarioFolderSource = std::function<bool(std::string* folder)>;

    // Without a source there is never a game state.
    explicit UiTextureSource(ScenarioFolderSource scenarioFolder = {});

    // The cached texture of the name as passed (one more use), else the
    // first candidate that exists: its entry's texture when it has one (one
    // more use), else loaded and cached under its path (also when it cannot
    // be prepared: the entry then holds null; a file the engine cannot read,
    // damaged or over the picture bound, is reported naming its path and
    // gets the engine's error texture). None exists: one call of the message
    // hook and null, nothing cached.
    NiPointer<NiTexture> GetTexture(const char* name) override;
    // One use of the entry the name was found at (its first candidate that
    // has an entry), else as the base releases.
    void ReleaseTexture(const char* name) override;

    static constexpr const char* kMissingCaption = "gbui TextureManager: Can't load texture";

private:
    // Where the name is looked for, in order.
    std::vector<std::string> Candidates(const std::string& requested) const;

    ScenarioFolderSource m_scenarioFolder;
};
