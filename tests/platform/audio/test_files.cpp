// Sound files through the AIL_ layer: names resolve under the sound root
// only, types and WAV headers, decoding, damaged files and the memory ledger.
#include <gtest/gtest.h>

#include <cstring>

#include "FakeAudio.h"

namespace {

// Frees what it holds at the end of the scope.
struct Image {
    void* p;
    // Takes over the block it is given, which must come from the layer's own allocator. A null
    // from a failed read is also fine, because freeing null is not counted as a bad free.
    explicit Image(void* image) : p(image) {}
    ~Image() { AIL_mem_free_lock(p); }
};

// Lookup ignores case and takes either kind of slash, so the file written as Sounds/Crowd.wav is
// found as sounds\CROWD.WAV.
TEST(AudioFiles, NamesResolveUnderTheRootOnly)
{
    fakes::SoundFolder folder;
    folder.Tone("Sounds/Crowd.wav", 0.1);
    Image found(AIL_file_read("sounds\\CROWD.WAV", nullptr));
    EXPECT_NE(found.p, nullptr);
    // A plain WAV header takes 44 bytes, so a larger size means that samples follow it.
    EXPECT_GT(AIL_file_size("sounds/crowd.wav"), 44);
    // A path that climbs out, an absolute path, a drive letter, an absent file and an empty name
    // must all fail alike: null from the read, -1 for the size and an error text.
    for (const char* name : {"../outside.wav", "/etc/passwd", "C:\\x.wav", "missing.wav", ""}) {
        EXPECT_EQ(AIL_file_read(name, nullptr), nullptr) << name;
        EXPECT_EQ(AIL_file_size(name), -1) << name;
        EXPECT_NE(std::string(AIL_last_error()), "") << name;
    }
    EXPECT_EQ(AIL_file_read(nullptr, nullptr), nullptr);
}

TEST(AudioFiles, TypesInfoAndDecoding)
{
    fakes::SoundFolder folder;
    folder.Tone("pcm.wav", 0.5, 22050);
    folder.Tone("ima.wav", 0.5, 22050, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM);
    // The snapshot comes before the inner scope and is compared after it, when the Image
    // destructors have run. A block still held at that brace would show up as a leak.
    platform::audio::LedgerState before = platform::audio::Ledger();
    {
        Image pcm(AIL_file_read("pcm.wav", nullptr));
        Image ima(AIL_file_read("ima.wav", nullptr));
        ASSERT_NE(pcm.p, nullptr);
        ASSERT_NE(ima.p, nullptr);
        EXPECT_EQ(AIL_file_type(pcm.p, static_cast<U32>(AIL_file_size("pcm.wav"))), AILFILETYPE_PCM_WAV);
        EXPECT_EQ(AIL_file_type(ima.p, static_cast<U32>(AIL_file_size("ima.wav"))), AILFILETYPE_ADPCM_WAV);
        EXPECT_EQ(AIL_file_type("junk", 4), AILFILETYPE_UNKNOWN);
        // The ID3 tag that opens many MP3 files is enough to settle the type; no audio frame
        // follows it here.
        const unsigned char mpeg[] = {'I', 'D', '3', 4, 0};
        EXPECT_EQ(AIL_file_type(mpeg, sizeof mpeg), AILFILETYPE_MPEG_L3_AUDIO);

        AILSOUNDINFO info{};
        ASSERT_EQ(AIL_WAV_info(pcm.p, &info), 1);
        EXPECT_EQ(info.format, WAVE_FORMAT_PCM);
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.bits, 16);
        // Half a second at 22050 Hz is 0.5 x 22050 = 11025 samples.
        EXPECT_EQ(info.samples, 11025u);

        // This overwrites info with the ADPCM image's details. The decoder below is handed only
        // info, not the image, so ima must stay loaded until decoding is done.
        ASSERT_EQ(AIL_WAV_info(ima.p, &info), 1);
        EXPECT_EQ(info.format, WAVE_FORMAT_IMA_ADPCM);
        void* out = nullptr;
        U32 outSize = 0;
        ASSERT_EQ(AIL_decompress_ADPCM(&info, &out, &outSize), 1);
        // The decoded WAV is a block of the layer and the caller's to free. Without this owner the
        // live block count at the end would be one too high.
        Image decoded(out);
        AILSOUNDINFO d{};
        ASSERT_EQ(AIL_WAV_info(decoded.p, &d), 1);
        EXPECT_EQ(d.format, WAVE_FORMAT_PCM);
        EXPECT_EQ(d.bits, 16);
        EXPECT_NEAR(double(d.samples), 11025.0, 600.0);  // whole ADPCM blocks
        EXPECT_EQ(AIL_file_type(decoded.p, outSize), AILFILETYPE_PCM_WAV);

        // Memory that is not the layer's tells nothing.
        std::vector<uint8_t> copy(static_cast<uint8_t*>(pcm.p), static_cast<uint8_t*>(pcm.p) + 100);
        // The copy starts with the same header bytes as the real image, so only its address can be
        // the reason for the refusal.
        EXPECT_EQ(AIL_WAV_info(copy.data(), &info), 0);
    }
    platform::audio::LedgerState after = platform::audio::Ledger();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.badFrees, before.badFrees);
}

