// The serialisation archive: writes a graph of saved objects to a stream and
// reads it back, creating objects by class name through the registry.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZQArchiveMaps.h"
#include "ZQSerialize.h"
#include "ZQStream.h"

enum ZQArchiveMode : int32_t { ZQAR_STORING = 0, ZQAR_LOADING = 1 };
// ZQAR_TEXT is a write-only listing; ZQAR_NAMED is the named text form that
// reads back (one member per line, `name value`, objects in braces).
enum ZQArchiveEncoding : int32_t { ZQAR_TEXT = 0, ZQAR_XML = 1, ZQAR_BINARY = 2, ZQAR_NAMED = 3 };

struct ZQNamedState;

// Tag kinds of BeginTag/EndTag.
enum ZQTagKind : int32_t {
    ZQTAG_BLOCK = 0,
    ZQTAG_VALUE = 1,
    ZQTAG_OBJECT = 2,
    ZQTAG_NULL_OBJECT = 3,
    ZQTAG_OLD_OBJECT = 4,
    ZQTAG_ANNOUNCED = 5,
};

// Record tags of the binary encoding.
enum ZQRecordTag : uint8_t {
    ZQREC_NULL = 0,
    ZQREC_BACKREF = 1,
    ZQREC_NEW = 2,
    ZQREC_FORWARD = 5,
    ZQREC_ANNOUNCE = 6,
};

// Value types of the typed functions, for the text encodings.
enum class ZQValueType { Long, Int, Char, Float, Short, UInt, ULong, UShort, UChar, Bool, String };

class ZQArchive final {
public:
    // Assigns a read object to a pointer member of a given declared class;
    // false when the object is not of that class.
    using AssignFn = bool (*)(void* target, ZQSerializeBase* obj);

    struct PendingRef {
        int32_t id;
        std::string name;
        void* target;
        const ZQClassInfo* info;
        AssignFn assign;
    };
    struct AnnouncedObject {
        int32_t id;
        std::string name;
        const ZQSerializeBase* object;
    };

    static constexpr int32_t kMaxClassNameLength = 255;
    // Nesting of objects inside objects while reading or writing; deeper
    // input is refused instead of exhausting the stack. Callers on a thread
    // with a larger stack may raise it; the default fits the usual 8 MiB
    // stack under the sanitizers too. Whatever the limit, a level is also
    // refused when less than kNestingStackReserve bytes of the thread's stack
    // are left (frames are larger under the sanitizers, and threads may have
    // small stacks).
    static constexpr int32_t kDefaultMaxDepth = 1000;
    static constexpr size_t kNestingStackReserve = size_t(256) << 10;

    ZQArchive();
    ZQArchive(int32_t mode, ZQFileStream* stream, int32_t encoding, int32_t pointerSkip = 0,
              int32_t shallow = 0);
    virtual ~ZQArchive();
    ZQArchive(const ZQArchive&) = delete;
    ZQArchive& operator=(const ZQArchive&) = delete;

    void Open(int32_t mode, ZQFileStream* stream, int32_t encoding);
    // Forgets every id and returns the archive to its default state.
    virtual void Finish();
    virtual void Flush();

    virtual bool IsLoading() const { return m_iMode == ZQAR_LOADING; }
    virtual bool IsStoring() const { return m_iMode == ZQAR_STORING; }
    virtual int32_t GetMode() const { return m_iMode; }
    virtual int32_t GetEncoding() const { return m_iEncoding; }
    bool IsBinary() const { return m_iEncoding == ZQAR_BINARY; }
    virtual int32_t GetShallow() const { return m_iShallow; }
    virtual int32_t GetPointerSkip() const { return m_iPointerSkip; }
    virtual int32_t GetIndentStep() const { return m_iIndentStep; }
    virtual int32_t GetIndentDepth() const { return m_iIndentDepth; }
    virtual void SetShallow(int32_t v) { m_iShallow = v; }
    virtual void SetPointerSkip(int32_t v) { m_iPointerSkip = v; }
    virtual void SetIndentStep(int32_t v) { m_iIndentStep = v; }
    virtual void SetIndentDepth(int32_t v) { m_iIndentDepth = v; }

