// Loads one UI texture: TGA, BMP and TIFF files are decoded here into an
// image, padded and handed to the engine; NIF pixel data and every other
// file go through the engine's own readers. Built on the stack for one load.
#pragma once

#include <memory>
#include <string>

#include "NiPointer.h"
#include "NiTexture.h"

class CatalogArchive;
class FileHandle;
class UiImage;

class TextureLoader {
public:
    // Only named in the failure message; the loader owns none of these.
    void SetCurrentSource(const char* source) { m_currentSource = source; }
    void SetFolder(const std::string& folder) { m_folder = folder; }
    void SetCatalog(CatalogArchive* catalog) { m_catalog = catalog; }

    // Null, with the red line, when the file is missing or nothing decodes it.
    NiPointer<NiTexture> LoadTexture(const char* name, bool absolute, bool mipmap);

    // The file under the folder (unless absolute), else the catalog entry.
    std::unique_ptr<FileHandle> Open(const char* name, bool absolute);
    NiPointer<NiTexture> DecodeToTexture(FileHandle& file, bool mipmap);
    NiPointer<NiTexture> LoadThroughEngine(FileHandle& file, const char* name, bool isNif);

private:
    void LogFailure(const char* name) const;

    const char* m_currentSource = nullptr;
    std::string m_folder;
    std::string m_openedPath;
    CatalogArchive* m_catalog = nullptr;
};

// Red and blue exchanged, converted when a target format (not 0) differs,
// padded to power-of-two sides, then a texture over a copy of the pixels;
// null for an image without format.
NiPointer<NiTexture> CreateTextureFromImage(UiImage& image, bool mipmap, bool centre, int32_t targetFormat);
