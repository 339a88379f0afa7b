// The grid each frame: its update, the cells the camera sees, the five
// drawing passes, scene nodes of moving things and the marker search.
#include <cmath>

#include "CCitySunLight.h"
#include "CCityTileCell.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CityGridParts.h"
#include "CCityTileObjectData.h"
#include "CTileObjectSwitch.h"
#include "NiAccumulator.h"
#include "NiCamera.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"
#include "NiTexturingProperty.h"
#include "NiTriShape.h"
#include "RayPicker.h"
#include "SceneRenderHelper.h"

namespace {

// The cell index of a ground coordinate along one axis, clamped in float
// before it becomes an integer (a far point of a nearly flat ray may not).
uint32_t VisibleAxisIndex(float v, uint32_t count)
{
    // The grid is centred on 0, so half its width is added first: with 10 cells, v = 0 gives index
    // 5 and a point 2.5 cells further gives 7. The count must not be 0.
    float f = std::trunc((static_cast<float>(count) * kCityCellSize * 0.5f + v) / kCityCellSize);
    const float last = static_cast<float>(count) - 1.0f;
    // Written as a negation so that NaN also ends up at 0.
    if (!(f >= 0.0f))
        f = 0.0f;
    if (f > last)
        f = last;
    return static_cast<uint32_t>(f);
}

void WidenVisible(uint32_t& low, uint32_t& high, uint32_t count)
{
    // Adds two cells on each side, testing before the arithmetic because unsigned values would
    // wrap below 0. With 10 cells, 1 to 7 becomes 0 to 9 and 5 to 5 becomes 3 to 7.
    low = low <= 1 ? 0 : low - 2;
    high = high + 1 < count - 1 ? high + 2 : count - 1;
}

bool SameTurn(const Matrix3x3& a, const Matrix3x3& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

NiAlphaProperty* TileAlpha(RenderPropertySet* set)
{
    return set ? static_cast<NiAlphaProperty*>(set->GetProperty(NiProperty::ALPHA)) : nullptr;
}

void SetTileBlending(RenderPropertySet* set, bool on)
{
    if (NiAlphaProperty* alpha = TileAlpha(set))
        alpha->SetAlphaBlending(on);
}

void BatchGeometry(NiRenderer* renderer, NiGeometry* geometry)
{
    // Geometry that is neither a triangle shape nor strips is passed over.
    if (auto* shape = NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, geometry))
        renderer->BatchRenderShape(static_cast<NiTriShape*>(shape));
    else if (auto* strips = NiObject::CastIfKindOf(&NiTriStrips::ms_RTTI, geometry))
        renderer->BatchRenderStrips(static_cast<NiTriStrips*>(strips));
}

}  // namespace

// Makes the state that the batched passes share; Render draws nothing until it exists. Vertex
// colours show unlit. Clearing the two low depth bits turns off depth test and write, so drawing
// order decides what covers what. 0x00EC leaves the lowest bit, blending, off; the passes switch
// it with SetTileBlending.
void CCityTileGrid::BuildTileProperties()
{
    m_spTileProperties = new RenderPropertySet();
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty();
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spTileProperties->StoreProperty(colours);
    NiPointer<NiZBufferProperty> depth = new NiZBufferProperty();
    depth->SetFlags(static_cast<uint16_t>(depth->GetFlags() & ~3u));
    m_spTileProperties->StoreProperty(depth);
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
    alpha->SetFlags(0x00EC);
    m_spTileProperties->StoreProperty(alpha);
    m_spTileEffects = new DynamicEffectState();
}

// Follows the rays through the four corners of the view down to the ground at z = 0, takes the
// rectangle of cells around the four hits and widens it with WidenVisible. Cells come out row by
// row, each once.
void CCityTileGrid::CollectVisibleCells(const NiPoint3 (&directions)[4], const NiPoint3& eye)
{
    m_kVisible.clear();
    const uint32_t rows = GetRows();
    const uint32_t cols = GetCols();
    if (rows == 0 || cols == 0)
        return;
    uint32_t minCol = cols, maxCol = 0, minRow = rows, maxRow = 0;
    for (const NiPoint3& dir : directions) {
        if (!(dir.z < 0.0f)) {
            // A ray that does not go down sees to the horizon: every cell.
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t c = 0; c < cols; ++c)
                    m_kVisible.push_back(m_kCells(r, c));
            return;
        }
        // t is negative for an eye above ground, hence the minus signs: eye (0, 0, 100) and
        // direction (0.6, 0, -0.8) give t = -125 and a hit at x = 75, y = 0.
        const float t = eye.z / dir.z;
        const uint32_t col = VisibleAxisIndex(eye.x - t * dir.x, cols);
        const uint32_t row = VisibleAxisIndex(eye.y - t * dir.y, rows);
        minCol = std::min(minCol, col);
        maxCol = std::max(maxCol, col);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    }
    WidenVisible(minCol, maxCol, cols);
    WidenVisible(minRow, maxRow, rows);
    for (uint32_t r = minRow; r <= maxRow; ++r)
        for (uint32_t c = minCol; c <= maxCol; ++c)
            m_kVisible.push_back(m_kCells(r, c));
}

