// Stand-ins for what the second toolkit issues plug into the managers: the
// texture loader and its in-memory image, the localisation table, and the
// hook through which style partitions are made. Each is replaced when its
// own part lands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiTexture.h"

// An image in memory: kind 1 to 5 (16-bit with red in bits 10-14, 11-15 or
// 8-11; 24-bit and 32-bit with red in byte 2).
class RawImage {
public:
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t kind = 0;
    std::vector<uint8_t> pixels;

    // Bytes per pixel of the kind; 0 for an unknown kind.
    uint32_t BytesPerPixel() const;
    // To the new size: the picture stays at the top left, added pixels are
    // zero, pixels outside are cut.
    void Resize(uint32_t newWidth, uint32_t newHeight);
};

// Loads textures as engine source textures by file name.
class TextureFileLoader {
public:
    void SetFolder(const std::string& folder) { m_folder = folder; }
    const std::string& GetFolder() const { return m_folder; }
    // Without the complete-path flag the folder goes in front of the name.
    // Null, with the loader's own red line, when the file is missing or
    // does not decode.
    NiPointer<NiTexture> Load(const char* name, bool completePath, bool second);

private:
    std::string m_folder;
};

// Style partitions are layouts; the layouts code makes and deletes them.
class gbuiGUIPartition;
struct gbuiPartitionHooks {
    // A new partition loaded from the path with the show flag set (empty
    // when the load failed); null when none can be made.
    gbuiGUIPartition* (*load)(const char* path) = nullptr;
    void (*destroy)(gbuiGUIPartition* partition) = nullptr;
};
void SetGbuiPartitionHooks(const gbuiPartitionHooks& hooks);
gbuiPartitionHooks GetGbuiPartitionHooks();
