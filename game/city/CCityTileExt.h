// A tile definition: the ".act" file of one kind of tile, its four variants
// and the models they name, gathered in "Objects\<name>.nif" beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CCityTileData.h"
#include "ObjectCatalogFile.h"
#include "ZQSerialize.h"
#include "ZQString.h"

class ZQFileStream;

// The file's tag (its terminator is written too).
inline constexpr char kTileFileTag[] = "VLTR TileData";
// The most characters read while looking for the tag's terminator.
inline constexpr int kTileTagMaxChars = 100;
inline constexpr int kTileVariants = 4;

// Results of LoadFile and LoadObjects.
enum TileLoadResult : int {
    TILE_LOAD_OK = 0,
    TILE_LOAD_CANNOT_OPEN = 1,
    TILE_LOAD_REFUSED = 2,
    TILE_LOAD_MODEL_MISSING = 3,
};
// LoadObjects' argument for all four variants.
inline constexpr int kAllTileVariants = 4;

// Version ladder: 1 name, text and the four variants (no record of its own
// around it: a file starts with the tag).
class CCityTileExt : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CCityTileExt)
public:
    CCityTileExt();
    ~CCityTileExt() override;
    CCityTileExt(const CCityTileExt&) = delete;
    CCityTileExt& operator=(const CCityTileExt&) = delete;

    // Reads the data path (through the path resolver) and, with
    // loadObjects, the models of variant `which` (0..3, or 4 for all).
    // Answers a TileLoadResult; any failure leaves four empty tiles.
    int LoadFile(const std::string& path, bool loadObjects, int which);
    // Reads a whole definition from the stream: 0, or 2 with four empty
    // tiles and the name and text as they were.
    int Read(ZQFileStream& stream);
    // The file's bytes; false when the archive failed.
    bool Write(ZQFileStream& stream);

    // Name (when it differs), folder and object folder from the path.
    void SetPaths(const std::string& path);
    // Loads the models of the selected variants with the tile's bundle
    // registered; answers 0, or 3 when a selected variant lacks a model.
    // The load folder and the bundle list are as they were afterwards.
    int LoadObjects(int which);
    // Deletes the tiles; with createTiles, four new empty ones.
    void Reset(bool createTiles);
    // Frees every cell's byte grid; the footprints stay for placing tiles.
    void FreeCellGrids();

    const std::string& GetName() const { return m_kName; }
    CCityTileData* GetTile(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_kTiles.size()) ? m_kTiles[static_cast<size_t>(index)]
                                                                        : nullptr;
    }
    bool IsLoaded() const { return m_bLoaded; }
    const std::string& GetFolder() const { return m_sFolder; }
    const std::string& GetObjectFolder() const { return m_sObjectFolder; }
    // The bundle path the last LoadObjects gave the bundle.
    const std::string& GetBundlePath() const { return m_sBundlePath; }

    std::string m_kName;
    ZqString m_kText;

private:
    bool m_bLoaded = false;
    std::vector<CCityTileData*> m_kTiles;  // owned; four after construction
    // Opened afresh by each LoadObjects (an opened catalog keeps its
    // entries); on the bundle list only while the models load.
    std::unique_ptr<ObjectCatalogFile> m_kBundle;
    std::string m_sBundlePath;
    std::string m_sFolder;
    std::string m_sObjectFolder;
    std::string m_kSavedLoadFolder;
};