// Keeps the list between calls, so Update and Render of one frame share the work. The returned
// reference is to a member that a later call may refill. With no camera the list is left as it
// was.
const std::vector<CCityTileCell*>& CCityTileGrid::GetVisibleCells()
{
    const NiCamera* camera = CurrentSceneCamera;
    if (!camera)
        return m_kVisible;
    const NiPoint3& eye = camera->GetWorldTranslate();
    const Matrix3x3& turn = camera->GetWorldRotate();
    if (!m_bLayoutChanged && eye.x == m_kSeenFrom.x && eye.y == m_kSeenFrom.y && eye.z == m_kSeenFrom.z &&
        SameTurn(turn, m_kSeenTurn))
        return m_kVisible;
    // Reached only with a camera, so a layout change noted while there was none still forces a
    // rebuild later.
    m_bLayoutChanged = false;
    m_kSeenFrom = eye;
    m_kSeenTurn = turn;
    const NiFrustum& f = camera->GetViewFrustum();
    const float corners[4][2] = {{f.m_fLeft, f.m_fTop}, {f.m_fRight, f.m_fTop}, {f.m_fRight, f.m_fBottom},
                                 {f.m_fLeft, f.m_fBottom}};
    NiPoint3 origins[4];
    NiPoint3 directions[4];
    for (int i = 0; i < 4; ++i)
        camera->WindowPointToRay(corners[i][0], corners[i][1], origins[i], directions[i]);
    CollectVisibleCells(directions, eye);
    return m_kVisible;
}

// Advances the grid's clock by dt and hands that running total, not dt, to the sun light and the
// scene trees.
void CCityTileGrid::Update(float dt)
{
    GetVisibleCells();
    m_pkParts->UpdateNavigationDisplay();
    m_fAccumTime += dt;
    if (m_pkSunLight)
        m_pkSunLight->Update(m_fAccumTime);
    const CityDisplaySwitches switches = m_pkParts->GetSwitches();
    ApplyNeighborhoodSwitch(switches.neighborhoods);
    if (switches.roads != m_bRoadDisplay) {
        m_bRoadDisplay = switches.roads;
        m_pkParts->ShowRoads(m_bRoadDisplay);
    }
    // Tiles and the static tree are brought up to date only when flagged, the dynamic tree on
    // every frame.
    if (m_bNeedsFullUpdate) {
        for (uint32_t r = 0; r < GetRows(); ++r)
            for (uint32_t c = 0; c < GetCols(); ++c)
                if (NiNode* node = m_kCells(r, c)->GetSceneNode())
                    node->UpdateAtTime(m_fAccumTime, true);
        m_pkParts->UpdateStaticTree(m_fAccumTime);
    }
    m_pkParts->UpdateDynamicTree(m_fAccumTime);
    m_bNeedsFullUpdate = false;
}