TEST(AudioFiles, CompressedFileDecodes)
{
    fakes::SoundFolder folder;
    SF_INFO probe{};
    probe.samplerate = 22050;
    probe.channels = 1;
    probe.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // MP3 writing depends on how libsndfile was built, so the format is probed first and the test
    // skipped where no input file could be made.
    if (!sf_format_check(&probe))
        GTEST_SKIP() << "this libsndfile writes no MP3";
    ASSERT_TRUE(fakes::WriteSound(folder.Root() / "tune.mp3", fakes::Tone(1.0), 22050, 1, probe.format));
    Image mp3(AIL_file_read("tune.mp3", nullptr));
    ASSERT_NE(mp3.p, nullptr);
    U32 size = static_cast<U32>(AIL_file_size("tune.mp3"));
    EXPECT_EQ(AIL_file_type(mp3.p, size), AILFILETYPE_MPEG_L3_AUDIO);
    void* out = nullptr;
    U32 outSize = 0;
    ASSERT_EQ(AIL_decompress_ASI(mp3.p, size, "tune.mp3", &out, &outSize, nullptr), 1);
    Image decoded(out);
    AILSOUNDINFO d{};
    ASSERT_EQ(AIL_WAV_info(decoded.p, &d), 1);
    // Samples divided by rate gives seconds. MP3 works in whole frames and adds padding, so the
    // length is compared with a tenth of a second to spare.
    EXPECT_NEAR(double(d.samples) / d.rate, 1.0, 0.1);
}

// Headers that lie about their sizes are cut to the bytes present or refused.
TEST(AudioFiles, DamagedHeaders)
{
    fakes::SoundFolder folder;
    std::vector<int16_t> tone = fakes::Tone(0.1);
    // Writes a valid file and reads it back as raw bytes, so that each case below differs from a
    // working file in one place only.
    std::string good = [&] {
        fakes::WriteSound(folder.Root() / "good.wav", tone, 22050);
        FILE* f = std::fopen((folder.Root() / "good.wav").c_str(), "rb");
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
        return s;
    }();
    struct Case {
        const char* what;
        std::string bytes;
        bool readable;
    };
    std::string hugeData = good;
    // Offset 40 holds the data chunk's length in a 44-byte header. The little-endian bytes make
    // 0x7FFFFFFF, about 2 GB.
    std::memcpy(&hugeData[40], "\xff\xff\xff\x7f", 4);  // data length past the end
    std::string hugeFmt = good;
    // Offset 16 holds the length of the fmt chunk, which now claims to run far beyond the file.
    std::memcpy(&hugeFmt[16], "\xff\xff\xff\x7f", 4);
    std::string zeroChannels = good;
    // Offset 22 is the low byte of the channel count; the high byte is already zero for so small a
    // count.
    zeroChannels[22] = 0;
    // A file stays readable when its fmt chunk is whole and its data chunk has begun. 30 bytes end
    // inside the fmt fields, while 100 bytes leave 100 - 44 = 56 bytes of sound.
    std::vector<Case> cases = {
        {"truncated header", good.substr(0, 30), false},
        {"fmt past the end", hugeFmt, false},
        {"no channels", zeroChannels, false},
        {"data past the end", hugeData, true},
        {"cut short", good.substr(0, 100), true},
    };
    fakes::Audio audio;
    ASSERT_NE(audio.Start(), nullptr);
    HPROENUM e = HPROENUM_FIRST;
    HPROVIDER provider = 0;
    ASSERT_TRUE(AIL_enumerate_3D_providers(&e, &provider, nullptr));
    ASSERT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
    for (const Case& c : cases) {
        folder.Bytes("bad.wav", c.bytes);
        Image image(AIL_file_read("bad.wav", nullptr));
        ASSERT_NE(image.p, nullptr) << c.what;
        AILSOUNDINFO info{};
        EXPECT_EQ(AIL_WAV_info(image.p, &info), c.readable ? 1 : 0) << c.what;
        if (c.readable) {
            // The reported length must fit the bytes present, whatever the header claims: at most
            // 56 for the file cut at 100. Readable cases are longer than 44 bytes, so the unsigned
            // subtraction cannot wrap.
            EXPECT_LE(info.data_len, c.bytes.size() - 44) << c.what;
        }
        // Each case gets a new handle, released before the image is freed at the end of the loop
        // body, so no sample outlives its memory.
        H3DSAMPLE s = AIL_allocate_3D_sample_handle(provider);
        EXPECT_EQ(AIL_set_3D_sample_file(s, image.p), c.readable ? 1 : 0) << c.what;
        AIL_release_3D_sample_handle(s);
    }
}

TEST(AudioFiles, LedgerCountsEveryBlockOnce)
{
    platform::audio::LedgerState before = platform::audio::Ledger();
    void* a = AIL_mem_alloc_lock(10);
    void* b = AIL_mem_alloc_lock(20);
    EXPECT_EQ(platform::audio::Ledger().liveBlocks, before.liveBlocks + 2);
    AIL_mem_free_lock(a);
    AIL_mem_free_lock(a);  // twice: ignored and counted
    int local = 0;
    // The address of a local never came from the allocator, so this is the second bad free. The
    // null below is ignored without being counted, which is why the total rises by two and not
    // three.
    AIL_mem_free_lock(&local);
    AIL_mem_free_lock(nullptr);
    AIL_mem_free_lock(b);
    platform::audio::LedgerState after = platform::audio::Ledger();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_EQ(after.badFrees, before.badFrees + 2);
}

}  // namespace
