// The NIF stream: reads and writes scene files from files, memory and byte
// streams, creates objects by class name through the process-wide registry,
// runs post-load callbacks and holds the texture palette. Classes read and
// write their fields with the typed functions below, which check every
// count and length against the bytes left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BinaryStream.h"
#include "EngineFiles.h"
#include "NiKeyedMap.h"
#include "NiMemoryGroup.h"
#include "NiObject.h"
#include "NiPointer.h"
#include "OwnedCriticalSection.h"
#include "PointerArrays.h"
#include "SimpleArray.h"
#include "TexturePalette.h"

class ColorRGB;
class Matrix3x3;
class NiBound;
class NiColorA;
class NiPoint3;

constexpr uint32_t NiPackVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The versions read, and the one written.
constexpr uint32_t NI_VERSION_OLDEST = NiPackVersion(3, 3, 0, 11);
constexpr uint32_t NI_VERSION_CURRENT = NiPackVersion(10, 2, 0, 0);
// From these on: the user version, the class table, the group table.
constexpr uint32_t NI_VERSION_USER_VERSION = NiPackVersion(10, 0, 1, 8);
constexpr uint32_t NI_VERSION_CLASS_TABLE = NiPackVersion(5, 0, 0, 1);
constexpr uint32_t NI_VERSION_GROUPS = NiPackVersion(5, 0, 0, 6);
// Truth values take one byte from here on.
constexpr uint32_t NI_VERSION_BYTE_BOOL = NiPackVersion(4, 1, 0, 0);

constexpr const char* NI_HEADER_LINE = "Tessarin File Format, Version 10.2.0.0\n";
// Longest class name a file may give.
constexpr uint32_t NI_MAX_CLASS_NAME = 255;

enum NiStreamError : int32_t {
    NI_STREAM_OK = 0,
    NI_STREAM_CANNOT_OPEN = 1,
    NI_STREAM_NOT_NIF = 2,
    NI_STREAM_TOO_OLD = 3,
    NI_STREAM_UNKNOWN_VERSION = 4,
    NI_STREAM_NO_CREATE_FUNCTION = 5,
    // A count, length, index or link the file cannot hold, or a truncation.
    NI_STREAM_DAMAGED = 6,
};

// The kinds of field the typed functions read and write.
enum class NiFieldKind {
    UInt8, UInt16, Int16, UInt32, Int32, Float, Bool, Text, Link, LinkList, Bytes,
    Point3, Color, ColorA, Matrix3, Bound,
};
const char* NiFieldKindName(NiFieldKind kind);

// Sees a load as the typed functions read it (the scene-file tool's dump).
// Values come formatted: integers in decimal, floats with 9 digits (or
// "#x" and the bits when not finite), texts quoted or null, links as
// indices, lists as the count and the indices, bytes as hex.
class NiStreamObserver {
public:
    virtual ~NiStreamObserver() = default;
    virtual void OnHeader(const std::string& /*line*/, uint32_t /*version*/, uint32_t /*userVersion*/) {}
    virtual void OnGroups(const std::vector<uint32_t>& /*sizes*/) {}
    virtual void OnObject(uint32_t /*index*/, const char* /*className*/) {}
    virtual void OnField(NiFieldKind /*kind*/, const std::string& /*value*/) {}
    virtual void OnTopObjects(const std::vector<int32_t>& /*links*/) {}
};

class NiStream {
public:
    using CreateFunction = NiObject* (*)();
    using PostLoadCallback = void (*)(NiStream& stream, NiObject* topObject);

    NiStream();
    virtual ~NiStream();
    NiStream(const NiStream&) = delete;
    NiStream& operator=(const NiStream&) = delete;

    // --- Entry points (NiStream.cpp)
    // False on failure, with the error code and text set (a successful
    // load leaves an earlier error in place).
    virtual bool LoadFromBinaryStream(BinaryStream& stream);
    // The buffer stays the caller's.
    virtual bool LoadFromBuffer(const void* data, uint32_t size);
    // A data path (see EngineFiles.h).
    virtual bool LoadFromFile(const char* name);
    // False when the output stream went bad or refused a write.
    virtual bool SaveToBinaryStream(BinaryStream& stream);
    // The caller frees `data` with delete[].
    virtual bool SaveToBuffer(uint8_t*& data, uint32_t& size);
    // Through a temporary file renamed over the old one; on any failure the
    // old file stays and the answer is false.
    virtual bool SaveToFile(const char* name);