    // Error state. Any failed read (short data, a damaged length, an unknown
    // class or tag, a reference to an id never seen) sets it; once set, every
    // further read fails at once and leaves its destination untouched.
    bool IsOk() const { return m_sError.empty(); }
    const std::string& GetError() const { return m_sError; }
    void SetError(std::string_view why);
    // When the error is a read that wanted more bytes than the data has
    // left (the data's end, a count or a length past it): the bytes that
    // read asked for; 0 for any other error or none.
    int64_t GetBytesWanted() const { return m_iBytesWanted; }
    // Bytes left in the stream while loading; -1 when the stream cannot tell.
    int64_t BytesLeft() const;
    // True when `count` items of at least `minBytesEach` bytes can still be
    // read; otherwise sets the error. Containers call it before allocating.
    bool CheckCount(int64_t count, int64_t minBytesEach);
    void SetMaxDepth(int32_t depth) { m_iMaxDepth = depth; }

    virtual bool ReadBytes(void* buffer, int32_t count);
    virtual bool WriteBytes(const void* buffer, int32_t count);

    // Block tags: in the binary encoding they write and read nothing.
    virtual void BeginTag(std::string_view name, int32_t kind, std::string_view type, int32_t id);
    virtual void EndTag(std::string_view name, int32_t kind);
    virtual void Indent();
    virtual void Unindent();

    // Object pointers. The binary encoding's common case (a null record, a
    // back reference, or a new record and the object's members) is written
    // inline, straight into the write buffer.
    virtual void WriteObjectPointer(const ZQSerializeBase* object, std::string_view name)
    {
        if (m_iShallow != 0 || m_iPointerSkip == 1 || PutRoom() < kMaxNewRecord) {
            WriteObjectPointerSlow(object, name);
            return;
        }
        m_bInObject = true;
        if (!object) {
            std::memset(m_pPut, 0, 5);  // ZQREC_NULL, id 0
            m_pPut += 5;
        } else if (const int32_t known = m_storeMap.FindOrAdd(object, m_iNextId); known >= 0) {
            m_pPut[0] = ZQREC_BACKREF;
            PutLittleEndian(m_pPut + 1, &known, 4);
            m_pPut += 5;
        } else {
            PutNewRecord(object, m_iNextId++);
            WriteObjectBody(object);
        }
        m_bInObject = false;
    }
    void WriteObjectPointerSlow(const ZQSerializeBase* object, std::string_view name);
    virtual void WriteObjectPointerBinary(const ZQSerializeBase* object, std::string_view name, int32_t id);
    virtual bool WriteObjectHeader(const ZQSerializeBase* object, int32_t* id);
    virtual void WriteObjectHeaderOnly(const ZQSerializeBase* object, std::string_view name);
    virtual int32_t WriteNewObjectRecord(const ZQSerializeBase* object);
    virtual void WriteBackReference(int32_t id);
    virtual void WriteNullRecord();
    virtual void WriteFutureObjectPointer(const ZQSerializeBase* object, std::string_view name);
    virtual int32_t WriteFutureObjectRecord(const ZQSerializeBase* object, std::string_view name);
    virtual void WriteFutureBackReference(const ZQSerializeBase* object, std::string_view name, int32_t id);

    virtual ZQSerializeBase* ReadObject(const ZQClassInfo* info, std::string_view name, bool* forward, int32_t* id);
    virtual ZQSerializeBase* ReadObjectBinary(const ZQClassInfo* expected, bool* forward, int32_t* id);
    virtual ZQSerializeBase* ReadObjectXml(const ZQClassInfo* info, std::string_view name, bool* forward, int32_t* id);

    // Text and XML encodings. Lines have no length limit.
    virtual bool ReadLine(std::string* line);
    virtual bool ParseTag(const std::string& line, int32_t* kind, std::string* name, std::string* type, int32_t* id);
    virtual bool ReadEndTag(int32_t kind);
    virtual bool ReadValueTag(std::string_view name, int32_t kind, std::string_view type);
    virtual bool ReadObjectTag(std::string_view name, int32_t kind, std::string_view type, int32_t* id,
                               int32_t* kindOut, std::string* typeOut);
    virtual void ReadTagName(std::string* name, bool* opening);
    virtual void WriteObjectPointerText(const ZQSerializeBase* object, std::string_view name, int32_t id);
    virtual void WriteObjectPointerXml(const ZQSerializeBase* object, std::string_view name, int32_t id);
    void WriteObjectPointerNamed(const ZQSerializeBase* object, std::string_view name);
    ZQSerializeBase* ReadObjectNamed(const ZQClassInfo* info, std::string_view name, int32_t* id);
    // Named text: a read-name a record reads a member under, and the name
    // it writes it under; the reader takes either.
    static void AddNamedReadAlias(std::string_view readName, std::string_view writtenName);
    // Named text being read: every member of the outermost level was taken;
    // otherwise sets the error naming the first line left over. Other
    // encodings answer IsOk().
    bool CheckAllMembersRead();
    virtual void WriteTextObjectLine(const ZQSerializeBase* object, std::string_view name);
    virtual void WriteIndent();
    virtual void WriteValueIndent();
    virtual void DumpObjectMaps(std::ostream& out);
    static void StripQuotes(std::string* text);
    static void TrimLine(std::string* text);