// Draws the visible cells in a fixed order of passes. Each batched pass turns blending on for
// itself and off again, so the shared state is left the same for the next user.
void CCityTileGrid::Render()
{
    NiRenderer* renderer = SceneRenderer;
    if (!renderer || !m_spTileProperties)
        return;
    const std::vector<CCityTileCell*>& cells = GetVisibleCells();

    // 1: tiles and overlays, batched with the accumulator detached.
    SetTileBlending(m_spTileProperties, true);
    // Held here so that the accumulator survives being taken off the renderer; it goes back before
    // pass 3, which needs it for sorting.
    NiPointer<NiAccumulator> sorter = renderer->GetAccumulator();
    renderer->SetAccumulator<NiAccumulator>(nullptr);
    renderer->BeginBatch(m_spTileProperties, m_spTileEffects);
    for (CCityTileCell* cell : cells) {
        if (NiNode* node = cell->GetSceneNode())
            SceneRenderHelper::CullAgainstCamera(node);
        const auto& pieces = cell->GetOverlayPieces();
        // Piece 0 follows the cell's highlight, the later ones the overlay switch, independently
        // of each other.
        for (size_t i = 0; i < pieces.size(); ++i)
            if (i == 0 ? cell->GetHighlighted() : cell->GetShowOverlay())
                renderer->BatchRenderShape(pieces[i]);
    }
    renderer->EndBatch();
    renderer->SetAccumulator(sorter.Get());
    SetTileBlending(m_spTileProperties, false);

    // 2: display lines.
    for (CCityTileCell* cell : cells)
        m_pkParts->DrawCellLines(*cell, *renderer);

    // 3: object trees, then what the accumulator sorted.
    m_pkParts->DrawTrees();
    SceneRenderHelper::FinishSorting();

    // 4: the navigation display, over the tiles' state with its texture.
    NiTexturingProperty* navigation = m_pkParts->GetNavigationDisplayProperty();
    if (m_pkParts->GetSwitches().navigation && navigation) {
        // A copy takes the texture, so that the shared set used in pass 5 stays without it.
        NiPointer<RenderPropertySet> state = new RenderPropertySet(*m_spTileProperties);
        state->StoreProperty(navigation);
        SetTileBlending(state, true);
        renderer->BeginBatch(state, m_spTileEffects);
        for (CCityTileCell* cell : cells)
            m_pkParts->DrawCellNavigation(*cell, *renderer);
        renderer->EndBatch();
        SetTileBlending(state, false);
    }

    // 5: cell geometry.
    SetTileBlending(m_spTileProperties, true);
    renderer->BeginBatch(m_spTileProperties, m_spTileEffects);
    for (CCityTileCell* cell : cells)
        for (const auto& geometry : cell->GetGeometry())
            BatchGeometry(renderer, geometry);
    renderer->EndBatch();
    SetTileBlending(m_spTileProperties, false);
}

size_t CCityTileGrid::PickAt(uint32_t x, uint32_t y, std::vector<CityPickHit>& hits)
{
    NiPoint3 origin, direction;
    if (!CurrentSceneCamera || !CurrentSceneCamera->PixelToRay(x, y, origin, direction))
        return 0;
    return m_pkParts->PickObjects(origin, direction, hits);
}

std::optional<CityPickHit> CCityTileGrid::PickFirst(uint32_t x, uint32_t y)
{
    std::vector<CityPickHit> hits;
    if (PickAt(x, y, hits) == 0)
        return std::nullopt;
    return hits.front();
}

namespace {

// Whether `shape` lies below `object` (a shape of the object itself, not
// its box).
bool IsBelow(const NiAVObject* shape, const NiAVObject* object)
{
    // The climb starts at the parent, so a hit on the object itself counts as not below it.
    for (const NiAVObject* at = shape ? shape->GetParent() : nullptr; at; at = at->GetParent())
        if (at == object)
            return true;
    return false;
}

}  // namespace

// Picks the objects under the pixel, finds the nearest shape the ray meets, then climbs from it to
// a building. A nearer shape that belongs to no building gives null, even with a building behind
// it.
CCityTileBldg* CCityTileGrid::PickBuilding(uint32_t x, uint32_t y)
{
    NiPoint3 origin, direction;
    if (!CurrentSceneCamera || !CurrentSceneCamera->PixelToRay(x, y, origin, direction))
        return nullptr;
    std::vector<CityPickHit> hits;
    if (m_pkParts->PickObjects(origin, direction, hits) == 0)
        return nullptr;
    // What is drawn at the point: the nearest shape the ray meets among the
    // objects picked. An object picked by its bounds or its box (a whole
    // tile, its plaza and streets with it) is tried again against its own
    // triangles, so a click beside a building is not the building.
    RayPicker picker;
    picker.m_bFrontOnly = false;
    const NiAVObject* drawn = nullptr;
    NiAVObject* drawnIn = nullptr;
    float nearest = 0.0f;
    for (const CityPickHit& hit : hits) {
        NiAVObject* object = m_pkParts->GetEntryObject(hit.handle);
        if (!object)
            continue;
        const NiAVObject* shape = nullptr;
        float distance = hit.distance;
        if (IsBelow(hit.shape, object)) {
            shape = hit.shape;
        } else {
            picker.SetTarget(object);
            if (picker.PickObjects(origin, direction) && picker.GetSize() > 0) {
                shape = picker.GetAt(0)->m_spObject;
                distance = picker.GetAt(0)->m_fDistance;
            }
        }
        // An object whose triangles the ray misses leaves shape null and drops out; on equal
        // distance the earlier hit stays.
        if (shape && (!drawn || distance < nearest)) {
            drawn = shape;
            drawnIn = object;
            nearest = distance;
        }
    }
    picker.SetTarget(nullptr);
    // The building one of whose nodes holds that shape, up to its object.
    for (const NiAVObject* at = drawn; at; at = at->GetParent()) {
        // The test comes before the stop, so the picked object itself can still name the building,
        // but nothing above it can.
        if (CCityTileBldg* building = FindBuildingByNode(at))
            return building;
        if (at == drawnIn)
            break;
    }
    return nullptr;
}

