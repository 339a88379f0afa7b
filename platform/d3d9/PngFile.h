// Screenshots as PNG: 8-bit RGBA images, rows top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9 {

struct RgbaImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, R G B A
};

// Written to a temporary file and renamed over the target; false (and the
// old file kept) on any failure, with `why` in a user's words ("no room
// left on the disk", "permission denied", "not a regular file").
bool WritePng(const std::string& path, const RgbaImage& image, std::string* why = nullptr);
// Makes the writes of every later WritePng fail with the system error
// `errorNumber` (ENOSPC, ...), as a full disk does; 0 restores them.
void SetPngWriteFailureForTests(int errorNumber);
// False for a missing, damaged or oversized file.
bool ReadPng(const std::string& path, RgbaImage* image);

// The pixels of a lockable surface in X8R8G8B8, A8R8G8B8 or R5G6B5.
bool SurfaceToRgba(IDirect3DSurface9* surface, RgbaImage* image);

}  // namespace platform::d3d9
