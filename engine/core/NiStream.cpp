// The stream's entry points, its object tables while reading and writing,
// links, memory groups and the texture palette.
#include "NiStream.h"

#include <algorithm>
#include <cstring>

#include "AtomicFileWriter.h"

namespace {
// Used only for reading; SaveToFile builds the whole file in memory instead.
constexpr uint32_t kFileBufferSize = 32 * 1024;
}

NiStream::NiStream() : m_spTexturePalette(new TexturePalette)
{
    // Entry 0 stands for no group, so real groups start at index 1.
    m_kGroups.emplace_back();
}

NiStream::~NiStream()
{
    {
        // The inner block drops the references under the stream lock and lets go of it before the
        // members themselves are destroyed.
        OwnedLockGuard lock(GetStreamLock());
        m_kTopObjects.ReleaseAll();
        m_kObjects.ReleaseAll();
        m_kReaders.ReleaseAll();
        m_spTexturePalette = nullptr;
    }
}

// --- Entry points

bool NiStream::LoadFromBinaryStream(BinaryStream& stream)
{
    if (!stream.IsGood())
        return false;
    if (stream.BytesLeft() >= 0)
        return StartLoad(stream);
    // A stream that cannot tell its length is read whole first, so every
    // count of the file can be checked against what is there.
    MemoryOutputStream copy;
    uint8_t chunk[4096];
    for (;;) {
        const uint32_t n = stream.Read(chunk, sizeof(chunk));
        if (n == 0)
            break;
        if (copy.Write(chunk, n) != n) {
            SetError(NI_STREAM_DAMAGED, "Damaged NIF file: too large.");
            return false;
        }
    }
    MemoryOutputStream reader(copy.GetData(), copy.GetSize());
    return StartLoad(reader);
}

bool NiStream::StartLoad(BinaryStream& stream)
{
    m_pkInput = &stream;
    m_iBytesLeft = stream.BytesLeft();
    const bool ok = LoadObjects();
    // The input belongs to the caller, so the pointer is cleared whether or not the load
    // succeeded; -1 marks the remaining length as unknown again.
    m_pkInput = nullptr;
    m_iBytesLeft = -1;
    return ok;
}

bool NiStream::LoadFromBuffer(const void* data, uint32_t size)
{
    MemoryOutputStream stream(data, size);
    return LoadFromBinaryStream(stream);
}

bool NiStream::LoadFromFile(const char* name)
{
    m_kFileName = name ? name : "";
    // Set before loading, because textures search this path while their records are read.
    m_kSearchPath.SetDirectoryFromFile(name);
    std::unique_ptr<FileBinaryStream> file = OpenBinaryFile(name, FileBinaryStream::READ, kFileBufferSize);
    if (!file->IsGood()) {
        SetError(NI_STREAM_CANNOT_OPEN, "Cannot open file.");
        return false;
    }
    return LoadFromBinaryStream(*file);
}

bool NiStream::SaveToBinaryStream(BinaryStream& stream)
{
    m_pkOutput = &stream;
    const bool ok = SaveObjects();
    m_pkOutput = nullptr;
    return ok;
}

bool NiStream::SaveToBuffer(uint8_t*& data, uint32_t& size)
{
    // Cleared first, so a failed save leaves the caller with null and 0. After a success the
    // caller owns the array and frees it with delete[].
    data = nullptr;
    size = 0;
    MemoryOutputStream stream;
    if (!SaveToBinaryStream(stream))
        return false;
    // The size is taken before HandOver gives the buffer away.
    size = stream.GetSize();
    data = stream.HandOver();
    return true;
}

bool NiStream::SaveToFile(const char* name)
{
    m_kFileName = name ? name : "";
    m_kSearchPath.SetDirectoryFromFile(name);
    const std::optional<std::filesystem::path> path = ResolveEngineFile(name, FileBinaryStream::WRITE);
    if (!path)
        return false;
    // Everything is serialized into memory first, so a failing save never gets as far as writing
    // the file.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!SaveToBuffer(data, size))
        return false;
    std::unique_ptr<uint8_t[]> owned(data);
    return AtomicFileWriter::WriteFile(path->string(),
                                       std::string_view(reinterpret_cast<const char*>(owned.get()), size));
}

// --- Objects

