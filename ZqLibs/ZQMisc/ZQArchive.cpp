// The archive's binary encoding: object records, values and the class cache,
// storing and loading (the text and XML encodings are in ZQArchiveText.cpp).
#include "ZQArchive.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ZQArchiveNamed.h"
#include "ZQStream.h"

namespace {

// The lowest address of the calling thread's stack; null when the system
// cannot tell.
const char* ArchiveThreadStackLow()
{
    // The lookup runs once per thread, on first use, and its result is kept, a failure included.
    // Each thread needs its own value because each has its own stack.
    thread_local const char* const low = [] {
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) != 0)
            return static_cast<const char*>(nullptr);
        void* addr = nullptr;
        size_t size = 0;
        const bool ok = pthread_attr_getstack(&attr, &addr, &size) == 0;
        // pthread_getattr_np may allocate inside attr, so it is destroyed whether or not the stack
        // query worked.
        pthread_attr_destroy(&attr);
        return ok ? static_cast<const char*>(addr) : nullptr;
    }();
    return low;
}

}  // namespace

// Limits nesting by count and by the stack still free. The depth is raised even when the answer is
// false, so the caller must lower m_iDepth in both cases, as ReadObjectBinary does.
bool ZQArchive::EnterNested()
{
    if (++m_iDepth > m_iMaxDepth)
        return false;
    // The frame's own address: a local's may lie on the sanitizer's side
    // stack instead.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    const char* low = ArchiveThreadStackLow();
    // The stack grows down, so here minus low is what is left. With no known low end, or a frame
    // below it, the distance means nothing and the depth limit alone decides.
    return !low || here < low || size_t(here - low) >= kNestingStackReserve;
}

ZQArchive::ZQArchive() { Setup(ZQAR_LOADING, nullptr, ZQAR_BINARY, 0, 0); }

ZQArchive::ZQArchive(int32_t mode, ZQFileStream* stream, int32_t encoding, int32_t pointerSkip, int32_t shallow)
{
    // Setup stores the mode, stream and encoding that StartEncoding then works with, so the order
    // matters.
    Setup(mode, stream, encoding, pointerSkip, shallow);
    StartEncoding();
}

ZQArchive::~ZQArchive()
{
    // Gathered output goes out here at the latest, so the stream must still exist when the archive
    // is destroyed.
    FlushWrites();
    m_storeMap.Clear();
    m_loadMap.Clear();
    m_pending.clear();
    m_announced.clear();
}

// Puts the archive into a fresh state for both constructors, Open and Finish. Ids, class cache,
// pending references and any earlier error are dropped, so nothing carries over from one stream to
// the next.
void ZQArchive::Setup(int32_t mode, ZQFileStream* stream, int32_t encoding, int32_t pointerSkip, int32_t shallow)
{
    // Output gathered for the stream in use goes to it before it is let go.
    FlushWrites();
    // Only the position is dropped; the buffer in m_pWriteBuf stays allocated for the next binary
    // store.
    m_pPut = nullptr;
    m_pPutEnd = nullptr;
    m_pNameInfo = nullptr;
    m_nameLen = 0;
    m_iMode = mode;
    m_pStream = stream;
    m_iEncoding = encoding;
    m_iPointerSkip = pointerSkip;
    // Outside text encoding the value is forced to 0, so the tests of m_iShallow in the object
    // calls do not hold back nested pointers there.
    m_iShallow = encoding == ZQAR_TEXT ? shallow : 0;
    m_iIndentStep = 1;
    m_iIndentDepth = 0;
    m_storeMap.Clear();
    m_loadMap.Clear();
    m_classCache.clear();
    m_classList.clear();
    m_pending.clear();
    m_announced.clear();
    m_bInObject = false;
    m_bResolving = false;
    m_iNextId = 0;
    m_iLineCount = 0;
    m_iDepth = 0;
    m_sError.clear();
    m_iBytesWanted = 0;
    m_pNamed.reset();
    if (m_iMode == ZQAR_STORING && m_iEncoding == ZQAR_BINARY && m_pStream) {
        // The block is left uninitialised, since bytes are put into it before they are handed on.
        if (!m_pWriteBuf)
            m_pWriteBuf = std::make_unique_for_overwrite<uint8_t[]>(kWriteBlock);
        m_pPut = m_pWriteBuf.get();
    }
    // Must come after the assignments above, because it looks at the mode, encoding, stream and
    // error state.
    OpenPut();
}

