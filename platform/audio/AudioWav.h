// Sound file images in memory: the WAV header reader, decoding an image to
// 16-bit sound, and writing a PCM WAV image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

struct WavInfo {
    int format = 0;  // WAVE_FORMAT_PCM, WAVE_FORMAT_IMA_ADPCM, ...
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    uint32_t blockAlign = 0;
    size_t dataOffset = 0;
    uint32_t dataLength = 0;  // clipped to the bytes present
    uint32_t frames = 0;      // from the fact chunk for compressed data
};

// Reads the RIFF/WAVE header of `size` bytes; false for anything else or a
// header that points past the end.
bool ReadWavInfo(const uint8_t* data, size_t size, WavInfo* info);
// Whether the bytes start like an MPEG audio file (ID3 tag or frame sync).
bool LooksLikeMpeg(const uint8_t* data, size_t size);
// Decodes through the real audio library's decoder (libsndfile); false with
// a reason when it cannot, or when the program links no decoder
// (AudioLibrary.cpp).
bool DecodeImage(const uint8_t* data, size_t size, Pcm* out, std::string* reason);
// Converts the data of an 8- or 16-bit PCM WAV image.
bool PcmFromWav(const uint8_t* data, size_t size, Pcm* out);
// A PCM WAV image of 16-bit sound.
std::vector<uint8_t> WavImage(const Pcm& pcm);
// The sound mixed down to one channel.
Pcm Mono(const Pcm& pcm);

}  // namespace platform::audio
