// The city's object trees: a quadtree over the city square that culls and
// picks the scene objects filed in it, each object under the smallest
// quadrant that holds it, and objects outside the square in a set of their
// own. Picking finds an object's entry again through its extra-data item.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "CQTreeNode.h"
#include "CityGridGeometry.h"
#include "CitySceneHost.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiTransform.h"
#include "RayPicker.h"

class NiCamera;

// The extra-data item that holds an object's entry handle (4 bytes).
inline constexpr const char* kCityRecordAddrName = "VLTR_BIN_RECORD_ADDR";

enum CityPickType : int32_t {
    CITY_PICK_NONE = 0,
    CITY_PICK_EXTENTS_BOX = 1,  // a box mesh of the object's extents
    CITY_PICK_BOUNDS = 2,       // the object, by bounds only
    CITY_PICK_TRIANGLES = 3,    // the object, by its triangles
};

struct CityPickHit {
    CityObjectHandle handle = kNoCityObject;
    float distance = 0.0f;
    // What the ray met: a shape of the picked object (not held), its box
    // for a box pick, or null when only the object's bounds were tried.
    NiAVObject* shape = nullptr;
};

class CCityObjectTreeEntry : public NiRefObject {
public:
    CCityObjectTreeEntry(NiAVObject* object, int32_t index, int32_t pickType);
    ~CCityObjectTreeEntry() override;

    // When the object's world bound changed since it was filed, its quad
    // node files it again; answers true when it then left the tree.
    bool RefreshPlacement();
    // The quad node that holds the object, or null.
    CQTreeLeafNode* GetHolder() const;

    // Entries alive in the process.
    static int32_t GetLiveCount() { return ms_iLive.load(); }

    NiPointer<NiAVObject> m_spObject;
    NiPointer<NiAVObject> m_spPickShape;
    // The slot in the holding node, -1 in the outside set.
    int32_t m_iIndex = -1;
    NiBound m_kBound;
    int32_t m_iPickType = CITY_PICK_NONE;

private:
    static std::atomic<int32_t> ms_iLive;
};

class CCityObjectTree : public CQTreeNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Four levels deep around the centre, with the given side.
    CCityObjectTree(float centreX, float centreY, float side);
    // Over a grid: its centre, side max(rows, cols) x 80.
    CCityObjectTree(const CCityGridRect& rect, int32_t rows, int32_t cols);
    ~CCityObjectTree() override;

    // Files the object; answers its handle (unique in the process). A pick
    // type outside 1-3 is 0: no pick shape and no extra-data item.
    CityObjectHandle Add(NiAVObject* object, int32_t pickType);
    // The object, out of the tree; null for a handle this tree does not hold.
    NiPointer<NiAVObject> Remove(CityObjectHandle handle);
    // Updates the quadtree and the outside objects, then re-files moved
    // objects; one that left the square joins the outside set.
    void Update(float time);
    // The quadrants and the objects, then the outside objects.
    void Cull(NiCamera* camera);
    void OnVisible(NiCamera* camera) override { Cull(camera); }
    // Appends the hits of pickable objects, keeping the list sorted by
    // distance and equal distances in the order found.
    void Pick(const NiPoint3& origin, const NiPoint3& direction, std::vector<CityPickHit>& hits);

    CCityObjectTreeEntry* GetEntry(CityObjectHandle handle) const;
    size_t GetEntryCount() const { return m_kEntries.size(); }
    bool IsOutside(const NiAVObject* object) const;
    size_t GetOutsideCount() const { return m_kOutside.size(); }

private:
    void PickNode(NiNode* node, const NiPoint3& origin, const NiPoint3& direction, std::vector<CityPickHit>& hits);
    void PickObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction,
                    std::vector<CityPickHit>& hits);

    RayPicker m_kPicker;
    // In insertion order (handles only grow).
    std::map<CityObjectHandle, NiPointer<CCityObjectTreeEntry>> m_kEntries;
    // Objects no quadrant took, by handle.
    std::map<CityObjectHandle, NiPointer<NiAVObject>> m_kOutside;
};

// The handle an object's extra-data item holds, or kNoCityObject.
CityObjectHandle CityObjectHandleOf(const NiAVObject* object);
