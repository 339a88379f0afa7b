// Sound decoding through libsndfile: whole images from memory, and files
// read piece by piece for streams.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioSndfile.h"
#include "platform/crt/RegularFile.h"

namespace platform::audio {

namespace {

struct MemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    sf_count_t to = base + offset;
    if (to < 0 || to > f->size)
        return -1;
    f->pos = to;
    return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, count);
    std::memcpy(ptr, f->data + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Longest sound decoded from one image: an hour of 8-channel sound at 192 kHz
// is far past anything the game plays; the cap keeps a lying header harmless.
constexpr sf_count_t kMaxDecodedSamples = sf_count_t(1) << 28;

class SndfileReader : public SoundReader {
public:
    SndfileReader(SNDFILE* file, const SF_INFO& info) : m_file(file)
    {
        channels = info.channels;
        rate = info.samplerate;
        frames = info.frames;
    }
    ~SndfileReader() override { sf_close(m_file); }
    int64_t Read(int16_t* out, int64_t count) override { return sf_readf_short(m_file, out, count); }
    bool Seek(int64_t frame) override { return sf_seek(m_file, frame, SEEK_SET) >= 0; }

private:
    SNDFILE* m_file;
};

}  // namespace

bool DecodeWithSndfile(const uint8_t* data, size_t size, Pcm* out, std::string* reason)
{
    MemoryFile file{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        if (reason)
            *reason = sf_strerror(nullptr);
        return false;
    }
    Pcm pcm;
    pcm.channels = info.channels;
    pcm.rate = info.samplerate;
    bool ok = info.channels > 0 && info.channels <= 8 && info.samplerate > 0;
    // Read in pieces rather than trusting the frame count in the header.
    std::vector<int16_t> piece(4096 * static_cast<size_t>(std::max(info.channels, 1)));
    while (ok) {
        sf_count_t got = sf_readf_short(sf, piece.data(), 4096);
        if (got <= 0)
            break;
        pcm.samples.insert(pcm.samples.end(), piece.begin(), piece.begin() + got * info.channels);
        if (static_cast<sf_count_t>(pcm.samples.size()) > kMaxDecodedSamples)
            ok = false;
    }
    sf_close(sf);
    if (!ok || pcm.samples.empty()) {
        if (reason)
            *reason = ok ? "no sound in the file" : "unsupported or oversized sound";
        return false;
    }
    *out = std::move(pcm);
    return true;
}

std::unique_ptr<SoundReader> OpenWithSndfile(const std::filesystem::path& path, std::string* reason)
{
    // Opened by the one reader, so that a pipe or a device is refused
    // before the library waits on it; the stream is read a piece at a time.
    std::string why;
    const int fd = OpenRegularFile(path.c_str(), &why);
    if (fd < 0) {
        if (reason)
            *reason = path.string() + " " + why;
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file)
        ::close(fd);
    if (!file || info.channels <= 0 || info.channels > 8 || info.samplerate <= 0) {
        if (reason)
            *reason = sf_strerror(file);
        if (file)
            sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndfileReader>(file, info);
}

}  // namespace platform::audio
