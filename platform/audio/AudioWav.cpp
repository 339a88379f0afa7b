// WAV headers and PCM WAV images; other sound data decodes through the real
// audio library when the program links it (AudioLibrary.cpp).
#include "platform/audio/AudioWav.h"

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// Handles WAV numbers byte by byte in little-endian order, so neither the alignment of the image
// nor the machine's byte order matters. ReadWavInfo walks the chunks and clips the data length to
// the bytes present, and PcmFromWav relies on those checked values to convert samples. WavImage
// goes the other way, from samples to a 44-byte header and data. Both image readers write their
// result only on success.
uint32_t U32At(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool ReadWavInfo(const uint8_t* data, size_t size, WavInfo* info)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    WavInfo w;
    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // Stops once both chunks are found, so a fact chunk behind them is not read.
    while (pos + 8 <= size && !(haveFmt && haveData)) {
        const uint8_t* chunk = data + pos;
        uint32_t length = U32At(chunk + 4);
        // Cannot wrap, because the loop condition guarantees the eight header bytes.
        size_t left = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end 16 bytes into the chunk body.
            if (length < 16 || length > left)
                return false;
            w.format = U16At(chunk + 8);
            w.channels = U16At(chunk + 10);
            w.rate = U32At(chunk + 12);
            w.blockAlign = U16At(chunk + 20);
            w.bits = U16At(chunk + 22);
            haveFmt = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0) {
            if (length >= 4 && length <= left)
                w.frames = U32At(chunk + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            w.dataOffset = pos + 8;
            // Writers that stream often leave the length too large: take what is there.
            w.dataLength = static_cast<uint32_t>(std::min<size_t>(length, left));
            haveData = true;
        }
        if (length > left)
            break;
        // Chunks start on even offsets, so an odd length has a pad byte: length 5 advances 14.
        pos += 8 + length + (length & 1);
    }
    if (!haveFmt || !haveData || w.channels <= 0 || w.rate == 0)
        return false;
    if (w.format == 1) {
        if (w.bits != 8 && w.bits != 16)
            return false;
        // Replaces any fact count: 1000 bytes of 16-bit stereo, at 4 bytes a frame, make 250. The
        // checks above keep the divisor from being zero.
        w.frames = w.dataLength / static_cast<uint32_t>(w.channels * w.bits / 8);
    }
    *info = w;
    return true;
}

bool LooksLikeMpeg(const uint8_t* data, size_t size)
{
    if (!data || size < 3)
        return false;
    if (std::memcmp(data, "ID3", 3) == 0)
        return true;
    // A frame sync is eleven set bits, so FF FB passes while FF 1B does not.
    return data[0] == 0xFF && (data[1] & 0xE0) == 0xE0;
}

bool PcmFromWav(const uint8_t* data, size_t size, Pcm* out)
{
    WavInfo w;
    if (!ReadWavInfo(data, size, &w) || w.format != 1)
        return false;
    Pcm pcm;
    pcm.channels = w.channels;
    pcm.rate = static_cast<int>(w.rate);
    const uint8_t* p = data + w.dataOffset;
    size_t count = w.dataLength / (w.bits / 8);
    // Drops a trailing partial frame: 7 stereo samples become 6.
    count -= count % static_cast<size_t>(w.channels);
    pcm.samples.resize(count);
    // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < count; ++i)
        pcm.samples[i] = w.bits == 8 ? static_cast<int16_t>((p[i] - 128) * 256)
                                     : static_cast<int16_t>(U16At(p + 2 * i));
    *out = std::move(pcm);
    return true;
}

std::vector<uint8_t> WavImage(const Pcm& pcm)
{
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF length leaves out its own tag and length field, hence 36 and not 44.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(pcm.channels));
    PutU32(out, static_cast<uint32_t>(pcm.rate));
    PutU32(out, static_cast<uint32_t>(pcm.rate * pcm.channels * 2));
    PutU16(out, static_cast<uint16_t>(pcm.channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : pcm.samples)
        PutU16(out, static_cast<uint16_t>(s));
    return out;
}

Pcm Mono(const Pcm& pcm)
{
    if (pcm.channels <= 1)
        return pcm;
    Pcm mono;
    mono.rate = pcm.rate;
    mono.channels = 1;
    size_t frames = pcm.Frames();
    mono.samples.resize(frames);
    for (size_t f = 0; f < frames; ++f) {
        // Summed as int because two samples of 30000 already exceed 16 bits; the average fits
        // again, rounded toward zero.
        int sum = 0;
        for (int c = 0; c < pcm.channels; ++c)
            sum += pcm.samples[f * pcm.channels + c];
        mono.samples[f] = static_cast<int16_t>(sum / pcm.channels);
    }
    return mono;
}

}  // namespace platform::audio