    // --- Objects while reading and writing (NiStream.cpp)
    // False when the object is registered already.
    virtual bool RegisterSaveObject(NiObject* object);
    // A new object stands in for the record being read: links resolve to it
    // and it takes over linking and fix-ups from the reader.
    virtual void ReplaceCurrentObject(NiObject* object);
    // An object loaded earlier (a texture found through the palette) stands
    // in for the record: links resolve to it, it is left untouched, and the
    // reader, kept alive to the end of the pass, still links and fixes up.
    // Either way a null object, or the reader itself, changes nothing.
    void ReplaceCurrentObjectWithLoaded(NiObject* object);
    // True during linking and fix-ups for a reader whose record an object
    // loaded earlier took over (it skips work it would do for itself only).
    bool IsReaderReplaced(const NiObject* reader) const;
    // The save index; -1 for null or an object not registered.
    virtual int32_t IndexOfObject(const NiObject* object) const;
    virtual void WriteObjectIndex(const NiObject* object);

    // --- Passes (NiStreamLoad.cpp, NiStreamSave.cpp)
    virtual bool LoadHeader();
    virtual void SaveHeader();
    virtual bool LoadObjects();
    virtual bool SaveObjects();
    virtual void RegisterTopObjects();
    virtual bool ReadTopObjects();
    virtual void WriteTopObjects();
    virtual bool ReadOneObjectOldFormat();

    // --- Top-level objects
    void AddTopObject(NiObject* object);
    uint32_t GetTopObjectCount() const { return m_kTopObjects.GetSize(); }
    NiObject* GetTopObjectAt(uint32_t index) const { return m_kTopObjects.GetAt(index); }
    void RemoveAllTopObjects();

    // --- Typed fields (NiStreamFields.cpp)
    // After a failure every read answers zero, null or false and the pass
    // fails when the object's step returns.
    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    float ReadFloat();
    // One byte, nonzero is true.
    bool ReadBool();
    void ReadPoint3(NiPoint3& value);
    void ReadColor(ColorRGB& value);
    void ReadColorA(NiColorA& value);
    void ReadMatrix3(Matrix3x3& value);
    void ReadBound(NiBound& value);
    // A new[] text, or null for a length below 1 (the caller owns it).
    char* ReadText();
    // Raw bytes; false (and a failed load) when the file does not hold them.
    bool ReadBytes(void* buffer, uint32_t length);
    // A 4-byte count of elements that take at least `elementBytes` each in
    // the file; 0 and a failed load when the file cannot hold them. Read
    // counts with this before allocating anything for them.
    uint32_t ReadCount(uint32_t elementBytes);

