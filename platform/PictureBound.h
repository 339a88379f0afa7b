// What one picture may cost. Every image reader refuses a picture over this
// bound from its header, before it allocates or reads the pixels, and notes
// why; whoever names the file in a report takes the note.
//
// The largest pictures the game ships are 1024 x 1024 (the map's and the
// front end's backgrounds), portraits are a few hundred pixels across and
// the toolkit never pads a picture past 4096 on a side. 4096 x 4096 pixels
// (64 MB at 32 bits) leaves sixteen times the largest; a long strip may
// reach 8192 across.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t kMaxPictureSide = 8192;
constexpr uint64_t kMaxPicturePixels = 16777216;  // 4096 x 4096

constexpr bool PictureSizeAllowed(uint64_t width, uint64_t height)
{
    return width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels;
}

// The reason a picture of that size is refused, as reports give it.
static_assert(kMaxPictureSide == 8192 && kMaxPicturePixels == 4096 * 4096, "the reason names the bound");
inline std::string PictureTooLargeText(uint64_t width, uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than a picture may have (at most 8192 on a side and 4096 x 4096 in all)";
}

// This thread's note of the last picture refused for its size.
inline std::string& PictureRefusalNote()
{
    static thread_local std::string note;
    return note;
}

// For a reader: notes the refusal and answers false.
inline bool RefusePictureSize(uint64_t width, uint64_t height)
{
    PictureRefusalNote() = PictureTooLargeText(width, height);
    return false;
}

// For a reporter, before the load whose failure it names.
inline void ClearPictureRefusal() { PictureRefusalNote().clear(); }

// The note (empty when no picture was refused for its size), cleared.
inline std::string TakePictureRefusal()
{
    std::string note;
    note.swap(PictureRefusalNote());
    return note;
}

}  // namespace platform
