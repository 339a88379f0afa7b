// Sound files as the audio layer reads them: file type, WAV header, ADPCM and
// compressed decoding, and handles made from the image. Nothing may be read
// outside the image and every block handed out must come back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioRecording.h"
#include "platform/audio/Mss.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    static platform::audio::RecordingBackend backend(platform::audio::RecordingBackend::Config{{"P"}, false, {}, 8, false});
    static platform::audio::ScopedBackend installed(&backend);
    // Taken before startup and compared after shutdown, so blocks the library allocates for itself
    // must be returned too.
    const size_t live = platform::audio::Ledger().liveBlocks;
    Check(AIL_quick_startup(1, 0, 0, 0, 0) == 1);
    HDIGDRIVER dig = nullptr;
    AIL_quick_handles(&dig, nullptr, nullptr);
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    Check(AIL_enumerate_3D_providers(&next, &provider, nullptr) == 1);
    Check(AIL_open_3D_provider(provider) == M3D_NOERR);

    // The block is exactly as long as the input, so a read past the data also leaves the block.
    void* image = AIL_mem_alloc_lock(static_cast<U32>(size));
    std::memcpy(image, data, size);
    const auto* begin = static_cast<const uint8_t*>(image);
    const S32 type = AIL_file_type(image, static_cast<U32>(size));
    AILSOUNDINFO info{};
    if (AIL_WAV_info(image, &info)) {
        const auto* at = static_cast<const uint8_t*>(info.data_ptr);
        // The sample data must lie wholly inside the image: in a 100-byte image, data starting at
        // offset 44 may be at most 56 bytes long.
        Check(at >= begin && at + info.data_len <= begin + size);
    }
    void* decoded = nullptr;
    U32 decodedSize = 0;
    if (type == AILFILETYPE_ADPCM_WAV && AIL_WAV_info(image, &info))
        AIL_decompress_ADPCM(&info, &decoded, &decodedSize);
    else if (type == AILFILETYPE_MPEG_L3_AUDIO)
        AIL_decompress_ASI(image, static_cast<U32>(size), "x.mp3", &decoded, &decodedSize, nullptr);
    // Without decoded output the raw image is played, so the sample code also meets data that no
    // decoder accepted.
    void* playable = decoded ? decoded : image;
    H3DSAMPLE sample = AIL_allocate_3D_sample_handle(provider);
    if (AIL_set_3D_sample_file(sample, playable)) {
        AIL_start_3D_sample(sample);
        AIL_3D_sample_offset(sample);
    }
    // Both samples are released before the blocks they were given are freed.
    AIL_release_3D_sample_handle(sample);
    HSAMPLE sample2D = AIL_allocate_file_sample(dig, image, 0);
    if (sample2D) {
        AIL_start_sample(sample2D);
        AIL_release_sample_handle(sample2D);
    }
    // Still null when nothing was decoded, so the free must accept null.
    AIL_mem_free_lock(decoded);
    AIL_mem_free_lock(image);
    AIL_shutdown();
    Check(platform::audio::Ledger().liveBlocks == live);
    return 0;
}
