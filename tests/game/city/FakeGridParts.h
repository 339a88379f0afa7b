// A grid's parts that record what the grid tells them, in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CityGridParts.h"
#include "CityObjectTree.h"
#include "NiRenderProperties.h"
#include "RenderState.h"

namespace city_test {

// Turns the calls a grid makes on its parts into short strings in one shared log, so a test can
// compare both what was called and in which order. Attached and picked objects go into a single
// map that holds references to them, and the handles given back are its keys. Answers the grid
// asks for, such as switches, the navigation property and the pick result, come from public fields
// that a test fills in beforehand.
class RecordingGridParts : public CCityGridParts {
public:
    // Owned by the grid, which may outlive the test's view of the log.
    explicit RecordingGridParts(std::shared_ptr<std::vector<std::string>> log) : m_spLog(std::move(log)) {}

    void Build(CCityTileGrid&) override { m_spLog->push_back("build"); }
    void Resize(CCityTileGrid&) override { m_spLog->push_back("resize"); }
    void Clear() override { m_spLog->push_back("clear"); }
    void CellTileAttached(CCityTileCell& c) override { m_spLog->push_back("cell+ " + At(c)); }
    void CellTileDetached(CCityTileCell& c) override { m_spLog->push_back("cell- " + At(c)); }
    void CellOverlayAttached(CCityTileCell& c) override { m_spLog->push_back("overlay+ " + At(c)); }
    void CellOverlayDetached(CCityTileCell& c) override { m_spLog->push_back("overlay- " + At(c)); }
    void TilePlaced(CCityTileInstance& t, bool overlay) override { m_spLog->push_back(Tile("placed", t, overlay)); }
    void TileRemoved(CCityTileInstance& t, bool overlay) override { m_spLog->push_back(Tile("removed", t, overlay)); }

    // Trees: every object under the next id.
    std::map<uint32_t, NiPointer<NiAVObject>> m_kTree;
    // Both kinds of attach share one map and one run of ids, so either detach accepts a handle
    // from either attach. Neither attaching nor detaching is logged.
    uint32_t AttachObjectNode(NiAVObject* object, int32_t) override { return Keep(object); }
    uint32_t AttachSceneNode(NiAVObject* object, int32_t) override { return Keep(object); }
    NiPointer<NiAVObject> DetachObjectNode(uint32_t handle) override { return Drop(handle); }
    NiPointer<NiAVObject> DetachSceneNode(uint32_t handle) override { return Drop(handle); }
    NiNode* GetObjectNode(uint32_t handle) override
    {
        auto it = m_kTree.find(handle);
        return it == m_kTree.end() ? nullptr : NiNode::CastIfNode(it->second);
    }

    // Per frame: the switches answered, and whether the grid's tile state
    // blends while each hook runs.
    CityDisplaySwitches m_kSwitches;
    NiTexturingProperty* m_pkNavigation = nullptr;
    // Has to point at the grid's tile state for the blend suffix to appear; while it is null the
    // draw entries carry none.
    RenderPropertySet* m_pkTileState = nullptr;
    CityDisplaySwitches GetSwitches() override { return m_kSwitches; }
    void UpdateNavigationDisplay() override { m_spLog->push_back("nav display"); }
    void ShowRoads(bool on) override { m_spLog->push_back(on ? "roads on" : "roads off"); }
    void UpdateStaticTree(float) override { m_spLog->push_back("static tree"); }
    void UpdateDynamicTree(float) override { m_spLog->push_back("dynamic tree"); }
    // The blend state is read at the moment of the call, so the entry is "trees blended" or plain
    // "trees" depending on what the grid has set by then.
    void DrawTrees() override { m_spLog->push_back("trees" + Blend()); }
    void DrawCellLines(CCityTileCell& c, NiRenderer&) override { m_spLog->push_back("lines " + At(c) + Blend()); }
    NiTexturingProperty* GetNavigationDisplayProperty() override { return m_pkNavigation; }
    void DrawCellNavigation(CCityTileCell& c, NiRenderer&) override { m_spLog->push_back("nav " + At(c)); }
    // Answers the object set as one hit (kept under a handle) with the shape
    // set as what the ray met; logs whether the ray points along +x.
    NiAVObject* m_pkPicked = nullptr;
    NiAVObject* m_pkShape = nullptr;
    size_t PickObjects(const NiPoint3&, const NiPoint3& direction, std::vector<CityPickHit>& hits) override
    {
        // Logged before the check for a picked object, so a pick that hits nothing leaves an entry
        // too. A direction of (1, 0, 0) gives "pick ahead", one of (0, 0, -1) gives "pick".
        m_spLog->push_back(direction.x > 0.0f ? "pick ahead" : "pick");
        if (!m_pkPicked)
            return 0;
        // The hit carries a handle and not the object, so the object is kept in the map first,
        // where GetEntryObject can find it. Each successful pick adds an entry this way.
        hits.push_back(CityPickHit{Keep(m_pkPicked), 1.0f, m_pkShape});
        return 1;
    }
    NiAVObject* GetEntryObject(uint32_t handle) override
    {
        auto it = m_kTree.find(handle);
        return it == m_kTree.end() ? nullptr : it->second.Get();
    }

private:
    uint32_t Keep(NiAVObject* object)
    {
        // Counting starts at 1, so 0 is never returned as a handle.
        const uint32_t id = static_cast<uint32_t>(m_kTree.size()) + 1;
        m_kTree[id] = object;
        return id;
    }
    NiPointer<NiAVObject> Drop(uint32_t handle)
    {
        auto it = m_kTree.find(handle);
        if (it == m_kTree.end())
            return nullptr;
        // Holds the object across the erase, which releases the map's reference and could
        // otherwise destroy it before it is returned.
        NiPointer<NiAVObject> object = it->second;
        m_kTree.erase(it);
        return object;
    }
    std::string Blend() const
    {
        // A state set without an alpha property passes null through the cast and counts as not
        // blended.
        auto* alpha = m_pkTileState ? static_cast<NiAlphaProperty*>(m_pkTileState->GetProperty(NiProperty::ALPHA))
                                    : nullptr;
        return alpha && alpha->GetAlphaBlending() ? " blended" : "";
    }
    static std::string At(const CCityTileCell& c)
    {
        // Row first: a tile attached to the cell in row 2, column 5 is logged as "cell+ 2,5".
        return std::to_string(c.GetRow()) + "," + std::to_string(c.GetCol());
    }
    static std::string Tile(const char* what, const CCityTileInstance& t, bool overlay)
    {
        // Placing an overlay instance with id 7 gives "placed overlay 7", so expected logs depend
        // on the ids the grid hands out.
        return std::string(what) + (overlay ? " overlay " : " tile ") + std::to_string(t.m_uiID);
    }

    std::shared_ptr<std::vector<std::string>> m_spLog;
};

}  // namespace city_test