    // A forward reference read by SerializePointer, resolved later.
    void AddPending(int32_t id, std::string_view name, void* target, const ZQClassInfo* info, AssignFn assign);

    // A typed value in the archive's encoding; binary values are little-endian.
    bool SerializeValue(ZQValueType type, void* value, std::string_view name)
    {
        // Binary storing with room in the write buffer: one check, one copy.
        if (const size_t n = FixedSize(type); n > 0 && PutRoom() >= n) {
            if (type == ZQValueType::Bool) {
                *m_pPut = *static_cast<const bool*>(value) ? 1 : 0;
            } else {
                PutLittleEndian(m_pPut, value, n);
            }
            m_pPut += n;
            return true;
        }
        if (m_iEncoding != ZQAR_BINARY)
            return SerializeValueEncoded(type, value, name);
        switch (type) {
        case ZQValueType::Char:
        case ZQValueType::UChar:
            return SerializeRaw(value, 1);
        case ZQValueType::Short:
        case ZQValueType::UShort:
            return SerializeRaw(value, 2);
        case ZQValueType::Bool: {
            bool* b = static_cast<bool*>(value);
            uint8_t byte = *b ? 1 : 0;
            if (!SerializeRaw(&byte, 1))
                return false;
            if (m_iMode == ZQAR_LOADING)
                *b = byte != 0;
            return true;
        }
        case ZQValueType::String:
            return SerializeStdString(static_cast<std::string*>(value));
        default:
            return SerializeRaw(value, 4);
        }
    }
    // `size` bytes (1 to 8) of a value, little-endian in the file whatever
    // the host's order. In the binary encoding they go through the archive's
    // write buffer, and are read in place from a stream that holds its bytes
    // in memory; other streams are read and written through their calls.
    bool SerializeRaw(void* value, int32_t size)
    {
        const auto n = static_cast<size_t>(size);
        if (PutRoom() >= n) {
            PutLittleEndian(m_pPut, value, n);
            m_pPut += n;
            return true;
        }
        if (m_iEncoding == ZQAR_BINARY && m_iMode == ZQAR_LOADING && m_sError.empty() && m_pStream) {
            if (const uint8_t* p = m_pStream->MemoryData(); p && m_pStream->MemoryLeft() >= n) {
                GetLittleEndian(value, p, n);
                m_pStream->MemoryConsume(n);
                return true;
            }
        }
        return SerializeRawSlow(value, size);
    }
    // The class version number ahead of a class's members.
    bool SerializeVersionNumber(int16_t* version) { return SerializeValue(ZQValueType::Short, version, "m_versionNum"); }
    bool SerializeStdString(std::string* value);

    // True when `obj` is of the class `info` names or derives from it, as
    // the registered class-info records tell.
    static bool IsKindOf(const ZQSerializeBase* obj, const ZQClassInfo* info);
    // The same for the object read under `id`, answered from the class it
    // was read as without touching the object: 1 yes, 0 no, -1 not known
    // (an object this archive did not create from a binary record).
    int RecordKindOf(int32_t id, const ZQClassInfo* info);