    void WriteUInt8(uint8_t value);
    void WriteUInt16(uint16_t value);
    void WriteInt16(int16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WritePoint3(const NiPoint3& value);
    void WriteColor(const ColorRGB& value);
    void WriteColorA(const NiColorA& value);
    void WriteMatrix3(const Matrix3x3& value);
    void WriteBound(const NiBound& value);
    // A null text is written with length 0.
    void WriteText(const char* text);
    void WriteBytes(const void* buffer, uint32_t length);

    // --- Links (NiStream.cpp)
    // Reading keeps the indices; linking takes them back in the same order.
    void ReadObjectIndex();
    // A 4-byte count and that many indices; the count is kept too.
    void ReadObjectIndexList();
    void PushLinkCount(uint32_t count);
    // The next kept index as an object of the record's kind (null for -1).
    // An index outside the file or an object of another kind fails the load.
    NiObject* ResolveNextLink(const NiTypeRecord* wanted);
    template <class T>
    T* ResolveNextLinkAs()
    {
        return static_cast<T*>(ResolveNextLink(&T::ms_RTTI));
    }
    uint32_t NextLinkCount();
    // Reads an index and answers the object at once (files from 5.0.0.1,
    // where every object exists before any reads).
    NiObject* ReadAndResolveLink(const NiTypeRecord* wanted);

    // --- Memory groups
    // The group of a file's index (0 is none); a bad index fails the load.
    NiMemoryGroup* GroupAt(uint32_t index);
    // The index of a group in the table of the save pass; 0 when absent.
    uint32_t GroupIndexOf(const NiMemoryGroup* group) const;

    // --- Texture palette
    void SetTexturePalette(TexturePalette* palette);
    TexturePalette* GetTexturePalette() const { return m_spTexturePalette; }
    NiObject* FindTexture(const char* name, const NiObject* skip);
    void StoreTexture(const char* name, NiObject* texture);
    FileSearchPath& GetSearchPath() { return m_kSearchPath; }

    // --- State
    uint32_t GetFileVersion() const { return m_uiFileVersion; }
    uint32_t GetUserVersion() const { return m_uiUserVersion; }
    const std::string& GetFileName() const { return m_kFileName; }
    const std::string& GetHeaderLine() const { return m_kHeaderLine; }
    int32_t GetErrorCode() const { return m_iErrorCode; }
    const std::string& GetErrorText() const { return m_kErrorText; }
    // Whether a read, a count or a link failed in this pass.
    bool HasFailed() const { return m_bFailed; }
    // Ends the load as damaged; the first reason is kept.
    void Fail(const char* reason);
    // Bytes the load may still read (after the header); -1 when unknown.
    int64_t GetBytesLeft() const { return m_iBytesLeft; }
    // The class name the record being read was created under (old names
    // included); null outside LoadFromStream.
    const char* GetReadingClassName() const { return m_pcReadingClassName; }
    // Files before 10.0.1.2: the scene object's whole flags word, which its
    // subclass's reader takes settings from.
    void SetOldObjectFlags(uint16_t flags) { m_usOldObjectFlags = flags; }
    uint16_t GetOldObjectFlags() const { return m_usOldObjectFlags; }
    // Files before 10.0.1.2: the controller's whole flag word, which its
    // subclass's reader takes settings from.
    void SetOldControllerFlags(uint16_t flags) { m_usOldControllerFlags = flags; }
    uint16_t GetOldControllerFlags() const { return m_usOldControllerFlags; }
    void SetObserver(NiStreamObserver* observer) { m_pkObserver = observer; }
    NiStreamObserver* GetObserver() const { return m_pkObserver; }

    // --- Registry and callbacks (NiStreamRegistry.cpp)
    // Names are kept by address: pass static texts.
    static int32_t RegisterLoader(const char* className, CreateFunction create);
    static void UnregisterLoader(const char* className);
    static NiObject* CreateObjectByClassName(const char* className);
    static bool HasCreateFunction(const char* className);
    static int32_t AddPostLoadCallback(PostLoadCallback callback);
    static void RemovePostLoadCallback(PostLoadCallback callback);
    static void CreateRegistries();
    static void DestroyRegistries();
    static bool RegistriesExist();
    // Guards the emptying of object tables and top-level lists and the
    // exchange of palettes.
    static OwnedCriticalSection& GetStreamLock();

protected:
    bool ReadRaw(void* buffer, uint32_t length);
    // Bytes actually read, without failing the load on a short read.
    uint32_t ReadAvailable(void* buffer, uint32_t length);
    NiObject* ObjectForLink(int32_t index, const NiTypeRecord* wanted);
    void RecordObject(NiObject* object);
    void WriteRaw(const void* buffer, uint32_t length);
    void SetError(int32_t code, std::string text);
    bool ReadClassTableAndCreate();
    bool ReadGroupTable();
    void EmptyTablesAfterLoad();
    void MarkOldSceneTrees();
    void ReportField(NiFieldKind kind, const std::string& value);
    bool Observing() const { return m_pkObserver != nullptr; }
    bool StartLoad(BinaryStream& stream);

    std::vector<std::unique_ptr<NiMemoryGroup>> m_kGroups;     // entry 0 is none
    std::vector<const NiMemoryGroup*> m_kSaveGroups;          // entry 0 is none
    uint32_t m_uiFileVersion = 0;
    uint32_t m_uiUserVersion = 0;
    std::string m_kFileName;
    std::string m_kHeaderLine;
    FileSearchPath m_kSearchPath;
    // The objects links resolve to, by index; while saving, the saved ones.
    PointerArray<NiObject> m_kObjects{0, 1024};
    // The objects that read each record and take back its links.
    PointerArray<NiObject> m_kReaders{0, 1024};
    std::vector<const NiObject*> m_kReplacedReaders;
    std::vector<NiPointer<NiObject>> m_kRetiredReaders;
    std::vector<std::string> m_kClassNames;
    std::vector<uint16_t> m_kClassOfObject;
    PointerArray<NiObject> m_kTopObjects{0, 1};
    BinaryStream* m_pkInput = nullptr;
    BinaryStream* m_pkOutput = nullptr;
    SimpleArray<int32_t> m_kLinkIndices;
    uint32_t m_uiLinkIndexCursor = 0;
    SimpleArray<uint32_t> m_kLinkCounts;
    uint32_t m_uiLinkCountCursor = 0;
    NiKeyedMap<const NiObject*, int32_t> m_kObjectIndex{NI_MAP_BUCKETS};
    NiPointer<TexturePalette> m_spTexturePalette;
    std::vector<std::pair<std::string, const NiObject*>> m_kStoredTextures;
    uint32_t m_uiObjectCount = 0;
    uint32_t m_uiLoadCursor = 0;
    uint32_t m_uiLinkCursor = 0;
    uint32_t m_uiFixUpCursor = 0;
    int32_t m_iErrorCode = NI_STREAM_OK;
    std::string m_kErrorText;
    bool m_bFailed = false;
    bool m_bWriteFailed = false;
    bool m_bLoading = false;
    int64_t m_iBytesLeft = -1;
    NiStreamObserver* m_pkObserver = nullptr;
    const char* m_pcReadingClassName = nullptr;
    uint16_t m_usOldObjectFlags = 0;
    uint16_t m_usOldControllerFlags = 0;
};
