// Tile sets: the saved list, its files and its dump.
#include "CTileSet.h"

#include "AtomicFileWriter.h"
#include "CityTileSerial.h"
#include "ZQArchive.h"
#include "ZQStream.h"

ZQ_IMPLEMENT_SERIAL(CTileSet, ZQSerializeBase, 1)

namespace {

// Larger tile-set files are refused unread.
constexpr int64_t kMaxTileSetFileBytes = int64_t(256) << 20;
// The fewest bytes of one item record (tag, id, name length).
constexpr int64_t kMinItemRecordBytes = 1 + 4 + 4;

}  // namespace

CTileSet::~CTileSet()
{
    Clear();
}

void CTileSet::Clear()
{
    for (CTileBase* item : m_kItems)
        delete item;
    m_kItems.clear();
}

bool CTileSet::Serialize(ZQArchive& ar)
{
    if (ar.IsLoading())
        Clear();
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    uint32_t count = static_cast<uint32_t>(m_kItems.size());
    if (!SerializeUInt(ar, &count, "count"))
        return false;
    if (ar.IsStoring()) {
        for (CTileBase* item : m_kItems)
            ar.WriteObjectPointer(item, "item");
        ZQ_SERIALIZE_END(ar);
        return ar.IsOk();
    }
    if (!CheckCityCount(ar, count, kMinItemRecordBytes))
        return false;
    // Every item must be a new record: a reference to an object read
    // before would be owned twice.
    for (uint32_t i = 0; i < count; ++i) {
        CTileBase* item = ReadNewCityRecord<CTileBase>(ar, "item", false);
        if (!item || !ar.IsOk()) {
            // The items read stay with the archive's load map, whose reader
            // frees what it made.
            m_kItems.clear();
            return false;
        }
        item->m_pOwner = this;
        m_kItems.push_back(item);
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CTileSet::Load(ZQFileStream& stream)
{
    if (ReadCityObject(stream, *this))
        return true;
    m_kItems.clear();
    return false;
}

bool CTileSet::Save(ZQFileStream& stream)
{
    return WriteCityObject(stream, *this);
}

bool CTileSet::LoadFile(const std::string& path)
{
    ZQWholeFileStream stream;
    if (!stream.OpenWhole(path, kMaxTileSetFileBytes))
        return false;
    const bool ok = Load(stream);
    stream.Close();
    return ok;
}

bool CTileSet::SaveFile(const std::string& path)
{
    CityByteSink sink;
    if (!Save(sink))
        return false;
    return AtomicFileWriter::WriteFile(path, sink.m_kBytes);
}

void CTileSet::Dump(std::ostream& out)
{
    for (size_t i = 0; i < m_kItems.size(); ++i) {
        out << "[" << i << "] ";
        m_kItems[i]->Dump(out);
        out << "\n";
        out.flush();
    }
    out << "\n";
    out.flush();
}
