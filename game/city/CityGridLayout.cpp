// The grid's layout file: writing it, taking a layout read whole, the
// post-load fill of empty cells.
#include <utility>

#include "CCityTileCell.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CTileLibrary.h"
#include "ZQArchive.h"
#include "ZQRand.h"

// Loading reads into a separate CCityLayout and hands it to ApplyLayout; saving writes the grid's
// own members. The order of the writes is the format, so it has to stay matched with
// CCityLayout::Serialize.
bool CCityTileGrid::Serialize(ZQArchive& ar)
{
    if (ar.IsLoading()) {
        // Reading constructs records, and each construction takes an id.
        const uint32_t counter = CCityTileSavedData::GetIdCounter();
        CCityLayout layout;
        const bool ok = layout.Serialize(ar) && ar.IsOk();
        // Undoes the ids used up by reading. After a good read ApplyLayout replaces this value
        // with the layout's own counter.
        CCityTileSavedData::SetIdCounter(counter);
        if (!ok) {
            // A failed read leaves the grid empty, not as it was. ApplyLayout also sets the
            // counter from the empty layout, so it has to be put back once more afterwards.
            ApplyLayout(CCityLayout());
            CCityTileSavedData::SetIdCounter(counter);
            return false;
        }
        ApplyLayout(std::move(layout));
        return true;
    }

    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    auto rows = static_cast<int32_t>(GetRows());
    auto cols = static_cast<int32_t>(GetCols());
    uint32_t seed = 0;
    uint32_t counter = CCityTileSavedData::GetIdCounter();
    SerializeInt(ar, &rows, "rs");
    SerializeInt(ar, &cols, "cs");
    SerializeUInt(ar, &seed, "tmpseed");
    SerializeUInt(ar, &counter, "ui");
    auto names = static_cast<int32_t>(m_kTileNames.size());
    SerializeInt(ar, &names, "count");
    for (std::string& name : m_kTileNames)
        SerializeString(ar, &name, "*it2");
    auto buildings = static_cast<int32_t>(GetBuildings().size());
    SerializeInt(ar, &buildings, "count");
    for (const auto& building : GetBuildings()) {
        // The archive wants the address of a raw pointer; a local copy serves, and the unique_ptr
        // keeps ownership.
        CCityTileBldg* record = building.get();
        SerializePointer(ar, &record, "*it3");
    }
    auto hoods = static_cast<int32_t>(m_kNeighborhoods.size());
    SerializeInt(ar, &hoods, "count");
    for (const auto& hood : m_kNeighborhoods) {
        CCityTileNeighborhood* record = hood.get();
        SerializePointer(ar, &record, "*it4");
    }
    // One count covers both passes below: with three base tiles and one overlay it is 4, the first
    // pass writing three records and the second one. Tiles still waiting in m_kPending are not
    // written.
    auto tiles = static_cast<int32_t>(m_kInstances.size());
    SerializeInt(ar, &tiles, "count");
    // Base tiles first: an overlay is placed on the tile under it.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [id, instance] : m_kInstances)
            if (instance->IsOverlay() == (pass == 1))
                instance->CCityTileSavedData::Serialize(ar);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// Replaces the whole content of the grid. Tiles are not placed here: they are queued in m_kPending
// in the layout's order, and TakeRead calls PostLoad afterwards.
void CCityTileGrid::ApplyLayout(CCityLayout&& layout)
{
    m_bLayoutChanged = true;
    DeleteInstances();
    DeletePending();
    m_kBuildings.Clear();
    m_kNeighborhoods.clear();
    m_kTileNames = std::move(layout.m_kTileNames);
    m_kBuildings.Adopt(std::move(layout.m_kBuildings));
    for (auto& hood : layout.m_kNeighborhoods)
        AddNeighborhood(std::move(hood));
    if (layout.m_iRows == 0 || layout.m_iCols == 0) {
        // No cells: every tile of the layout is then dropped.
        DeleteCells();
        m_kRect = CCityGridRect();
        m_fCentreX = m_fCentreY = 0.0f;
    } else {
        SetSize(static_cast<uint32_t>(layout.m_iRows), static_cast<uint32_t>(layout.m_iCols));
    }
    for (const auto& saved : layout.m_kInstances) {
        // The new instance gets its own id on construction; the saved one overwrites it, so tiles
        // keep their ids across a save and load.
        auto instance = std::make_unique<CCityTileInstance>();
        instance->m_sTileName = saved->m_sTileName;
        instance->n = saved->n;
        instance->m_uiRow = saved->m_uiRow;
        instance->m_uiCol = saved->m_uiCol;
        instance->m_uiID = saved->m_uiID;
        instance->m_nNeighborhood = saved->m_nNeighborhood;
        m_kPending.push_back(std::move(instance));
    }
    // Has to come last, since making the instances above takes ids too. With a saved counter of 50
    // and ten tiles, setting it before the loop would leave it at 60.
    CCityTileSavedData::SetIdCounter(layout.m_uiIdCounter);
}

bool CCityTileGrid::LoadFile(const std::string& path, bool fill, CityLayoutRead* why)
{
    CCityLayout layout;
    // TakeRead takes the layout by reference, so std::move moves nothing yet and the read has
    // filled the layout before TakeRead runs, whatever order the arguments are evaluated in.
    return TakeRead(ReadCityLayoutFile(path, layout), std::move(layout), fill, why);
}

bool CCityTileGrid::LoadStream(ZQFileStream& stream, bool fill, CityLayoutRead* why)
{
    CCityLayout layout;
    const CityLayoutRead read = ReadCityLayout(stream, layout);
    return TakeRead(read, std::move(layout), fill, why);
}

bool CCityTileGrid::TakeRead(CityLayoutRead read, CCityLayout&& layout, bool fill, CityLayoutRead* why)
{
    // The result is reported on success and failure alike. On failure the grid keeps what it had,
    // unlike a failed Serialize.
    if (why)
        *why = read;
    if (read != CityLayoutRead::Ok)
        return false;
    ApplyLayout(std::move(layout));
    PostLoad(fill);
    return true;
}

namespace {

// A tile name's definition, loaded with the models of every variant; null
// when it cannot be loaded.
const CCityTileExt* FillDefinition(CTileLibrary* library, const std::string& name)
{
    if (!library || !library->GetTile(name, kAllTileVariants))
        return nullptr;
    return library->Find(name);
}

}  // namespace

// Gives each cell without a tile a random base tile, then adds a random overlay where the cell's
// data accepts one. Both lists point into m_kTileNames, which must not change until the loops end.
void CCityTileGrid::FillEmptyCells()
{
    std::vector<const std::string*> bases;
    std::vector<const std::string*> overlays;
    // Names whose definition cannot be loaded are left out of the draw. The data at index 0
    // decides for the whole name whether it is an overlay.
    for (const std::string& name : m_kTileNames) {
        const CCityTileExt* definition = FillDefinition(m_pkLibrary, name);
        if (!definition)
            continue;
        (IsOverlayTileData(definition->GetTile(0)) ? overlays : bases).push_back(&name);
    }
    // Without a base name nothing is filled, even if overlays were found; this also keeps Next
    // from being asked for a choice among zero.
    if (bases.empty())
        return;
    CZQRand rand;
    const auto a = static_cast<uint32_t>(bases.size());
    const auto b = static_cast<uint32_t>(overlays.size());
    // Columns run outside and rows inside. The random draws are used up in this order, so swapping
    // the loops would hand them to different cells.
    for (uint32_t c = 0; c < GetCols(); ++c) {
        for (uint32_t r = 0; r < GetRows(); ++r) {
            CCityTileCell* cell = GetCell(r, c);
            if (!cell)
                continue;
            if (!cell->GetTile()) {
                const uint32_t k = rand.Next(a);
                const uint32_t variant = rand.Next(4);
                AddTileInstance(*bases[k], static_cast<int32_t>(variant), r, c);
            }
            // Read after the base tile is added, so a cell filled just now can take its overlay in
            // the same visit.
            const CCityTileCellData* data = cell->GetCellData();
            if (cell->GetTile() && data && (data->m_dwAttr & CELL_ATTR_ACCEPTS_OVERLAY) && b != 0) {
                const uint32_t k = rand.Next(b);
                const uint32_t variant = rand.Next(4);
                AddTileInstance(*overlays[k], static_cast<int32_t>(variant), r, c);
            }
        }
    }
}