bool NiStream::RegisterSaveObject(NiObject* object)
{
    if (!object)
        return false;
    int32_t index = -1;
    // True is returned only the first time an object is seen, which gives shared objects a single
    // index.
    if (m_kObjectIndex.Lookup(object, index))
        return false;
    // The size before the Add is the new object's index: the first gets 0. Swapping the two lines
    // would shift each index by one.
    m_kObjectIndex.Store(object, static_cast<int32_t>(m_kObjects.GetSize()));
    m_kObjects.Add(object);
    return true;
}

void NiStream::RecordObject(NiObject* object)
{
    // Both tables grow in step, so one index finds an object and the reader that loads its record.
    m_kObjects.Add(object);
    m_kReaders.Add(object);
}

void NiStream::ReplaceCurrentObject(NiObject* object)
{
    if (!object || !m_bLoading || m_uiLoadCursor >= m_kObjects.GetSize() ||
        object == m_kReaders.GetAt(m_uiLoadCursor))
        return;
    // The reader is still running its LoadFromStream: it lives to the end
    // of the pass.
    m_kRetiredReaders.emplace_back(m_kReaders.GetAt(m_uiLoadCursor));
    // Here the new object becomes the reader as well, unlike in ReplaceCurrentObjectWithLoaded.
    m_kObjects.PutAt(m_uiLoadCursor, object);
    m_kReaders.PutAt(m_uiLoadCursor, object);
}

void NiStream::ReplaceCurrentObjectWithLoaded(NiObject* object)
{
    if (!object || !m_bLoading || m_uiLoadCursor >= m_kObjects.GetSize() ||
        object == m_kReaders.GetAt(m_uiLoadCursor))
        return;
    // Only the object table changes: links to this index reach the loaded object, while the reader
    // stays in m_kReaders. It is noted so that IsReaderReplaced can tell it apart later.
    m_kObjects.PutAt(m_uiLoadCursor, object);
    m_kReplacedReaders.push_back(m_kReaders.GetAt(m_uiLoadCursor));
}

bool NiStream::IsReaderReplaced(const NiObject* reader) const
{
    return reader && std::find(m_kReplacedReaders.begin(), m_kReplacedReaders.end(), reader) !=
                         m_kReplacedReaders.end();
}

int32_t NiStream::IndexOfObject(const NiObject* object) const
{
    int32_t index = -1;
    // Null and unregistered objects both give -1, which ObjectForLink reads back as null.
    if (!object || !m_kObjectIndex.Lookup(object, index))
        return -1;
    return index;
}

void NiStream::WriteObjectIndex(const NiObject* object) { WriteInt32(IndexOfObject(object)); }

void NiStream::AddTopObject(NiObject* object) { m_kTopObjects.Add(object); }

void NiStream::RemoveAllTopObjects()
{
    OwnedLockGuard lock(GetStreamLock());
    m_kTopObjects.ReleaseAll();
}

// --- Links

void NiStream::ReadObjectIndex()
{
    int32_t index = 0;
    uint8_t bytes[4];
    if (!ReadRaw(bytes, 4))
        return;
    std::memcpy(&index, bytes, 4);
    // The index is only queued, since the object it names may come later in the file.
    // ResolveNextLink takes the indices in the order they were read.
    m_kLinkIndices.Add(index);
    if (Observing())
        ReportField(NiFieldKind::Link, std::to_string(index));
}

void NiStream::ReadObjectIndexList()
{
    uint8_t bytes[4];
    if (!ReadRaw(bytes, 4))
        return;
    uint32_t count = 0;
    std::memcpy(&count, bytes, 4);
    // Each index takes four bytes: with 40 bytes left a count of 10 passes and 11 fails. A
    // negative m_iBytesLeft means the length is unknown and skips the check.
    if (m_iBytesLeft >= 0 && count > m_iBytesLeft / 4) {
        Fail("a link count the file cannot hold");
        return;
    }
    // Pushed only after the check, so LinkAfterLoad never gets a count that was rejected.
    PushLinkCount(count);
    std::string value = Observing() ? std::to_string(count) : std::string();
    for (uint32_t i = 0; i < count && !m_bFailed; ++i) {
        int32_t index = 0;
        if (!ReadRaw(bytes, 4))
            return;
        std::memcpy(&index, bytes, 4);
        m_kLinkIndices.Add(index);
        if (Observing()) {
            value += ' ';
            value += std::to_string(index);
        }
    }
    if (Observing())
        ReportField(NiFieldKind::LinkList, value);
}

