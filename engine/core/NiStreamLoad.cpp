// The load pass: header, class table and creation, groups, object records,
// top-level list, linking, fix-ups and callbacks. Every count and index of
// the file is checked before anything is allocated or indexed for it; a
// failure leaves no object of the file behind.
#include <cstring>

#include "NiAVObject.h"
#include "NiStream.h"

void RunPostLoadCallbacks(NiStream& stream, NiObject* object);

namespace {
// Counts the characters kept; carriage returns are dropped and do not count.
constexpr uint32_t kMaxHeaderLine = 127;
// Files up to this version have no selective-update settings: every scene
// tree they hold is updated in full.
constexpr uint32_t kLastUnmarkedVersion = NiPackVersion(4, 1, 0, 11);

uint32_t LoadLE32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
} // namespace

// Reads the text line, the version, the user version where the file has one, and the object count.
// The count is not checked here, because the fewest bytes an object can take depend on the format;
// LoadObjects and ReadClassTableAndCreate do that.
bool NiStream::LoadHeader()
{
    // The line is read a byte at a time; a line past its limit stops there
    // and the next bytes are the version.
    std::string line;
    while (line.size() < kMaxHeaderLine) {
        char c;
        // Uses ReadAvailable and not ReadRaw, so an empty or very short file is reported as not a
        // NIF file instead of a damaged one.
        if (ReadAvailable(&c, 1) != 1)
            break;
        if (c == '\n')
            break;
        if (c != '\r')
            line += c;
    }
    m_kHeaderLine = line;
    if (line.find("File Format") == std::string::npos) {
        SetError(NI_STREAM_NOT_NIF, "Not a NIF file");
        return false;
    }
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return false;
    m_uiFileVersion = LoadLE32(b);
    if (m_uiFileVersion < NI_VERSION_OLDEST) {
        SetError(NI_STREAM_TOO_OLD, "NIF version is too old.");
        return false;
    }
    if (m_uiFileVersion > NI_VERSION_CURRENT) {
        SetError(NI_STREAM_UNKNOWN_VERSION, "Unknown NIF version.");
        return false;
    }
    // Reset first, so a file too old to carry the field does not keep the value of an earlier
    // load.
    m_uiUserVersion = 0;
    if (m_uiFileVersion >= NI_VERSION_USER_VERSION) {
        if (!ReadRaw(b, 4))
            return false;
        m_uiUserVersion = LoadLE32(b);
        // The lowest and the highest accepted user version are both 0.
        if (m_uiUserVersion > 0) {
            SetError(NI_STREAM_UNKNOWN_VERSION, "Unknown NIF user defined version.");
            return false;
        }
    }
    if (!ReadRaw(b, 4))
        return false;
    m_uiObjectCount = LoadLE32(b);
    if (m_pkObserver)
        m_pkObserver->OnHeader(m_kHeaderLine, m_uiFileVersion, m_uiUserVersion);
    return true;
}

// Reads the class names, then a 2-byte class index for each object, and creates all objects before
// any record is read. That is what lets ReadAndResolveLink answer an object whose own record comes
// later in the file.
bool NiStream::ReadClassTableAndCreate()
{
    uint8_t b[4];
    if (!ReadRaw(b, 2))
        return false;
    const uint32_t classCount = static_cast<uint32_t>(b[0] | (b[1] << 8));
    // Each name takes at least its length and one character.
    if (m_iBytesLeft >= 0 && classCount > m_iBytesLeft / 5) {
        Fail("a class count the file cannot hold");
        return false;
    }
    m_kClassNames.reserve(classCount);
    for (uint32_t i = 0; i < classCount; ++i) {
        if (!ReadRaw(b, 4))
            return false;
        const int32_t length = static_cast<int32_t>(LoadLE32(b));
        if (length < 1 || length > static_cast<int32_t>(NI_MAX_CLASS_NAME)) {
            Fail("a class name of a bad length");
            return false;
        }
        std::string name(static_cast<size_t>(length), '\0');
        if (!ReadRaw(name.data(), static_cast<uint32_t>(length)))
            return false;
        // Tested while the table is read, so an unknown class ends the load before any object is
        // created, even if no object uses that class.
        if (!HasCreateFunction(name.c_str())) {
            SetError(NI_STREAM_NO_CREATE_FUNCTION, name + ": cannot find create function.");
            return false;
        }
        m_kClassNames.push_back(std::move(name));
    }
    if (m_iBytesLeft >= 0 && m_uiObjectCount > m_iBytesLeft / 2) {
        Fail("an object count the file cannot hold");
        return false;
    }
    m_kClassOfObject.resize(m_uiObjectCount);
    for (uint32_t i = 0; i < m_uiObjectCount; ++i) {
        if (!ReadRaw(b, 2))
            return false;
        const uint16_t index = static_cast<uint16_t>(b[0] | (b[1] << 8));
        // Checked once here; the later lookups in m_kClassNames, here and in LoadObjects, rely on
        // it.
        if (index >= classCount) {
            Fail("a class index outside the class table");
            return false;
        }
        m_kClassOfObject[i] = index;
    }
    m_kObjects.SetCapacity(m_uiObjectCount);
    m_kReaders.SetCapacity(m_uiObjectCount);
    // Creation follows the file's order, because LoadObjects pairs entry i of the reader table
    // with record i.
    for (uint32_t i = 0; i < m_uiObjectCount; ++i) {
        const std::string& name = m_kClassNames[m_kClassOfObject[i]];
        NiObject* object = CreateObjectByClassName(name.c_str());
        // Records carry no length, so one that cannot be read cannot be
        // skipped either.
        if (!object) {
            SetError(NI_STREAM_NO_CREATE_FUNCTION, name + ": cannot find create function.");
            return false;
        }
        RecordObject(object);
    }
    return true;
}

