// The real audio library's decoder over libsndfile (AudioSelect.cpp installs it).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform::audio {

// Any image libsndfile understands, as 16-bit sound; false with a reason.
bool DecodeWithSndfile(const uint8_t* data, size_t size, Pcm* out, std::string* reason);
// A file opened for streaming; null with libsndfile's reason.
std::unique_ptr<SoundReader> OpenWithSndfile(const std::filesystem::path& path, std::string* reason);

}  // namespace platform::audio