void ZQArchive::OpenPut()
{
    // When one of these conditions fails, the end is set to the put position. That leaves no room
    // for writing in place, so output has to pass through calls that check the state.
    const bool open = m_pPut && m_iMode == ZQAR_STORING && m_iEncoding == ZQAR_BINARY && m_pStream && IsOk();
    m_pPutEnd = open ? m_pWriteBuf.get() + kWriteBlock : m_pPut;
}

void ZQArchive::Open(int32_t mode, ZQFileStream* stream, int32_t encoding)
{
    Setup(mode, stream, encoding, 0, 0);
    StartEncoding();
}

void ZQArchive::Finish()
{
    // The closing line has to be written or read while the stream is still attached; Setup below
    // lets it go.
    if (m_iEncoding == ZQAR_XML && m_pStream) {
        if (IsStoring()) {
            WriteText("</XML>\n");
        } else {
            std::string line;
            ReadLine(&line);
        }
    }
    // Setup hands waiting binary output to the old stream first, then leaves the archive as the
    // default constructor does.
    Setup(ZQAR_LOADING, nullptr, ZQAR_BINARY, 0, 0);
}

void ZQArchive::Flush()
{
    // The archive's own block goes first; flushing the stream before it would leave the newest
    // bytes behind.
    FlushWrites();
    if (m_pStream)
        m_pStream->Flush();
}

void ZQArchive::SetError(std::string_view why)
{
    // The first error is kept, as later ones are often just its consequences. An empty reason gets
    // a stock text, because an empty m_sError would look like no error.
    if (m_sError.empty()) {
        m_sError = why.empty() ? std::string("archive error") : std::string(why);
        if (m_pNamed)
            AddNamedLine(&m_sError);
    }
    ClosePut();
}

// -1 means the amount is unknown; callers test for a value of at least 0 before using it as a
// bound.
int64_t ZQArchive::BytesLeft() const { return m_pStream ? m_pStream->Remaining() : -1; }

// Lets a loader refuse an impossible count before it makes room for the items. With 4000 bytes
// left and at least 8 per item, 500 items pass and 501 fail. When storing, just negative counts
// are refused.
bool ZQArchive::CheckCount(int64_t count, int64_t minBytesEach)
{
    if (!IsOk())
        return false;
    if (count < 0) {
        SetError("negative count");
        return false;
    }
    if (IsLoading()) {
        // Named text is read whole at the start: its lines bound any count
        // (an item whose members are all left out takes none, but nothing
        // larger than the file is made).
        const int64_t left = m_pNamed ? NamedLineCount() : BytesLeft();
        if (m_pNamed)
            minBytesEach = 1;
        // Also keeps the divisions below from dividing by zero.
        if (minBytesEach < 1)
            minBytesEach = 1;
        // Dividing what is left avoids the overflow that count * minBytesEach could cause.
        if (left >= 0 && count > left / minBytesEach) {
            // The size asked for is noted before SetError, while IsOk still holds, so the first
            // shortage is the one recorded. A product too large for 64 bits becomes INT64_MAX.
            // Named text is left out because its bound counts lines, not bytes.
            if (IsOk() && !m_pNamed)
                m_iBytesWanted = count > INT64_MAX / minBytesEach ? INT64_MAX : count * minBytesEach;
            SetError("count larger than the data left");
            return false;
        }
    }
    return true;
}

bool ZQArchive::ReadBytes(void* buffer, int32_t count)
{
    if (!m_pStream || !IsOk())
        return false;
    // Nothing to read is a success and leaves the buffer untouched.
    if (count <= 0)
        return true;
    if (const uint8_t* p = m_pStream->MemoryData()) {
        // In place; a short read takes what is left, as Read would.
        const size_t n = std::min(static_cast<size_t>(count), m_pStream->MemoryLeft());
        std::memcpy(buffer, p, n);
        // A short read consumes its bytes too, so on failure the buffer may be partly filled and
        // the position has moved.
        m_pStream->MemoryConsume(n);
        if (n == static_cast<size_t>(count))
            return true;
        if (IsOk())
            m_iBytesWanted = count;
        SetError("unexpected end of data");
        return false;
    }
    // The count goes in as the bytes wanted and comes back as the bytes read; fewer than wanted is
    // an error.
    int32_t got = count;
    if (!m_pStream->Read(buffer, &got) || got != count) {
        if (IsOk())
            m_iBytesWanted = count;
        SetError("unexpected end of data");
        return false;
    }
    return true;
}