    const ZQStoreMap& StoreMap() const { return m_storeMap; }
    // A hint from a writer of a list: `object` is written soon. Its first
    // two cache lines are asked for (a prefetch past an object's end is
    // harmless).
    [[gnu::always_inline]] void PrefetchStored(const ZQSerializeBase* object) const
    {
        if (object) {
            m_storeMap.Prefetch(object);
            __builtin_prefetch(object);
            __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
        }
    }
    // The hint for a writer of a list about to write items[i]: the item
    // some places ahead is asked for.
    template <class List>
    [[gnu::always_inline]] void PrefetchListAhead(const List& items, size_t i) const
    {
        if (i + kObjectsAhead < items.size())
            PrefetchStored(items[i + kObjectsAhead]);
        if (i + kMembersAhead < items.size())
            PrefetchMembersOf(items[i + kMembersAhead]);
    }
    // Asks for the store map's buckets of the words of `object` (its first
    // two cache lines, asked for earlier) that could be addresses of objects:
    // its pointer members are looked up soon, and the lookups then find
    // their buckets in the cache instead of waiting on memory one by one.
    // Other words cost a useless prefetch at most.
    [[gnu::always_inline]] void PrefetchMembersOf(const ZQSerializeBase* object) const
    {
        if (!object)
            return;
        const ZQClassInfo* info = object->GetClassInfo();
        const size_t size = info && info->m_iSize > 0 ? static_cast<size_t>(info->m_iSize) : 0;
        const size_t words = std::min(size, kMemberBytesScanned) / sizeof(uintptr_t);
        const auto* bytes = reinterpret_cast<const unsigned char*>(object);
        for (size_t w = 1; w < words; ++w) {
            uintptr_t word;
            std::memcpy(&word, bytes + w * sizeof(uintptr_t), sizeof(word));
            m_storeMap.PrefetchIfEntered(word);
        }
    }
    // Every object read, by id. Once the read is over the caller may take
    // the map (the archive's is then empty) instead of copying it.
    const ZQLoadMap& LoadMap() const { return m_loadMap; }
    ZQLoadMap TakeLoadMap() { return std::exchange(m_loadMap, ZQLoadMap()); }
    // An object that the record reading it owns leaves the map once read:
    // a later reference to it fails the read, and the map's taker does not
    // free it (its owner does).
    void ReleaseReadObject(int32_t id) { m_loadMap.Set(id, nullptr); }
    const std::list<AnnouncedObject>& Announced() const { return m_announced; }
    ZQFileStream* GetStream() const { return m_pStream; }

    static constexpr size_t kObjectsAhead = 16;
    // Half as far: the item's lines have arrived by then.
    static constexpr size_t kMembersAhead = 8;
    static constexpr size_t kMemberBytesScanned = 128;

protected:
    // One level deeper (m_iDepth counts it; the caller takes it off again):
    // false past the nesting limit or when the stack is nearly used up.
    bool EnterNested();

    // Bytes of binary output gathered before one call of the stream's Write.
    static constexpr size_t kWriteBlock = size_t(64) << 10;
    // The longest new-object record: tag, id, name length, name.
    static constexpr size_t kMaxNewRecord = 9 + kMaxClassNameLength;

    // Bytes of a value of fixed size in the binary encoding; 0 for strings.
    static constexpr size_t FixedSize(ZQValueType type)
    {
        switch (type) {
        case ZQValueType::Char:
        case ZQValueType::UChar:
        case ZQValueType::Bool:
            return 1;
        case ZQValueType::Short:
        case ZQValueType::UShort:
            return 2;
        case ZQValueType::String:
            return 0;
        default:
            return 4;
        }
    }
    // Room left in the write buffer for values written in place: none unless
    // the archive stores in the binary encoding to a stream and has not failed.
    size_t PutRoom() const { return static_cast<size_t>(m_pPutEnd - m_pPut); }
    // Values take the slow path from now on (after a failure).
    void ClosePut() { m_pPutEnd = m_pPut; }
    // Opens it when the archive's state allows (after Setup and each flush).
    void OpenPut();
    // The new-object record straight into the buffer (PutRoom() >= kMaxNewRecord).
    void PutNewRecord(const ZQSerializeBase* object, int32_t id)
    {
        const ZQClassInfo* info = object->GetClassInfo();
        if (info != m_pNameInfo) {
            // Records of one class follow each other: its name length is kept.
            m_pNameInfo = info;
            m_nameLen = info && info->m_pcName ? strnlen(info->m_pcName, kMaxClassNameLength) : 0;
        }
        const auto len32 = static_cast<int32_t>(m_nameLen);
        m_pPut[0] = ZQREC_NEW;
        PutLittleEndian(m_pPut + 1, &id, 4);
        PutLittleEndian(m_pPut + 5, &len32, 4);
        if (m_nameLen > 0)
            std::memcpy(m_pPut + 9, info->m_pcName, m_nameLen);
        m_pPut += 9 + m_nameLen;
    }
    // The members of an object whose record was just written.
    void WriteObjectBody(const ZQSerializeBase* object)
    {
        if (!EnterNested())
            SetError("objects nested too deeply");
        else
            const_cast<ZQSerializeBase*>(object)->Serialize(*this);
        --m_iDepth;
    }