bool NiStream::ReadGroupTable()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return false;
    const uint32_t groupCount = LoadLE32(b);
    if (m_iBytesLeft >= 0 && groupCount > m_iBytesLeft / 4) {
        Fail("a group count the file cannot hold");
        return false;
    }
    std::vector<uint32_t> sizes(groupCount);
    // 64 bits wide, since two sizes of 0x80000000 would add up to 0 in 32 bits and pass the check
    // below.
    uint64_t total = 0;
    for (uint32_t i = 0; i < groupCount; ++i) {
        if (!ReadRaw(b, 4))
            return false;
        sizes[i] = LoadLE32(b);
        total += sizes[i];
    }
    // A group holds array data that the records after it carry.
    if (m_iBytesLeft >= 0 && total > static_cast<uint64_t>(m_iBytesLeft)) {
        Fail("memory groups larger than the file");
        return false;
    }
    // Groups are made only after the whole table has passed. They follow the empty entry
    // LoadObjects put in first, so the file's first group gets index 1 and 0 stays "none".
    for (uint32_t size : sizes)
        m_kGroups.push_back(std::make_unique<NiMemoryGroup>(size));
    if (m_pkObserver)
        m_pkObserver->OnGroups(sizes);
    return true;
}

// One record of a file without a class table: the class name, then the fields. Objects come into
// being one by one, so a link may name a record not yet read and has to wait for the linking pass.
bool NiStream::ReadOneObjectOldFormat()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return false;
    const int32_t length = static_cast<int32_t>(LoadLE32(b));
    if (length < 1 || length > static_cast<int32_t>(NI_MAX_CLASS_NAME)) {
        Fail("a class name of a bad length");
        return false;
    }
    std::string name(static_cast<size_t>(length), '\0');
    if (!ReadRaw(name.data(), static_cast<uint32_t>(length)))
        return false;
    NiObject* object = CreateObjectByClassName(name.c_str());
    if (!object) {
        SetError(NI_STREAM_NO_CREATE_FUNCTION, name + ": cannot find create function.");
        return false;
    }
    RecordObject(object);
    if (m_pkObserver)
        m_pkObserver->OnObject(m_uiLoadCursor, name.c_str());
    m_pcReadingClassName = name.c_str();
    object->LoadFromStream(*this);
    // Must be cleared before returning, as it points into the local `name`.
    m_pcReadingClassName = nullptr;
    return !m_bFailed;
}

bool NiStream::ReadTopObjects()
{
    uint8_t b[4];
    if (!ReadRaw(b, 4))
        return false;
    const uint32_t count = LoadLE32(b);
    if (m_iBytesLeft >= 0 && count > m_iBytesLeft / 4) {
        Fail("a top-level count the file cannot hold");
        return false;
    }
    // All indices are read before any is resolved, so the observer gets the full list even if one
    // of them then fails the load.
    std::vector<int32_t> links(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadRaw(b, 4))
            return false;
        links[i] = static_cast<int32_t>(LoadLE32(b));
    }
    if (m_pkObserver)
        m_pkObserver->OnTopObjects(links);
    OwnedLockGuard lock(GetStreamLock());
    m_kTopObjects.SetCapacity(count);
    for (uint32_t i = 0; i < count; ++i) {
        NiObject* object = ObjectForLink(links[i], nullptr);
        // Null alone does not prove a failure, so the flag decides. The list may be partly filled
        // at this point; LoadObjects releases it.
        if (m_bFailed)
            return false;
        m_kTopObjects.PutAt(i, object);
    }
    return true;
}

