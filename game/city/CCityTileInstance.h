// A tile placed on a city grid: its saved record, the switch groups of its
// models, and what placing it adds to the grid (cells, object trees,
// buildings, road nodes and doors).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CCityTileSavedData.h"
#include "CExtents.h"
#include "NiPoint3.h"

class CCityTileData;
class CCityTileGrid;
class CTileLibrary;
class CTileObjectSwitch;
class NiAVObject;
class NiSourceTexture;
class NiTexture;

// Scene-tag bits that detail settings and graffiti may show or hide.
inline constexpr int32_t kShowableTagBits = 0x8f8;
inline constexpr int32_t kGraffitiTagBit = 0x800;
// The only graffiti texture size a tile takes.
inline constexpr uint32_t kGraffitiTextureSize = 256;

// Whether a variant is an overlay tile: one section of one cell, marked
// as an overlay.
bool IsOverlayTileData(const CCityTileData* data);

// The part of a node name before its last underscore ("SPEAKER01_3" has
// the key "SPEAKER01"); a name without one is its own key.
std::string CityNodeNameKey(const std::string& name);

// Saved as a CCityTileSavedData (same class name and record).
class CCityTileInstance : public CCityTileSavedData {
public:
    // Empty, not placed: a record waiting to be read.
    CCityTileInstance();
    CCityTileInstance(CCityTileGrid* grid, CTileLibrary* library, const std::string& name, int32_t variant,
                      uint32_t row, uint32_t col);
    // Removes the tile first when it is placed.
    ~CCityTileInstance() override;
    CCityTileInstance(const CCityTileInstance&) = delete;
    CCityTileInstance& operator=(const CCityTileInstance&) = delete;

    // Loads the definition of the variant (0..3) and takes its data; the
    // origin is the minimum corner of the first cell. False, with no tile
    // data, when the name is refused, the variant empty or the cell off
    // the grid.
    bool BindToGrid(CCityTileGrid* grid, CTileLibrary* library);
    // False without tile data, when placed already, or when the grid
    // refuses the place.
    bool Place();
    // False, changing nothing, when a cell of the footprint holds another
    // tile. An overlay on the tile's cells is removed first.
    bool Remove();
    bool RemoveOverlay();

    // Rebuilds the overlay of the footprint cells this tile stands on.
    void SetNeighborhood(int32_t index) override;

    CExtents GetWorldExtents() const;
    // Shows or hides every switch whose object's flags have a bit of the
    // mask among the showable tag bits; answers how many were changed.
    int ShowTaggedNodes(int32_t mask, bool show);
    void ShowGraffiti(bool show);
    // Makes `index` the active child of every switch that has that child.
    void SetSwitchIndex(int32_t index);
    // False unless the texture is 256 x 256.
    bool SetGraffitiTexture(NiTexture* texture);

    // Appends the switch nodes whose key matches the name's key; answers
    // the vector's size.
    size_t FindNodesByName(std::vector<NiAVObject*>& out, const std::string& name) const;
    // The first node under the switches named exactly so, or null.
    NiAVObject* FindNodeNamed(const std::string& name) const;
    // The switch whose node this is (a marker found by name), or null.
    const CTileObjectSwitch* FindSwitchOfNode(const NiAVObject* node) const;

    bool IsPlaced() const { return m_bPlaced; }
    bool IsOverlay() const { return IsOverlayTileData(m_pkData); }
    CCityTileGrid* GetGrid() const { return m_pkGrid; }
    const CCityTileData* GetTileData() const { return m_pkData; }
    const NiPoint3& GetOrigin() const { return m_kOrigin; }
    int32_t GetSwitchIndex() const { return m_iSwitchIndex; }
    bool IsGraffitiShown() const { return m_bGraffiti; }
    const std::multimap<std::string, std::unique_ptr<CTileObjectSwitch>>& GetSwitches() const { return m_kSwitches; }

private:
    void PlaceBase();
    bool PlaceOverlay();
    void BuildObjectSwitches();
    void AttachObjects();
    void RegisterBuildings();
    void UnregisterBuildings();
    void DetachObjects();

    std::multimap<std::string, std::unique_ptr<CTileObjectSwitch>> m_kSwitches;
    bool m_bPlaced = false;
    CCityTileGrid* m_pkGrid = nullptr;
    const CCityTileData* m_pkData = nullptr;
    NiPoint3 m_kOrigin{0.0f, 0.0f, 0.0f};
    int32_t m_iSwitchIndex = 0;
    bool m_bGraffiti = false;
};
