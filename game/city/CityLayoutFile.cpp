/*
 * Moves a whole city layout between a stream and a CCityLayout, with one Serialize for both
 * directions, so reading and writing share one field order. Sizes and the id counter come first,
 * then tile names, buildings, neighbourhoods and tile instances. While loading, buildings and
 * neighbourhoods are held both by the lists and by the archive's load map, so a failing Serialize
 * makes the lists drop their claim and ReadCityLayout deletes through the map. Reading fills a
 * local layout that replaces the caller's only on success.
 */
#include "CityLayoutFile.h"

#include <cstring>

#include "CityTileSerial.h"
#include "ZQArchive.h"
#include "ZQStream.h"

namespace {

// The grid's version, restored after every read or write.
ZQVersion s_kLayoutVersion(kCityLayoutVersion);

// Layouts of the largest grid with overlays everywhere stay far below this.
constexpr int64_t kMaxLayoutFileBytes = int64_t(16) << 20;

// The fewest bytes of a new object record of T: tag, id, class name length,
// the class name and the object's own fewest bytes.
template <class T>
constexpr int64_t MinRecordBytes()
{
    // The fixed part is 9 bytes, so a class name of 13 letters gives 22 before the object's own
    // minimum is added.
    return 1 + 4 + 4 + static_cast<int64_t>(std::char_traits<char>::length(T::s_classInfo.m_pcName)) +
           T::kMinArchiveBytes;
}

template <class T>
bool SerializeRecords(ZQArchive& ar, std::vector<std::unique_ptr<T>>& list, std::string_view name)
{
    // When loading, the file's count overwrites this value.
    int32_t count = static_cast<int32_t>(list.size());
    if (!SerializeCityCount(ar, &count, MinRecordBytes<T>(), "count"))
        return false;
    if (ar.IsStoring()) {
        for (auto& item : list) {
            // SerializePointer gets the address of a local copy, so the unique_ptr itself cannot
            // be redirected.
            T* object = item.get();
            SerializePointer(ar, &object, name);
        }
        return ar.IsOk();
    }
    list.clear();
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        T* record = ReadNewCityRecord<T>(ar, name, true);
        // Records read before the failure stay in the list, so the caller must let them go.
        if (!record)
            return false;
        list.emplace_back(record);
    }
    return true;
}

// Gives up ownership of records the archive's load map also holds.
template <class T>
void LetGo(std::vector<std::unique_ptr<T>>& list)
{
    // Destroying the list with its pointers still set would free each record here and again when
    // ReadCityLayout walks the load map.
    for (auto& item : list)
        (void)item.release();
    list.clear();
}

}  // namespace

bool CCityLayout::Serialize(ZQArchive& ar)
{
    const bool loading = ar.IsLoading();
    m_iVersion = ZQSerializeBegin(ar, s_kLayoutVersion, [] { return true; });
    SerializeInt(ar, &m_iRows, "rs");
    SerializeInt(ar, &m_iCols, "cs");
    // Written as 0; the value read is dropped.
    uint32_t seed = 0;
    SerializeUInt(ar, &seed, "tmpseed");
    SerializeUInt(ar, &m_uiIdCounter, "ui");
    if (!ar.IsOk())
        return false;
    // The sides are tested before the product, which therefore cannot exceed 64 * 64 and cannot
    // overflow. 64 by 16 gives 1024 and passes; 64 by 17 gives 1088 and fails.
    if (loading && (m_iRows < 0 || m_iCols < 0 || m_iRows > kCityLayoutMaxSide || m_iCols > kCityLayoutMaxSide ||
                    m_iRows * m_iCols > kCityLayoutMaxCells)) {
        ar.SetError("layout: grid size out of range");
        return false;
    }
    // A grid of no cells holds no city: zeros read as a layout would give
    // a city without streets, buildings or neighbourhoods.
    if (loading && (m_iRows == 0 || m_iCols == 0)) {
        ar.SetError("layout: the grid has no cells");
        return false;
    }

    int32_t names = static_cast<int32_t>(m_kTileNames.size());
    if (!SerializeCityCount(ar, &names, 4, "count"))
        return false;
    if (loading)
        m_kTileNames.assign(static_cast<size_t>(names), std::string());
    // No record has been read yet, so a failure here has nothing to let go.
    for (std::string& name : m_kTileNames)
        if (!SerializeString(ar, &name, "*it2"))
            return false;

    if (!SerializeRecords(ar, m_kBuildings, "*it3") || !SerializeRecords(ar, m_kNeighborhoods, "*it4")) {
        if (loading) {
            LetGo(m_kBuildings);
            LetGo(m_kNeighborhoods);
        }
        return false;
    }

    int32_t tiles = static_cast<int32_t>(m_kInstances.size());
    if (!SerializeCityCount(ar, &tiles, CCityTileSavedData::kMinArchiveBytes, "count")) {
        if (loading) {
            LetGo(m_kBuildings);
            LetGo(m_kNeighborhoods);
        }
        return false;
    }
    // Instances are made here rather than by the archive, so the list is their sole owner and
    // clearing it on failure frees them.
    if (loading) {
        m_kInstances.clear();
        m_kInstances.reserve(static_cast<size_t>(tiles));
        for (int32_t i = 0; i < tiles; ++i)
            m_kInstances.push_back(std::make_unique<CCityTileSavedData>());
    }
    // Leaves the loop, not the method, so that the closing step and the clean-up below still run.
    for (auto& instance : m_kInstances)
        if (!instance->Serialize(ar))
            break;
    ZQSerializeEnd(ar);
    if (loading && !ar.IsOk()) {
        LetGo(m_kBuildings);
        LetGo(m_kNeighborhoods);
        m_kInstances.clear();
    }
    return ar.IsOk();
}

CityLayoutRead ReadCityLayout(ZQFileStream& stream, CCityLayout& layout)
{
    // Reading constructs records, and each construction takes an id.
    const uint32_t counter = CCityTileSavedData::GetIdCounter();
    CCityLayout read;
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    const bool ok = read.Serialize(ar) && ar.IsOk();
    ZQLoadMap made = ar.TakeLoadMap();
    ar.Finish();
    CCityTileSavedData::SetIdCounter(counter);
    if (!ok) {
        // This runs only on failure. After a good read the lists own the records, and the map is
        // dropped without deleting anything.
        for (const auto& [id, obj] : made)
            delete obj;
        layout = CCityLayout();
        return CityLayoutRead::Damaged;
    }
    layout = std::move(read);
    return CityLayoutRead::Ok;
}

CityLayoutRead ReadCityLayoutFile(const std::string& path, CCityLayout& layout)
{
    ZQWholeFileStream stream;
    if (!stream.OpenWhole(path, kMaxLayoutFileBytes)) {
        layout = CCityLayout();
        return CityLayoutRead::NotOpened;
    }
    return ReadCityLayout(stream, layout);
}

bool WriteCityLayout(ZQFileStream& stream, CCityLayout& layout)
{
    ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
    const bool ok = layout.Serialize(ar);
    ar.Finish();
    // Asked after Finish, so an error raised while finishing counts too.
    return ok && ar.IsOk() && !stream.HasWriteError();
}
