// Ray picking: where a world-space ray meets the triangles of a scene
// subtree, as a list of pick records the picker owns.
#pragma once

#include <cstdint>

#include "NiNode.h"
#include "PickHit.h"
#include "PointerArrays.h"

class NiGeometry;

class RayPicker {
public:
    enum PickType : uint32_t { FIND_ALL = 0, FIND_FIRST = 1 };
    enum SortType : uint32_t { SORT = 0, NO_SORT = 1 };
    enum CoordinateType : uint32_t { MODEL_COORDINATES = 0, WORLD_COORDINATES = 1 };

    RayPicker();
    ~RayPicker();
    RayPicker(const RayPicker&) = delete;
    RayPicker& operator=(const RayPicker&) = delete;

    void SetTarget(NiAVObject* target) { m_spTarget = target; }
    NiAVObject* GetTarget() const { return m_spTarget; }

    // True when at least one hit was recorded. Without append the earlier
    // results are deleted first; with it the new hits join them (and the
    // sort or the first-only choice runs over all of them).
    bool PickObjects(const NiPoint3& origin, const NiPoint3& direction, bool append = false);
    void ClearResults();

    uint32_t GetSize() const { return m_kResults.GetSize(); }
    PickHit* GetAt(uint32_t index) const { return m_kResults.GetAt(index); }
    PickHit* GetLastHit() const { return m_pkLastHit; }
    // A hit found outside the picker's own walk (a box tree's leaf pick):
    // it takes the first empty slot, becomes the last hit and is owned here.
    void InsertHit(PickHit* hit);

    uint32_t m_ePickType = FIND_ALL;
    uint32_t m_eSortType = SORT;
    // Zero records the objects whose bounds the ray meets, without triangles.
    uint32_t m_uiIntersectGeometry = 1;
    // WORLD_COORDINATES gives points and normals in world space; any other
    // value in the model space of the object hit.
    uint32_t m_eCoordinateType = WORLD_COORDINATES;
    bool m_bFrontOnly = true;
    bool m_bObserveAppCulled = false;
    bool m_bReturnTexture = false;
    bool m_bReturnNormal = false;
    bool m_bSmoothNormal = false;
    bool m_bReturnColor = false;

private:
    bool FindFirstOnly() const { return m_ePickType == FIND_FIRST && m_eSortType == NO_SORT; }
    bool TestObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction);
    bool TestNode(NiNode* node, const NiPoint3& origin, const NiPoint3& direction);
    bool TestTriangles(NiGeometry* geometry, const NiPoint3& origin, const NiPoint3& direction);
    PickHit* AddHit(NiAVObject* object);
    // A record of an object whose bound the ray meets, without triangles:
    // its distance is where the ray enters the bound (0 from inside it),
    // its point that place.
    PickHit* AddBoundHit(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction);
    void KeepNearestOnly();
    void SortByDistance();

    NiPointer<NiAVObject> m_spTarget;
    PlainPointerArray<PickHit*> m_kResults{0, 1};
    PickHit* m_pkLastHit = nullptr;
};
