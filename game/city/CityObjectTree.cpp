/*
 * Files scene objects in a quadtree and updates, culls and ray-picks them by handle. Add makes an
 * entry with the object's slot and bound, places the object in a quadrant or in the outside set,
 * and stamps the handle on pickable objects. Picking goes the other way: it walks down to an
 * object, reads the stamped handle and reaches the entry with its pick shape. A negative slot and
 * membership of the outside set go together, and Remove relies on that. Moved objects change
 * quadrants only in Update, so culling and picking work with the filing it left.
 */
#include "CityObjectTree.h"

#include <algorithm>
#include <cstring>

#include "CExtents.h"
#include "CRoadGraph.h"
#include "NiExtraData.h"
#include "NiTriShape.h"
#include "PickHit.h"

// The link to CQTreeNode's record matters for picking: PickNode starts at the tree itself and must
// recognise it as a node with quadrants.
const NiTypeRecord CCityObjectTree::ms_RTTI("CCityObjectTree", &CQTreeNode::ms_RTTI);

// Shared by all trees: the constructor adds one and the destructor takes one away.
std::atomic<int32_t> CCityObjectTreeEntry::ms_iLive{0};

namespace {

constexpr int32_t kCityTreeDepth = 4;

// Handles are unique across the city's trees, so a handle names one object
// whichever tree the grid asks.
std::atomic<CityObjectHandle> g_nextCityObjectHandle{1};

// fetch_add answers the value before the addition, so the first handle is 1. If the counter lands
// on the reserved kNoCityObject, the next number is taken instead.
CityObjectHandle NextCityObjectHandle()
{
    CityObjectHandle handle = g_nextCityObjectHandle.fetch_add(1);
    if (handle == kNoCityObject)
        handle = g_nextCityObjectHandle.fetch_add(1);
    return handle;
}

}  // namespace

// Null, a missing item, another kind of extra data under that name, and a wrong size all give
// kNoCityObject, so callers need only one test.
CityObjectHandle CityObjectHandleOf(const NiAVObject* object)
{
    if (!object)
        return kNoCityObject;
    auto* item = static_cast<NiBinaryExtraData*>(
        NiObject::CastIfKindOf(&NiBinaryExtraData::ms_RTTI, object->FindExtraData(kCityRecordAddrName)));
    if (!item || item->GetSize() != sizeof(CityObjectHandle) || !item->GetData())
        return kNoCityObject;
    CityObjectHandle handle = kNoCityObject;
    // Copied byte by byte because the item's data is a plain byte array with no promised alignment
    // for a handle.
    std::memcpy(&handle, item->GetData(), sizeof(handle));
    return handle;
}

// --- Entries

CCityObjectTreeEntry::CCityObjectTreeEntry(NiAVObject* object, int32_t index, int32_t pickType)
    : m_spObject(object), m_iIndex(index), m_kBound(object->GetWorldBound()), m_iPickType(pickType)
{
    ms_iLive.fetch_add(1);
}

CCityObjectTreeEntry::~CCityObjectTreeEntry() { ms_iLive.fetch_sub(1); }

// Read from the scene parent each time rather than stored, so it stays right when the quadtree
// moves the object to another node.
CQTreeLeafNode* CCityObjectTreeEntry::GetHolder() const
{
    return static_cast<CQTreeLeafNode*>(NiObject::CastIfKindOf(&CQTreeLeafNode::ms_RTTI, m_spObject->GetParent()));
}

// Compares the current world bound with the one last filed and does no tree work when they are
// equal.
bool CCityObjectTreeEntry::RefreshPlacement()
{
    const NiBound& now = m_spObject->GetWorldBound();
    if (now.Equals(m_kBound))
        return false;
    // Stored before the holder is looked up, so that an object without one is also compared with
    // its latest bound next time.
    m_kBound = now;
    CQTreeLeafNode* holder = GetHolder();
    if (!holder)
        return false;
    // The slot belongs to the node that now holds the object, so it must be replaced together with
    // the move. A negative slot means that no node took it.
    m_iIndex = holder->RelocateObject(m_spObject, m_kBound, m_iIndex);
    return m_iIndex < 0;
}

// --- The tree