bool ZQArchive::WriteBytes(const void* buffer, int32_t count)
{
    if (!m_pStream || !IsOk())
        return false;
    if (count <= 0)
        return true;
    const auto n = static_cast<size_t>(count);
    if (m_pPut && m_iEncoding == ZQAR_BINARY && IsStoring()) {
        // Binary output is gathered and handed to the stream in blocks; a
        // failed write shows when a block goes (at the latest Flush or Finish).
        // A long run goes to the stream itself, after what waits before it.
        const size_t held = static_cast<size_t>(m_pPut - m_pWriteBuf.get());
        // The block is emptied when the run does not fit, or when the run is longer than half a
        // block and will bypass it; otherwise later bytes would reach the stream before earlier
        // ones.
        if ((held + n > kWriteBlock || n > kWriteBlock / 2) && !FlushWrites())
            return false;
        // After a flush the block is empty, so a run of up to half a block fits. FlushWrites has
        // moved m_pPut back to the start by then.
        if (n <= kWriteBlock / 2) {
            std::memcpy(m_pPut, buffer, n);
            m_pPut += n;
            return true;
        }
    }
    return WriteToStream(buffer, n);
}

bool ZQArchive::WriteToStream(const void* buffer, size_t count)
{
    // The stream's own error flag is asked as well, so a failure it has recorded counts even when
    // this call reports success.
    if (!m_pStream->Write(buffer, static_cast<int32_t>(count)) || m_pStream->HasWriteError()) {
        SetError("write failed");
        return false;
    }
    return true;
}

bool ZQArchive::FlushWrites()
{
    // Without a put position there is no gathered output, as in the text encodings or when
    // loading, and that counts as success.
    if (!m_pPut || m_pPut == m_pWriteBuf.get())
        return true;
    const auto n = static_cast<size_t>(m_pPut - m_pWriteBuf.get());
    // The position goes back before the write, so a failed block is not sent a second time. The
    // length had to be taken first.
    m_pPut = m_pWriteBuf.get();
    OpenPut();
    // After an error the gathered bytes are dropped, not written.
    if (!m_pStream || !IsOk())
        return false;
    return WriteToStream(m_pWriteBuf.get(), n);
}