uint32_t CCityTileGrid::AttachSceneNode(NiAVObject* object, int32_t pickType)
{
    if (!object)
        return 0;
    AddSharedEffects(object);
    return m_pkParts->AttachSceneNode(object, pickType);
}

NiPointer<NiAVObject> CCityTileGrid::DetachSceneNode(uint32_t handle)
{
    return Unshared(m_pkParts->DetachSceneNode(handle));
}

NiNode* CCityTileGrid::GetObjectNode(uint32_t handle) const
{
    return m_pkParts->GetObjectNode(handle);
}

namespace {

// Gives the placed object's data behind a node, or null without an instance or when no switch is
// found for the node; the marker then falls back on the node's own transform.
const CCityTileObjectData* MarkerObjectOf(const CCityTileInstance* instance, const NiAVObject* node)
{
    const CTileObjectSwitch* item = instance ? instance->FindSwitchOfNode(node) : nullptr;
    return item ? item->GetObject() : nullptr;
}

}  // namespace

Matrix3x3 CCityMarker::GetRotation() const
{
    Matrix3x3 turn;
    if (const CCityTileObjectData* object = MarkerObjectOf(m_pkInstance, m_pkNode))
        turn.RotationAboutAxis(object->m_fRotateA, object->m_fRotateX, object->m_fRotateY, object->m_fRotateZ);
    else if (m_pkNode)
        turn = m_pkNode->GetRotate();
    else
        turn.SetIdentity();
    return turn;
}

// Adds the local offset to the tile's origin: origin (100, 200, 0) and object (5, -3, 1) give
// (105, 197, 1). Without object data only the node's own translation is added, not that of its
// parents.
NiPoint3 CCityMarker::GetWorldPosition() const
{
    NiPoint3 at = m_pkInstance ? m_pkInstance->GetOrigin() : NiPoint3(0.0f, 0.0f, 0.0f);
    if (const CCityTileObjectData* object = MarkerObjectOf(m_pkInstance, m_pkNode)) {
        at.x += object->m_fX;
        at.y += object->m_fY;
        at.z += object->m_fZ;
    } else if (m_pkNode) {
        at.x += m_pkNode->GetTranslate().x;
        at.y += m_pkNode->GetTranslate().y;
        at.z += m_pkNode->GetTranslate().z;
    }
    return at;
}

// Narrows the search by tile id, neighbourhood and extents, and looks through a tile's nodes only
// when it passes all three. Markers are appended, and the answer also counts whatever out already
// held.
size_t CCityTileGrid::FindNodesByName(std::vector<CCityMarker>& out, const std::string& name, int64_t tileId,
                                      float left, float right, float top, float bottom, int32_t neighborhood) const
{
    std::vector<CCityTileInstance*> candidates;
    // A negative id means every tile. The 64-bit parameter leaves room for that beside all 32-bit
    // ids; anything above them matches no tile.
    if (tileId < 0) {
        for (const auto& [id, instance] : m_kInstances)
            candidates.push_back(instance.get());
    } else if (tileId <= UINT32_MAX) {
        if (CCityTileInstance* one = FindInstance(static_cast<uint32_t>(tileId)))
            candidates.push_back(one);
    }
    CExtents box;
    box.ConstructFromRect(left, right, top, bottom);
    // Four zeros stand for the whole grid. As the call shows, top is the smaller y and bottom the
    // larger.
    if (left == 0.0f && right == 0.0f && top == 0.0f && bottom == 0.0f)
        box.ConstructFromRect(m_kRect.minX, m_kRect.maxX, m_kRect.minY, m_kRect.maxY);
    for (CCityTileInstance* instance : candidates) {
        if (neighborhood >= 0 && instance->m_nNeighborhood != neighborhood)
            continue;
        const CExtents e = instance->GetWorldExtents();
        // Tiles that only touch the box stay in, matching the inclusive test on each marker below.
        if (e.lr.x < box.tl.x || e.tl.x > box.lr.x || e.lr.y < box.tl.y || e.tl.y > box.lr.y)
            continue;
        std::vector<NiAVObject*> nodes;
        instance->FindNodesByName(nodes, name);
        for (NiAVObject* node : nodes) {
            const CCityMarker marker(instance, node);
            const NiPoint3 at = marker.GetWorldPosition();
            // A position with NaN in x or y fails the comparisons by itself; z needs its own test.
            if (at.x >= box.tl.x && at.x <= box.lr.x && at.y >= box.tl.y && at.y <= box.lr.y && !std::isnan(at.z))
                out.push_back(marker);
        }
    }
    return out.size();
}