CCityObjectTree::CCityObjectTree(float centreX, float centreY, float side)
{
    BuildChildren(kCityTreeDepth, centreX, centreY, side);
    // All hits sorted, the nearest first, in world space.
    m_kPicker.m_ePickType = RayPicker::FIND_ALL;
    // PickObject reads only result 0 and depends on this order to get the nearest hit.
    m_kPicker.m_eSortType = RayPicker::SORT;
    m_kPicker.m_eCoordinateType = RayPicker::WORLD_COORDINATES;
}

// The tree's area is square, so the longer side decides: 10 rows by 6 columns give a side of 800.
CCityObjectTree::CCityObjectTree(const CCityGridRect& rect, int32_t rows, int32_t cols)
    : CCityObjectTree(rect.CentreX(), rect.CentreY(),
                      std::max(static_cast<float>(rows) * kCityCellSize, static_cast<float>(cols) * kCityCellSize))
{
}

CCityObjectTree::~CCityObjectTree() = default;

// The object is filed by its world bound as it is now, so that bound should be up to date before
// the call.
CityObjectHandle CCityObjectTree::Add(NiAVObject* object, int32_t pickType)
{
    if (!object)
        return kNoCityObject;
    // Keeps the object alive through the filing, even if the caller passes one that nobody else
    // holds yet.
    NiPointer<NiAVObject> hold = object;
    const CityObjectHandle handle = NextCityObjectHandle();
    const int32_t index = InsertObject(object, object->GetWorldBound());
    if (index < 0)
        m_kOutside[handle] = object;
    // Settled before the entry is made, so entry, pick shape and extra data agree. A type of 7,
    // for example, is stored as 0.
    if (pickType < CITY_PICK_EXTENTS_BOX || pickType > CITY_PICK_TRIANGLES)
        pickType = CITY_PICK_NONE;
    NiPointer<CCityObjectTreeEntry> entry = new CCityObjectTreeEntry(object, index, pickType);
    // The box is a mesh of its own, held by the entry; the other pickable types use the object
    // itself as their shape.
    if (pickType == CITY_PICK_EXTENTS_BOX) {
        CExtents extents;
        ComputeObjectExtents(extents, object);
        NiPointer<NiTriShape> box = CreateExtentsBox(extents);
        entry->m_spPickShape = static_cast<NiAVObject*>(box);
    } else if (pickType != CITY_PICK_NONE) {
        entry->m_spPickShape = object;
    }
    m_kEntries[handle] = entry;
    if (pickType != CITY_PICK_NONE) {
        // An item left from an earlier filing would carry an old handle, and picking would look up
        // the wrong entry or none.
        object->RemoveExtraDataNamed(kCityRecordAddrName);
        auto* item = new NiBinaryExtraData;
        item->SetData(reinterpret_cast<const uint8_t*>(&handle), sizeof(handle));
        object->AddExtraDataNamed(kCityRecordAddrName, item);
    }
    return handle;
}

// Hands the object back in a counted pointer, so it outlives the loss of its entry and of its
// scene parent.
NiPointer<NiAVObject> CCityObjectTree::Remove(CityObjectHandle handle)
{
    auto found = m_kEntries.find(handle);
    if (found == m_kEntries.end())
        return nullptr;
    // Taken before the erase, which drops the map's own reference to the entry.
    NiPointer<CCityObjectTreeEntry> entry = found->second;
    m_kEntries.erase(found);
    NiPointer<NiAVObject> object = entry->m_spObject;
    object->RemoveExtraDataNamed(kCityRecordAddrName);
    if (entry->m_iIndex < 0) {
        m_kOutside.erase(handle);
    } else if (CQTreeLeafNode* holder = entry->GetHolder()) {
        const auto slot = static_cast<uint32_t>(entry->m_iIndex);
        // The noted slot is trusted only if the object is still in it. Otherwise the node is asked
        // to remove it by pointer, so that a neighbour is not detached in its place.
        if (holder->GetAt(slot) == object)
            holder->RemoveChildAt(slot);
        else
            holder->RemoveChildNode(object);
    }
    return object;
}

// The transforms are updated first, because RefreshPlacement compares the world bounds they
// produce. The last loop writes only to m_kOutside, so re-filing does not disturb the walk over
// the entries.
void CCityObjectTree::Update(float time)
{
    UpdateAtTime(time, true);
    for (const auto& [handle, object] : m_kOutside)
        object->UpdateAtTime(time, true);
    for (const auto& [handle, entry] : m_kEntries) {
        // An object that leaves the square is not lost: it is still culled
        // and picked from the outside set.
        if (entry->RefreshPlacement())
            m_kOutside[handle] = entry->m_spObject;
    }
}

