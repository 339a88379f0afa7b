// Tile definitions: the ".act" file form, loading through the path
// resolver, and loading the models of chosen variants with the tile's
// bundle registered.
#include "CCityTileExt.h"

#include <cstring>

#include "CityTileSerial.h"
#include "EngineFiles.h"
#include "Object3DManager.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "platform/win32/Path.h"

// 1 the tag, name, text and four variant records.
ZQ_IMPLEMENT_SERIAL(CCityTileExt, ZQSerializeBase, 1)

namespace {

// Larger definition files are refused unread.
constexpr int64_t kMaxTileFileBytes = int64_t(256) << 20;

// Puts the load folder back and takes the bundle off the list on every
// way out of LoadObjects.
class BundleScope {
public:
    BundleScope(ObjectCatalogFile& bundle, const std::string& savedFolder)
        : m_kBundle(bundle), m_kSavedFolder(savedFolder)
    {
    }
    ~BundleScope()
    {
        if (m_bRegistered)
            UnregisterObjectCatalog(&m_kBundle);
        StoreLoadFolder(m_kSavedFolder.c_str());
    }
    BundleScope(const BundleScope&) = delete;
    BundleScope& operator=(const BundleScope&) = delete;

    void Register()
    {
        RegisterObjectCatalog(&m_kBundle);
        m_bRegistered = true;
    }

private:
    ObjectCatalogFile& m_kBundle;
    const std::string& m_kSavedFolder;
    bool m_bRegistered = false;
};

}  // namespace

CCityTileExt::CCityTileExt()
{
    Reset(true);
}

CCityTileExt::~CCityTileExt()
{
    Reset(false);
}

void CCityTileExt::Reset(bool createTiles)
{
    m_sObjectFolder.clear();
    for (CCityTileData* tile : m_kTiles)
        delete tile;
    m_kTiles.clear();
    m_bLoaded = false;
    if (createTiles)
        for (int i = 0; i < kTileVariants; ++i)
            m_kTiles.push_back(new CCityTileData);
}

bool CCityTileExt::Serialize(ZQArchive& ar)
{
    // The tag comes ahead of the base part and the version.
    char tag[kTileTagMaxChars] = {};
    if (ar.IsStoring()) {
        for (char c : std::string_view(kTileFileTag, sizeof(kTileFileTag)))
            SerializeChar(ar, &c, "tag");
    } else {
        for (int n = 0; n < kTileTagMaxChars; ++n) {
            if (!SerializeChar(ar, &tag[n], "tag") || tag[n] == '\0')
                break;
        }
        if (!ar.IsOk())
            return false;
        if (std::strncmp(tag, kTileFileTag, kTileTagMaxChars) != 0) {
            ar.SetError("not a tile definition (wrong tag)");
            return false;
        }
    }
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_kName, "m_kName");
    SerializeCityText(ar, m_kText, "uLen");
    if (!ar.IsOk())
        return false;

    if (ar.IsStoring()) {
        for (CCityTileData* tile : m_kTiles)
            ar.WriteObjectPointer(tile, "m_kTiles[i]");
        ZQ_SERIALIZE_END(ar);
        return ar.IsOk();
    }

    // Each slot must be a new record of the tile data class itself: a null,
    // a reference to a record read before (which two slots would then both
    // delete), a forward reference or another class refuses the file.
    m_kTiles.resize(kTileVariants, nullptr);
    bool readHere[kTileVariants] = {};
    bool ok = true;
    for (int i = 0; i < kTileVariants && ok; ++i) {
        delete m_kTiles[static_cast<size_t>(i)];
        m_kTiles[static_cast<size_t>(i)] = nullptr;
        if (CCityTileData* tile = ReadNewCityRecord<CCityTileData>(ar, "m_kTiles[i]", true)) {
            m_kTiles[static_cast<size_t>(i)] = tile;
            readHere[i] = true;
        }
        ok = ar.IsOk();
    }
    if (!ok) {
        // The records read stay with the archive's load map, whose reader
        // frees what it made; the slots let go of them.
        for (int i = 0; i < kTileVariants; ++i)
            if (readHere[i])
                m_kTiles[static_cast<size_t>(i)] = nullptr;
        return false;
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

int CCityTileExt::Read(ZQFileStream& stream)
{
    const std::string oldName = m_kName;
    const ZqString oldText = m_kText;
    if (ReadCityObject(stream, *this))
        return TILE_LOAD_OK;
    m_kName = oldName;
    m_kText = oldText;
    Reset(true);
    return TILE_LOAD_REFUSED;
}

bool CCityTileExt::Write(ZQFileStream& stream)
{
    return WriteCityObject(stream, *this);
}

int CCityTileExt::LoadFile(const std::string& path, bool loadObjects, int which)
{
    m_bLoaded = true;
    int result = TILE_LOAD_CANNOT_OPEN;
    const auto file = ResolveEngineFile(path.c_str(), 0);
    ZQWholeFileStream stream;
    if (file && stream.OpenWhole(file->string(), kMaxTileFileBytes)) {
        result = Read(stream);
        stream.Close();
    }
    if (result == TILE_LOAD_OK) {
        m_bLoaded = true;
        SetPaths(path);
        if (loadObjects)
            result = LoadObjects(which);
    }
    if (result != TILE_LOAD_OK)
        Reset(true);
    return result;
}

void CCityTileExt::SetPaths(const std::string& path)
{
    std::string drive;
    std::string folder;
    std::string name;
    platform::SplitPath(path, &drive, &folder, &name, nullptr);
    m_sFolder = folder;
    if (name != m_kName)
        m_kName = name;
    m_sObjectFolder = drive + folder + "Objects\\";
}

int CCityTileExt::LoadObjects(int which)
{
    if (!m_bLoaded)
        return TILE_LOAD_OK;
    m_kSavedLoadFolder = ::GetObjectFolder();
    m_kBundle = std::make_unique<ObjectCatalogFile>();
    BundleScope scope(*m_kBundle, m_kSavedLoadFolder);
    StoreLoadFolder(m_sObjectFolder.c_str());
    m_sBundlePath = m_sObjectFolder + m_kName + ".nif";
    if (m_kBundle->Open(m_sBundlePath.c_str()))
        scope.Register();
    int result = TILE_LOAD_OK;
    for (int i = 0; i < kTileVariants; ++i) {
        if (which != kAllTileVariants && which != i)
            continue;
        CCityTileData* tile = GetTile(i);
        if (!tile) {
            result = TILE_LOAD_MODEL_MISSING;
            continue;
        }
        if (tile->GetModelLoadState() != MODELS_ALL_HELD)
            tile->LoadModels();
        if (tile->GetModelLoadState() != MODELS_ALL_HELD)
            result = TILE_LOAD_MODEL_MISSING;
    }
    return result;
}

void CCityTileExt::FreeCellGrids()
{
    for (CCityTileData* tile : m_kTiles)
        if (tile)
            tile->FreeCellGrids();
}