// The byte loop for values the fast path of SerializeRaw does not take.
bool ZQArchive::SerializeRawSlow(void* value, int32_t size)
{
    // Room for eight bytes, so size must not exceed 8. The low byte goes first: the 4-byte value
    // 0x01020304 is stored as 04 03 02 01.
    uint8_t bytes[8];
    if (IsStoring()) {
        uint64_t v = 0;
        // Copying into the low bytes of v relies on a little-endian host; the unused high bytes
        // stay zero from the initialisation.
        std::memcpy(&v, value, size);
        for (int32_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(v >> (8 * i));
        return WriteBytes(bytes, size);
    }
    if (!ReadBytes(bytes, size))
        return false;
    uint64_t v = 0;
    for (int32_t i = 0; i < size; ++i)
        v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    std::memcpy(value, &v, size);
    return true;
}

bool ZQArchive::SerializeStdString(std::string* value)
{
    if (IsStoring()) {
        // The place needed is four length bytes plus the characters, so "abc" takes 7. Longer
        // texts, or a block without enough room, go through the general path below.
        if (const size_t size = value->size(); size <= kWriteBlock / 2 && PutRoom() >= 4 + size) {
            // Length and characters in place; characters after an embedded
            // zero are written as zeros.
            const auto n = static_cast<int32_t>(size);
            PutLittleEndian(m_pPut, &n, 4);
            uint8_t* chars = m_pPut + 4;
            if (size <= 32) {
                // Short texts, the common case, without two library calls.
                const char* text = value->data();
                // Starts at size, meaning no zero found, so the memset below then clears nothing.
                // For the three characters 'a', zero, 'b' it becomes 1 and the last two bytes are
                // cleared.
                size_t zero = size;
                for (size_t i = 0; i < size; ++i) {
                    chars[i] = static_cast<uint8_t>(text[i]);
                    if (text[i] == '\0' && zero == size)
                        zero = i;
                }
                std::memset(chars + zero, 0, size - zero);
            } else {
                std::memcpy(chars, value->data(), size);
                if (auto* zero = static_cast<uint8_t*>(std::memchr(chars, 0, size)))
                    std::memset(zero, 0, static_cast<size_t>(chars + size - zero));
            }
            m_pPut = chars + size;
            return true;
        }
        int32_t n = static_cast<int32_t>(value->size());
        // Characters after an embedded zero are written as zeros.
        const size_t zero = value->find('\0');
        if (!SerializeRaw(&n, 4))
            return false;
        // An empty text consists of its length alone.
        if (n <= 0)
            return true;
        if (zero == std::string::npos)
            return WriteBytes(value->data(), n);
        // The clearing is done on a copy, because storing must not change the caller's string.
        std::string copy(*value);
        std::memset(copy.data() + zero, 0, copy.size() - zero);
        return WriteBytes(copy.data(), n);
    }
    int32_t n = 0;
    if (!SerializeRaw(&n, 4))
        return false;
    // Zero and negative lengths both give an empty text, with no characters read.
    if (n < 1) {
        value->clear();
        return true;
    }
    // Checked before the text is allocated, so a damaged length cannot demand up to 2 GB for a
    // short stream. An unknown remainder passes, and ReadBytes then finds the shortage.
    const int64_t left = BytesLeft();
    if (left >= 0 && n > left) {
        if (IsOk())
            m_iBytesWanted = n;
        SetError("string length larger than the data left");
        return false;
    }
    if (const uint8_t* p = m_pStream->MemoryData()) {
        const auto* chars = reinterpret_cast<const char*>(p);
        value->assign(chars, strnlen(chars, static_cast<size_t>(n)));
        // All n bytes are consumed even if the text ended at an earlier zero; the next value
        // starts after the full stored length.
        m_pStream->MemoryConsume(static_cast<size_t>(n));
        return true;
    }
    std::string text(static_cast<size_t>(n), '\0');
    if (!ReadBytes(text.data(), n))
        return false;
    // Cuts the text at its first zero, as the in-place branch does, so both kinds of stream give
    // the same result.
    text.resize(std::strlen(text.c_str()));
    *value = std::move(text);
    return true;
}

// Whatever is neither text nor named is taken as XML, so binary values have to be dealt with
// before this call.
bool ZQArchive::SerializeValueEncoded(ZQValueType type, void* value, std::string_view name)
{
    if (m_iEncoding == ZQAR_TEXT)
        return SerializeValueText(type, value, name);
    if (m_iEncoding == ZQAR_NAMED)
        return SerializeValueNamed(type, value, name);
    return SerializeValueXml(type, value, name);
}

// ---------------------------------------------------------------- storing

void ZQArchive::WriteObjectPointerSlow(const ZQSerializeBase* object, std::string_view name)
{
    if (!IsStoring())
        return;
    // In shallow text just the outermost object is written; pointers met inside it are left out.
    if (m_bInObject && m_iShallow != 0)
        return;
    // Under shallow writing, nested calls return above and cannot clear this flag, so it stays set
    // until the outermost object is done.
    m_bInObject = true;
    if (m_iEncoding == ZQAR_TEXT)
        WriteObjectPointerText(object, name, -1);
    else if (m_iEncoding == ZQAR_XML)
        WriteObjectPointerXml(object, name, -1);
    else if (m_iEncoding == ZQAR_NAMED)
        WriteObjectPointerNamed(object, name);
    else
        WriteObjectPointerBinary(object, name, -1);
    m_bInObject = false;
}

void ZQArchive::WriteObjectPointerBinary(const ZQSerializeBase* object, std::string_view, int32_t id)
{
    if (m_iPointerSkip == 1)
        return;
    // An id other than -1 says the caller has already written the header, so the body follows
    // directly.
    bool writeBody = id != -1;
    if (id == -1)
        writeBody = WriteObjectHeader(object, &id);
    if (writeBody && object && IsOk())
        WriteObjectBody(object);
}

// Writes the record's head and tells whether a body must follow. The first pointer to an object
// yields a new id and true; a second one yields a back-reference to that id and false, as does a
// null pointer with id -1.
bool ZQArchive::WriteObjectHeader(const ZQSerializeBase* object, int32_t* id)
{
    *id = -1;
    if (!object) {
        WriteNullRecord();
        return false;
    }
    // One lookup both searches and registers under m_iNextId, so the counter must be raised right
    // after with the same value. The object is known before its body is written, and a pointer
    // back to it from inside becomes a back-reference instead of endless recursion.
    const int32_t known = m_storeMap.FindOrAdd(object, m_iNextId);
    if (known < 0) {
        *id = m_iNextId++;
        WriteNewRecordBytes(object, *id);
        return true;
    }
    WriteBackReference(known);
    *id = known;
    return false;
}

// Does not look for an earlier record: the object gets a new id in any case, so the caller has to
// know it is not yet stored.
int32_t ZQArchive::WriteNewObjectRecord(const ZQSerializeBase* object)
{
    const int32_t id = m_iNextId++;
    m_storeMap.Set(object, id);
    WriteNewRecordBytes(object, id);
    return id;
}

void ZQArchive::WriteNewRecordBytes(const ZQSerializeBase* object, int32_t id)
{
    if (m_iEncoding == ZQAR_TEXT || m_iEncoding == ZQAR_XML)
        return;
    // Tag, id, name length and name, gathered and written as one block. The
    // name is the one GetClassName copies, taken from the record.
    const ZQClassInfo* info = object->GetClassInfo();
    // The name is cut at kMaxClassNameLength, the same limit ReadObjectBinary accepts, so the
    // record array below cannot overflow.
    const size_t len = info && info->m_pcName ? strnlen(info->m_pcName, kMaxClassNameLength) : 0;
    // Nine bytes come before the name: one for the tag, four for the id and four for the length. A
    // class "Foo" gives a record of 12 bytes, without a terminator.
    uint8_t record[9 + kMaxClassNameLength];
    record[0] = ZQREC_NEW;
    PutLittleEndian(record + 1, &id, 4);
    const auto len32 = static_cast<int32_t>(len);
    PutLittleEndian(record + 5, &len32, 4);
    if (len > 0)
        std::memcpy(record + 9, info->m_pcName, len);
    WriteBytes(record, static_cast<int32_t>(9 + len));
}

void ZQArchive::WriteBackReference(int32_t id)
{
    if (m_iEncoding == ZQAR_TEXT || m_iEncoding == ZQAR_XML)
        return;
    uint8_t tag = ZQREC_BACKREF;
    SerializeRaw(&tag, 1);
    SerializeRaw(&id, 4);
}

void ZQArchive::WriteNullRecord()
{
    if (m_iEncoding == ZQAR_TEXT || m_iEncoding == ZQAR_XML)
        return;
    uint8_t tag = ZQREC_NULL;
    // A null needs no id, but the reader takes tag and id before it looks at the tag, so four
    // bytes must follow here too.
    int32_t zero = 0;
    SerializeRaw(&tag, 1);
    SerializeRaw(&zero, 4);
}

void ZQArchive::WriteObjectHeaderOnly(const ZQSerializeBase* object, std::string_view)
{
    if (m_iPointerSkip == 1)
        return;
    int32_t id = -1;
    WriteObjectHeader(object, &id);
}

void ZQArchive::WriteFutureObjectPointer(const ZQSerializeBase* object, std::string_view name)
{
    if (m_iPointerSkip == 1)
        return;
    if (!object) {
        BeginTag(name, ZQTAG_NULL_OBJECT, "<none>", -1);
        return;
    }
    // Looks without registering; WriteFutureObjectRecord does that itself when the object is new.
    const int32_t known = m_storeMap.Find(object);
    if (known < 0) {
        const int32_t id = WriteFutureObjectRecord(object, name);
        // The name is copied, since the view may not outlive the call. The object is kept as a
        // bare pointer and must stay alive while the entry is listed.
        m_announced.push_back({id, std::string(name), object});
        return;
    }
    WriteFutureBackReference(object, name, known);
}

int32_t ZQArchive::WriteFutureObjectRecord(const ZQSerializeBase* object, std::string_view name)
{
    int32_t id = m_iNextId++;
    // From here on, later pointers to the object find this id. Text encoding uses up an id as
    // well, although nothing is written for it here.
    m_storeMap.Set(object, id);
    if (m_iEncoding == ZQAR_XML) {
        BeginTag(name, ZQTAG_ANNOUNCED, object->GetClassName(), id);
    } else if (m_iEncoding != ZQAR_TEXT) {
        uint8_t tag = ZQREC_ANNOUNCE;
        SerializeRaw(&tag, 1);
        SerializeRaw(&id, 4);
    }
    return id;
}

void ZQArchive::WriteFutureBackReference(const ZQSerializeBase* object, std::string_view name, int32_t id)
{
    if (m_iEncoding == ZQAR_XML)
        BeginTag(name, ZQTAG_OLD_OBJECT, object->GetClassName(), id);
    if (m_iEncoding == ZQAR_TEXT || m_iEncoding == ZQAR_XML)
        return;
    uint8_t tag = ZQREC_FORWARD;
    SerializeRaw(&tag, 1);
    SerializeRaw(&id, 4);
}

// ---------------------------------------------------------------- loading

bool ZQArchive::IsKindOf(const ZQSerializeBase* obj, const ZQClassInfo* info)
{
    if (!obj || !info || !info->m_pcName)
        return false;
    const ZQClassInfo* ci = obj->GetClassInfo();
    // The same record settles it at once. Otherwise names are compared up the chain, so two
    // separate records with one name count as the same class.
    if (ci == info)
        return true;
    // Class chains are short; the bound only guards against a cycle of names.
    for (int guard = 0; ci && guard < 64; ++guard) {
        if (ci->m_pcName && std::strcmp(ci->m_pcName, info->m_pcName) == 0)
            return true;
        // A missing base name or the text "NULL" marks the top of the chain.
        if (!ci->m_pcBaseName || std::strcmp(ci->m_pcBaseName, "NULL") == 0)
            return false;
        // The base's name is compared before it is looked up, so a direct base matches even if it
        // is not registered. Going further up needs the registry, and an unregistered base ends
        // the search with false.
        if (std::strcmp(ci->m_pcBaseName, info->m_pcName) == 0)
            return true;
        const ZQClassRegistry::Entry* e = ZQClassRegistry::Get().Find(ci->m_pcBaseName);
        ci = e ? e->info : nullptr;
    }
    return false;
}

void ZQArchive::PrefetchReferencesAhead()
{
    const uint8_t* const p = m_pStream->MemoryData();
    const size_t left = m_pStream->MemoryLeft();
    // Compared as integers, because m_pScan may point into another buffer and ordering such
    // pointers directly has no defined result.
    const auto at = reinterpret_cast<uintptr_t>(p);
    // The scan resumes where it stopped unless the reader has passed it (or
    // the stream holds other bytes now).
    uintptr_t scan = reinterpret_cast<uintptr_t>(m_pScan);
    if (scan < at || scan > at + left)
        scan = at;
    const size_t ahead = std::min(left, kScanAhead);
    // A back-reference is five bytes, a tag and a four-byte id; with fewer in view there is
    // nothing to look for.
    if (ahead < 5)
        return;
    const uint8_t* q = p + (scan - at);
    // Leaves room for the id after any tag found. With 20 bytes in view the last tag looked at is
    // at offset 15, and its id fills 16 to 19.
    const uint8_t* const stop = p + ahead - 4;
    // A byte that looks like a back-reference tag: the four after it are
    // taken as an id. One that is not costs a look at an entry at most.
    while (q < stop) {
        q = static_cast<const uint8_t*>(std::memchr(q, ZQREC_BACKREF, static_cast<size_t>(stop - q)));
        if (!q) {
            q = stop;
            break;
        }
        uint32_t ref;
        GetLittleEndian(&ref, q + 1, 4);
        m_loadMap.Prefetch(ref);
        // Moves on by one byte, not five: the match may have been ordinary data, with a real tag
        // among the next four bytes.
        ++q;
    }
    m_pScan = q;
}

ZQSerializeBase* ZQArchive::ReadObjectBinary(const ZQClassInfo* expected, bool* forward, int32_t* id)
{
    *forward = false;
    if (m_loadMap.Size() >= kScanFrom && m_pStream && m_pStream->MemoryData())
        PrefetchReferencesAhead();
    uint8_t tag = 0;
    int32_t recId = 0;
    // Every record starts with these five bytes, whatever its tag. The caller's id is set once
    // both reads have succeeded.
    if (!SerializeRaw(&tag, 1) || !SerializeRaw(&recId, 4))
        return nullptr;
    *id = recId;
    switch (tag) {
    case ZQREC_NULL:
        return nullptr;
    case ZQREC_BACKREF: {
        ZQSerializeBase* known = m_loadMap.Find(recId);
        if (!known)
            SetError("reference to an object not read before");
        return known;
    }
    case ZQREC_FORWARD:
    case ZQREC_ANNOUNCE:
        // Forward references: no object now; the caller queues a pending
        // reference that is resolved when the current outermost read ends,
        // from the object read by then under that id or from the record
        // that follows at that moment. Nothing in the system writes them.
        *forward = true;
        return nullptr;
    case ZQREC_NEW:
        break;
    default:
        SetError("unknown record tag");
        return nullptr;
    }

    int32_t len = 0;
    if (!SerializeRaw(&len, 4))
        return nullptr;
    // Has to come before the read, as the length decides how many bytes go into the fixed array
    // below.
    if (len < 1 || len > kMaxClassNameLength) {
        SetError("bad class name length");
        return nullptr;
    }
    char name[kMaxClassNameLength + 1] = {};
    if (!ReadBytes(name, len))
        return nullptr;
    name[len] = '\0';
    const std::string_view className(name, std::strlen(name));
    // A second object under one id would take the place of the first and redirect later
    // back-references.
    if (m_loadMap.Find(recId)) {
        SetError("object id used twice");
        return nullptr;
    }
    ClassSlot* cls = FindClass(className);
    // A class that is not registered and one registered without a factory end in the same error.
    ZQSerializeBase* obj = cls && cls->entry->factory ? cls->entry->factory() : nullptr;
    if (!obj) {
        SetError("unknown class " + std::string(className));
        return nullptr;
    }
    if (expected && !IsKindOfCached(*cls, obj, expected)) {
        // Nothing refers to the object yet, so it can go at once.
        delete obj;
        SetError("object of class " + std::string(className) + " where " + expected->m_pcName + " was expected");
        return nullptr;
    }
    // The object is entered before its body is read, so a reference back to it from inside finds
    // it and cycles load. From here on it is no longer deleted on failure, since others may
    // already point to it.
    if (!m_loadMap.Set(recId, obj)) {
        delete obj;
        SetError("object id out of range");
        return nullptr;
    }
    // Keeps the class number next to the id, so RecordKindOf can answer from the id alone.
    m_loadMap.SetTag(recId, cls->tag);
    // A refusal or an error in the body still returns the object, perhaps half filled; the
    // archive's error state tells the caller.
    if (!EnterNested())
        SetError("objects nested too deeply");
    else
        obj->Serialize(*this);
    // Matches the increment in EnterNested, which happens on refusal too.
    --m_iDepth;
    return obj;
}

ZQSerializeBase* ZQArchive::ReadObject(const ZQClassInfo* info, std::string_view name, bool* forward, int32_t* id)
{
    if (!IsLoading())
        return nullptr;
    if (!IsOk()) {
        *forward = false;
        return nullptr;
    }
    ZQSerializeBase* obj = nullptr;
    if (m_bInObject && m_iShallow != 0) {
        *forward = false;
        if (m_iEncoding == ZQAR_XML)
            return ReadObjectXml(info, name, forward, id);
        return m_iEncoding == ZQAR_BINARY ? ReadObjectBinary(info, forward, id) : nullptr;
    }
    m_bInObject = true;
    *forward = false;
    if (m_iEncoding == ZQAR_BINARY)
        obj = ReadObjectBinary(info, forward, id);
    else if (m_iEncoding == ZQAR_XML)
        obj = ReadObjectXml(info, name, forward, id);
    else if (m_iEncoding == ZQAR_NAMED)
        obj = ReadObjectNamed(info, name, id);
    m_bInObject = false;

    // The binary reader has already registered the object, so Find returns it and nothing more is
    // done; the entry is made here for a reader that has not.
    if (!*forward && *id >= 0 && obj && m_loadMap.Find(*id) != obj && !m_loadMap.Set(*id, obj))
        SetError("object id out of range");

    // ResolvePending calls ReadObject itself; the flag keeps it from being started again inside
    // its own loop.
    if (!m_bResolving)
        ResolvePending();
    return obj;
}

// The target is a bare address that is written to later, so it must stay valid until
// ResolvePending has run.
void ZQArchive::AddPending(int32_t id, std::string_view name, void* target, const ZQClassInfo* info, AssignFn assign)
{
    m_pending.push_back({id, std::string(name), target, info, assign});
}

void ZQArchive::ResolvePending()
{
    m_bResolving = true;
    while (!m_pending.empty() && IsOk()) {
        // The entry is taken out of the queue before anything is read, because that read may add
        // new entries at the end; the loop then handles those as well.
        PendingRef entry = std::move(m_pending.front());
        m_pending.pop_front();
        bool forward = false;
        int32_t id = entry.id;
        ZQSerializeBase* obj = nullptr;
        if (ZQSerializeBase* known = m_loadMap.Find(entry.id)) {
            obj = known;
        } else {
            // Not read yet: the record that follows now is taken as the
            // announced object.
            obj = ReadObject(entry.info, entry.name, &forward, &id);
        }
        // If the record that follows is itself a forward reference, no object came and the entry
        // is dropped without an assignment.
        if (!forward && id >= 0 && obj) {
            if (!m_loadMap.Set(id, obj))
                SetError("object id out of range");
            else if (!entry.assign(entry.target, obj))
                SetError("forward reference to an object of another class");
        }
    }
    // After an error entries may be left; they are dropped so that no later read writes to their
    // targets.
    m_pending.clear();
    m_bResolving = false;
}

ZQArchive::ClassSlot* ZQArchive::FindClass(std::string_view name)
{
    const auto it = m_classCache.find(name);
    if (it != m_classCache.end())
        return &it->second;
    // A name that is not found is not cached, so it is looked up again the next time.
    const ZQClassRegistry::Entry* entry = ZQClassRegistry::Get().Find(name);
    if (!entry)
        return nullptr;
    ClassSlot slot;
    slot.entry = entry;
    // Numbers start at 1, which leaves 0 for ids without a class; RecordKindOf subtracts the 1
    // again to index m_classList.
    slot.tag = static_cast<uint32_t>(m_classList.size() + 1);
    ClassSlot* added = &m_classCache.emplace(std::string(name), std::move(slot)).first->second;
    // The list holds addresses of values inside m_classCache, so the map must not move its values
    // when it grows, and both must be cleared together.
    m_classList.push_back(added);
    return added;
}

bool ZQArchive::IsKindOfCached(ClassSlot& slot, const ZQSerializeBase* obj, const ZQClassInfo* info)
{
    // Objects of one registered name share their class record, so the
    // answer holds for all of them.
    for (const auto& [known, answer] : slot.kinds)
        if (known == info)
            return answer;
    const bool answer = IsKindOf(obj, info);
    slot.kinds.emplace_back(info, answer);
    return answer;
}

// Answers 1 for yes, 0 for no and -1 when the id's class record cannot tell, in which case the
// caller has to examine the object itself.
int ZQArchive::RecordKindOf(int32_t id, const ZQClassInfo* info)
{
    const uint32_t tag = m_loadMap.TagOf(id);
    if (tag == 0 || tag > m_classList.size())
        return -1;
    ClassSlot& slot = *m_classList[tag - 1];
    // Only classes registered with their own record answer from it.
    if (!slot.entry->info)
        return -1;
    for (const auto& [known, answer] : slot.kinds)
        if (known == info)
            return answer ? 1 : 0;
    const ZQSerializeBase* obj = m_loadMap.Find(id);
    // An object that reports another record than the registered one must not fill the shared
    // cache, or its answer would be given for other objects of that class.
    if (!obj || obj->GetClassInfo() != slot.entry->info)
        return -1;
    return IsKindOfCached(slot, obj, info) ? 1 : 0;
}