    // A registered class met while reading, with the kind-of answers given
    // for its objects.
    struct ClassSlot {
        const ZQClassRegistry::Entry* entry = nullptr;
        uint32_t tag = 0;  // its number in m_classList + 1: the load map's tag of its objects
        std::vector<std::pair<const ZQClassInfo*, bool>> kinds;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    static void PutLittleEndian(uint8_t* to, const void* value, size_t n)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, value, n);
        } else {
            uint64_t v = 0;
            std::memcpy(&v, value, n);
            for (size_t i = 0; i < n; ++i)
                to[i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    static void GetLittleEndian(void* value, const uint8_t* from, size_t n)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(value, from, n);
        } else {
            uint64_t v = 0;
            for (size_t i = 0; i < n; ++i)
                v |= static_cast<uint64_t>(from[i]) << (8 * i);
            std::memcpy(value, &v, n);
        }
    }
    bool SerializeRawSlow(void* value, int32_t size);
    // Reading from memory: asks the cache for the load map's entries of the
    // back references in the next kScanAhead bytes, each byte looked at once.
    // Only worth it once the map has outgrown the processor's cache, from
    // kScanFrom objects.
    void PrefetchReferencesAhead();
    static constexpr size_t kScanAhead = 512;
    static constexpr size_t kScanFrom = size_t(1) << 16;
    // The binary new-object record (tag, id, class name) for `object`.
    void WriteNewRecordBytes(const ZQSerializeBase* object, int32_t id);
    bool SerializeValueEncoded(ZQValueType type, void* value, std::string_view name);
    // Hands the gathered output to the stream; false when that fails.
    bool FlushWrites();
    bool WriteToStream(const void* buffer, size_t count);
    // The registry's entry for a class name, looked up once per archive.
    ClassSlot* FindClass(std::string_view name);
    bool IsKindOfCached(ClassSlot& slot, const ZQSerializeBase* obj, const ZQClassInfo* info);

    void StartEncoding();
    void WriteText(const std::string& text);
    bool SerializeValueText(ZQValueType type, void* value, std::string_view name);
    bool SerializeValueXml(ZQValueType type, void* value, std::string_view name);
    bool SerializeValueNamed(ZQValueType type, void* value, std::string_view name);
    void StartNamed();
    void AddNamedLine(std::string* why) const;
    int64_t NamedLineCount() const;
    void Setup(int32_t mode, ZQFileStream* stream, int32_t encoding, int32_t pointerSkip, int32_t shallow);
    void ResolvePending();

    int32_t m_iMode = ZQAR_LOADING;
    ZQFileStream* m_pStream = nullptr;
    int32_t m_iEncoding = ZQAR_BINARY;
    int32_t m_iPointerSkip = 0;
    int32_t m_iShallow = 0;
    bool m_bInObject = false;
    bool m_bResolving = false;
    int32_t m_iIndentStep = 1;
    int32_t m_iIndentDepth = 0;
    int32_t m_iNextId = 0;
    int32_t m_iLineCount = 0;
    int32_t m_iDepth = 0;
    int32_t m_iMaxDepth = kDefaultMaxDepth;
    std::string m_sError;
    int64_t m_iBytesWanted = 0;
    ZQStoreMap m_storeMap;
    ZQLoadMap m_loadMap;
    // Binary output waits in the write buffer; m_pPut is its next free byte
    // (null without a buffer). Values go in place while m_pPutEnd lies
    // beyond m_pPut: it is the buffer's end while the archive stores in the
    // binary encoding and has not failed, else equal to m_pPut.
    std::unique_ptr<uint8_t[]> m_pWriteBuf;
    uint8_t* m_pPut = nullptr;
    uint8_t* m_pPutEnd = nullptr;
    const uint8_t* m_pScan = nullptr;  // where the look for references ahead stopped
    const ZQClassInfo* m_pNameInfo = nullptr;  // the class of the last new record written
    size_t m_nameLen = 0;                      // and its name's length
    std::unordered_map<std::string, ClassSlot, NameHash, std::equal_to<>> m_classCache;
    std::vector<ClassSlot*> m_classList;  // the classes met, in order
    std::list<PendingRef> m_pending;
    std::list<AnnouncedObject> m_announced;
    std::unique_ptr<ZQNamedState> m_pNamed;  // the named text being read
};

