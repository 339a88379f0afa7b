// Turns a chosen image file into the preview bitmap of a portrait, icon or
// picture, checking its size (LoadIconBitmap.cpp). What goes wrong is told
// to the author in message boxes captioned "Icon Selection".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcGdi.h"

// A preview and the pixel rows under it (top row first, 32 bits a pixel),
// kept together: both empty, or the bitmap made over the rows.
struct IconPicture {
    std::unique_ptr<CBitmap> bitmap;
    std::vector<uint8_t> pixels;

    void Clear()
    {
        bitmap.reset();
        pixels.clear();
        pixels.shrink_to_fit();
    }
    bool Empty() const { return !bitmap; }
};

// Empties the picture first, whatever follows. An empty path stops there
// silently. A file that cannot be read, or is not `size` x `size` pixels,
// is told and leaves the picture empty; with `smallerToo`, a square file of
// 16 pixels or more up to that size is taken as it is. With `alpha`, pixels
// whose alpha is 0 turn white; a file without alpha is told and shown as it
// is. With a `folder`, a file lying outside it (its links followed) is
// refused as one that cannot be read.
void LoadIconBitmap(const std::string& path, IconPicture& picture, int32_t size, bool alpha,
                    bool smallerToo = false, const std::string& folder = {});