void NiStream::PushLinkCount(uint32_t count) { m_kLinkCounts.Add(count); }

NiObject* NiStream::ObjectForLink(int32_t index, const NiTypeRecord* wanted)
{
    // -1 is the null link. Other values must lie inside the table: with five objects, 4 is the
    // last valid index.
    if (index == -1)
        return nullptr;
    if (index < 0 || static_cast<uint32_t>(index) >= m_kObjects.GetSize()) {
        Fail("a link outside the file");
        return nullptr;
    }
    NiObject* object = m_kObjects.GetAt(static_cast<uint32_t>(index));
    // A null wanted accepts any class, and an empty table entry is returned as null.
    if (object && wanted && !object->GetTypeRecord()->IsKindOf(wanted)) {
        Fail("a link to an object of the wrong class");
        return nullptr;
    }
    return object;
}

NiObject* NiStream::ResolveNextLink(const NiTypeRecord* wanted)
{
    if (m_bFailed)
        return nullptr;
    if (m_uiLinkIndexCursor >= m_kLinkIndices.GetSize()) {
        Fail("more links taken than read");
        return nullptr;
    }
    // The cursor moves even if the link is rejected. Each LinkAfterLoad must take as many links as
    // its LoadFromStream queued, in the same order, or later objects get the wrong ones.
    return ObjectForLink(m_kLinkIndices[m_uiLinkIndexCursor++], wanted);
}

uint32_t NiStream::NextLinkCount()
{
    // Zero after a failure makes callers that loop over the count do nothing.
    if (m_bFailed)
        return 0;
    if (m_uiLinkCountCursor >= m_kLinkCounts.GetSize()) {
        Fail("more link counts taken than read");
        return 0;
    }
    return m_kLinkCounts[m_uiLinkCountCursor++];
}

NiObject* NiStream::ReadAndResolveLink(const NiTypeRecord* wanted)
{
    uint8_t bytes[4];
    if (!ReadRaw(bytes, 4))
        return nullptr;
    int32_t index = 0;
    std::memcpy(&index, bytes, 4);
    if (Observing())
        ReportField(NiFieldKind::Link, std::to_string(index));
    // Resolved at once, without the queue, so the object must already be in the table.
    return ObjectForLink(index, wanted);
}

// --- Memory groups

NiMemoryGroup* NiStream::GroupAt(uint32_t index)
{
    if (index == 0)
        return nullptr;
    if (index >= m_kGroups.size()) {
        Fail("a memory group outside the table");
        return nullptr;
    }
    return m_kGroups[index].get();
}

uint32_t NiStream::GroupIndexOf(const NiMemoryGroup* group) const
{
    if (!group)
        return 0;
    // The search starts at 1 because 0 means no group; a group not in the table gives 0 too.
    for (uint32_t i = 1; i < m_kSaveGroups.size(); ++i) {
        if (m_kSaveGroups[i] == group)
            return i;
    }
    return 0;
}

// --- Texture palette

void NiStream::SetTexturePalette(TexturePalette* palette)
{
    OwnedLockGuard lock(GetStreamLock());
    m_spTexturePalette = palette;
}

NiObject* NiStream::FindTexture(const char* name, const NiObject* skip)
{
    return m_spTexturePalette ? m_spTexturePalette->FindTexture(name, skip) : nullptr;
}

void NiStream::StoreTexture(const char* name, NiObject* texture)
{
    if (!m_spTexturePalette || !name)
        return;
    m_spTexturePalette->StoreTexture(name, texture);
    // Only textures stored during a load are noted here; other calls just reach the palette.
    if (m_bLoading)
        m_kStoredTextures.emplace_back(name, texture);
}

// --- Errors

void NiStream::SetError(int32_t code, std::string text)
{
    m_iErrorCode = code;
    m_kErrorText = std::move(text);
    // Outside a load an error sets the code and text but not the failure flag.
    if (m_bLoading)
        m_bFailed = true;
}

void NiStream::Fail(const char* reason)
{
    // The first failure wins, so the message names the original cause and not what followed from
    // it.
    if (m_bFailed)
        return;
    SetError(NI_STREAM_DAMAGED, std::string("Damaged NIF file: ") + (reason ? reason : "") + ".");
    // Set here as well, because SetError raises the flag only while loading.
    m_bFailed = true;
}
