// Every image reader on arbitrary bytes; an image a reader accepts is then
// converted to RGBA32 with a mipmap chain. Nothing may be read or written
// outside the data or the pixel blocks.
#include <cstdint>
#include <cstdlib>

#include "BinaryStream.h"
#include "ImageConverter.h"
#include "ImageFileReaders.h"
#include "platform/PictureBound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static TGAReader s_kTga;
    static SGIReader s_kSgi;
    static DDSReader s_kDds;
    static BMPReader s_kBmp;
    static ImageConverter s_kConverter;
    ImageFileReader* readers[] = {&s_kTga, &s_kSgi, &s_kDds, &s_kBmp};
    for (ImageFileReader* reader : readers) {
        MemoryOutputStream stream(data, static_cast<uint32_t>(size));
        NiPointer<NiPixelData> pixels = reader->ReadFile(stream, nullptr);
        if (!pixels)
            continue;
        if (pixels->GetWidth(0) == 0 || pixels->GetHeight(0) == 0 ||
            !platform::PictureSizeAllowed(pixels->GetWidth(0), pixels->GetHeight(0)))
            std::abort();
        NiPointer<NiPixelData> rgba = s_kConverter.ConvertPixelData(*pixels, PixelFormat::RGBA32(), nullptr, true);
        if (rgba && rgba->GetWidth(0) != pixels->GetWidth(0))
            std::abort();
    }
    return 0;
}