void CCityObjectTree::Cull(NiCamera* camera)
{
    CullQuadrantsAndObjects(camera);
    // The walk over the quadrants does not reach these objects, so they are culled one by one.
    for (const auto& [handle, object] : m_kOutside)
        object->CullAgainstCamera(camera);
}

// The set is keyed by handle, so finding an object by its pointer takes a walk through all of it.
bool CCityObjectTree::IsOutside(const NiAVObject* object) const
{
    return std::any_of(m_kOutside.begin(), m_kOutside.end(), [&](const auto& o) { return o.second == object; });
}

// The pointer is borrowed: it is good while the tree keeps the entry, or as long as the caller
// takes a reference of its own.
CCityObjectTreeEntry* CCityObjectTree::GetEntry(CityObjectHandle handle) const
{
    auto found = m_kEntries.find(handle);
    return found == m_kEntries.end() ? nullptr : found->second.operator CCityObjectTreeEntry*();
}

// The list may already hold hits, for example from another tree, but it must be sorted by distance
// because new ones are placed by binary search.
void CCityObjectTree::Pick(const NiPoint3& origin, const NiPoint3& direction, std::vector<CityPickHit>& hits)
{
    PickNode(this, origin, direction, hits);
    for (const auto& [handle, object] : m_kOutside)
        PickObject(object, origin, direction, hits);
}

void CCityObjectTree::PickNode(NiNode* node, const NiPoint3& origin, const NiPoint3& direction,
                               std::vector<CityPickHit>& hits)
{
    // A miss on the node's bounding sphere skips the whole branch below it.
    if (!RayIntersectsSphere(node, origin, direction))
        return;
    uint32_t first = 0;
    // A tree node keeps its quadrants in the first slots, and these are searched as nodes. For
    // other nodes `first` stays 0, so every child is tried as an object.
    if (NiObject::CastIfKindOf(&CQTreeNode::ms_RTTI, node)) {
        for (; first < QUADRANTS && first < node->GetArrayCount(); ++first)
            if (auto* quadrant = NiNode::CastIfNode(node->GetAt(first)))
                PickNode(quadrant, origin, direction, hits);
    }
    for (uint32_t i = first; i < node->GetArrayCount(); ++i)
        if (NiAVObject* child = node->GetAt(i))
            PickObject(child, origin, direction, hits);
}

// Adds at most one hit, the nearest, for each object. An object without a handle, or with one this
// tree does not know, is passed over.
void CCityObjectTree::PickObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction,
                                 std::vector<CityPickHit>& hits)
{
    const CityObjectHandle handle = CityObjectHandleOf(object);
    CCityObjectTreeEntry* entry = GetEntry(handle);
    if (!entry || !entry->m_spPickShape)
        return;
    m_kPicker.m_uiIntersectGeometry = entry->m_iPickType == CITY_PICK_BOUNDS ? 0u : 1u;
    m_kPicker.SetTarget(entry->m_spPickShape);
    const bool hit = m_kPicker.PickObjects(origin, direction);
    // The picker is a member and lives on after this call, so it is not left pointing at the
    // shape.
    m_kPicker.SetTarget(nullptr);
    if (!hit || m_kPicker.GetSize() == 0 || !m_kPicker.GetAt(0))
        return;
    // A pick by bounds met only a shape's bound, not what it draws: no shape
    // is named, so the caller tries the object's triangles itself.
    NiAVObject* shape = entry->m_iPickType == CITY_PICK_BOUNDS ? nullptr : m_kPicker.GetAt(0)->m_spObject;
    const CityPickHit record{handle, m_kPicker.GetAt(0)->m_fDistance, shape};
    // Before the first farther hit: equal distances keep their order.
    auto at = std::upper_bound(hits.begin(), hits.end(), record.distance,
                               [](float d, const CityPickHit& h) { return d < h.distance; });
    // With hits at 5 and 8, a new one at 5 goes in at position 1, giving 5, 5, 8.
    hits.insert(at, record);
    // Only now, since the record above was copied from result 0.
    m_kPicker.ClearResults();
}