// Runs the passes in a fixed order: every record is read before the first is linked, and every one
// is linked before the first fix-up. The first failure clears `ok`, which stops the current loop
// and skips the later passes, and the clean-up at the end runs in either case.
bool NiStream::LoadObjects()
{
    m_bLoading = true;
    m_bFailed = false;
    m_kGroups.clear();
    m_kGroups.emplace_back();
    m_kClassNames.clear();
    m_kClassOfObject.clear();
    m_kStoredTextures.clear();
    m_uiObjectCount = 0;
    // A rejected header returns before the top-level list is released, so the list from before
    // this call stays.
    if (!LoadHeader()) {
        EmptyTablesAfterLoad();
        return false;
    }
    m_uiLoadCursor = m_uiLinkCursor = m_uiFixUpCursor = 0;
    {
        OwnedLockGuard lock(GetStreamLock());
        m_kTopObjects.ReleaseAll();
    }

    const bool classTable = m_uiFileVersion >= NI_VERSION_CLASS_TABLE;
    bool ok = true;
    if (classTable) {
        ok = ReadClassTableAndCreate();
    } else if (m_iBytesLeft >= 0 && m_uiObjectCount > m_iBytesLeft / 5) {
        // Each old record starts with its class name.
        Fail("an object count the file cannot hold");
        ok = false;
    } else {
        m_kObjects.SetCapacity(m_uiObjectCount);
        m_kReaders.SetCapacity(m_uiObjectCount);
    }
    if (ok && m_uiFileVersion >= NI_VERSION_GROUPS)
        ok = ReadGroupTable();

    for (m_uiLoadCursor = 0; ok && m_uiLoadCursor < m_uiObjectCount; ++m_uiLoadCursor) {
        if (classTable) {
            if (m_pkObserver)
                m_pkObserver->OnObject(m_uiLoadCursor, m_kClassNames[m_kClassOfObject[m_uiLoadCursor]].c_str());
            m_pcReadingClassName = m_kClassNames[m_kClassOfObject[m_uiLoadCursor]].c_str();
            m_kReaders.GetAt(m_uiLoadCursor)->LoadFromStream(*this);
            m_pcReadingClassName = nullptr;
            ok = !m_bFailed;
        } else {
            ok = ReadOneObjectOldFormat();
        }
    }
    ok = ok && ReadTopObjects();

    // Must follow the order in which the records were read, because ResolveNextLink hands back the
    // kept indices one after another. A skipped or reordered record would take the links of
    // another.
    for (m_uiLinkCursor = 0; ok && m_uiLinkCursor < m_uiObjectCount; ++m_uiLinkCursor) {
        m_kReaders.GetAt(m_uiLinkCursor)->LinkAfterLoad(*this);
        ok = !m_bFailed;
    }
    for (m_uiFixUpCursor = 0; ok && m_uiFixUpCursor < m_uiObjectCount; ++m_uiFixUpCursor) {
        m_kReaders.GetAt(m_uiFixUpCursor)->AfterLinkFixUps(*this);
        ok = !m_bFailed;
    }

    if (ok) {
        // Callbacks run only after all fix-ups, so they see finished objects. An entry of the
        // top-level list may be null and is passed over.
        for (uint32_t i = 0; i < m_kTopObjects.GetSize(); ++i) {
            if (NiObject* top = m_kTopObjects.GetAt(i))
                RunPostLoadCallbacks(*this, top);
        }
        // Needs m_kObjects, so it has to run before EmptyTablesAfterLoad.
        if (m_uiFileVersion <= kLastUnmarkedVersion)
            MarkOldSceneTrees();
    } else {
        OwnedLockGuard lock(GetStreamLock());
        m_kTopObjects.ReleaseAll();
        // What this load put in the palette goes with it.
        if (m_spTexturePalette) {
            for (const auto& [name, texture] : m_kStoredTextures)
                m_spTexturePalette->RemoveTexture(name.c_str(), texture);
        }
        // Keeps entry 0, the "none" group. After a successful load the groups stay with the stream
        // until the next LoadObjects.
        m_kGroups.resize(1);
    }
    EmptyTablesAfterLoad();
    return ok;
}

// Drops what only the passes need, after success and failure alike. The top-level list, the
// groups, the error and m_bFailed are left alone, so a caller can still ask for them after the
// load.
void NiStream::EmptyTablesAfterLoad()
{
    {
        OwnedLockGuard lock(GetStreamLock());
        m_kObjects.ReleaseAll();
        m_kReaders.ReleaseAll();
        m_kRetiredReaders.clear();
        m_kObjects.SetCapacity(0);
        m_kReaders.SetCapacity(0);
    }
    m_kReplacedReaders.clear();
    m_kLinkIndices.RemoveAll();
    m_kLinkIndices.SetCapacity(0);
    m_uiLinkIndexCursor = 0;
    m_kLinkCounts.RemoveAll();
    m_kLinkCounts.SetCapacity(0);
    m_uiLinkCountCursor = 0;
    m_kStoredTextures.clear();
    m_bLoading = false;
}

void NiStream::MarkOldSceneTrees()
{
    // Goes through all objects and not just the top-level ones, so a tree that is reached only
    // through some other object is marked too. Parents are known only after linking; an object
    // without one is the root, which gives one call per tree.
    for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) {
        NiAVObject* object = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, m_kObjects.GetAt(i)));
        if (object && !object->GetParent())
            NiAVObject::MarkOldFileTree(object);
    }
}