// Typed value functions: write while storing, read while loading. They answer
// false only when the archive has failed (the value is then left as it was).
inline bool SerializeLong(ZQArchive& ar, int32_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Long, v, n); }
inline bool SerializeInt(ZQArchive& ar, int32_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Int, v, n); }
inline bool SerializeChar(ZQArchive& ar, char* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Char, v, n); }
inline bool SerializeFloat(ZQArchive& ar, float* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Float, v, n); }
inline bool SerializeShort(ZQArchive& ar, int16_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Short, v, n); }
inline bool SerializeUInt(ZQArchive& ar, uint32_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::UInt, v, n); }
inline bool SerializeULong(ZQArchive& ar, uint32_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::ULong, v, n); }
inline bool SerializeUShort(ZQArchive& ar, uint16_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::UShort, v, n); }
inline bool SerializeUChar(ZQArchive& ar, uint8_t* v, std::string_view n) { return ar.SerializeValue(ZQValueType::UChar, v, n); }
inline bool SerializeBool(ZQArchive& ar, bool* v, std::string_view n) { return ar.SerializeValue(ZQValueType::Bool, v, n); }
inline bool SerializeString(ZQArchive& ar, std::string* v, std::string_view n) { return ar.SerializeValue(ZQValueType::String, v, n); }

template <class T>
bool ZQAssignPointer(void* target, ZQSerializeBase* obj)
{
    T* typed = dynamic_cast<T*>(obj);
    if (obj && !typed)
        return false;
    *static_cast<T**>(target) = typed;
    return true;
}

// A pointer member of declared class T. While reading, an object of another
// class than T (or not derived from it) fails the read.
template <class T>
bool SerializePointer(ZQArchive& ar, T** member, std::string_view name)
{
    if (ar.IsStoring()) {
        ar.WriteObjectPointer(*member, name);
        return ar.IsOk();
    }
    bool forward = false;
    int32_t id = -1;
    ZQSerializeBase* obj = ar.ReadObject(&T::s_classInfo, name, &forward, &id);
    if (forward) {
        *member = nullptr;
        ar.AddPending(id, name, member, &T::s_classInfo, &ZQAssignPointer<T>);
        return ar.IsOk();
    }
    if (obj && ar.RecordKindOf(id, &T::s_classInfo) == 1) {
        // The class records say it is a T: no run-time type lookup.
        T* typed = static_cast<T*>(obj);
        assert(dynamic_cast<T*>(obj) == typed);
        *member = typed;
        return ar.IsOk();
    }
    if (!ZQAssignPointer<T>(member, obj)) {
        // ReadObject already refuses records of the wrong class; a reference
        // to an object of the wrong class is refused here.
        ar.SetError(std::string("object of another class where ") + T::s_classInfo.m_pcName + " was expected");
        *member = nullptr;
        return false;
    }
    return ar.IsOk();
}

// A pointer read into a temporary (a list item): a forward reference cannot
// be resolved later into a variable that is gone, so it fails the read.
// Writing is as SerializePointer.
template <class T>
bool SerializeItemPointer(ZQArchive& ar, T** item, std::string_view name)
{
    if (ar.IsStoring())
        return SerializePointer(ar, item, name);
    bool forward = false;
    int32_t id = -1;
    ZQSerializeBase* obj = ar.ReadObject(&T::s_classInfo, name, &forward, &id);
    *item = nullptr;
    if (forward) {
        ar.SetError("forward reference where an object must be read at once");
        return false;
    }
    if (obj && ar.RecordKindOf(id, &T::s_classInfo) == 1) {
        T* typed = static_cast<T*>(obj);
        assert(dynamic_cast<T*>(obj) == typed);
        *item = typed;
        return ar.IsOk();
    }
    if (!ZQAssignPointer<T>(item, obj)) {
        ar.SetError(std::string("object of another class where ") + T::s_classInfo.m_pcName + " was expected");
        return false;
    }
    return ar.IsOk();
}
