// Pixel data, palettes and error textures; source textures found, shared
// and streamed; the texturing property in old and current files; and the
// base image-file converter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "FakeRenderer.h"
#include "ImageFileConverter.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "NifTestSupport.h"
#include "TexturePalette.h"

namespace {

// Covers image and texture objects at two levels: in memory, where sizes, caches and lookups are
// checked directly, and through NiStream. For the stream tests a scene is written as text,
// BuildSceneText turns it into bytes, and LoadText loads them and returns the top objects in smart
// pointers, or an empty list when the load fails. Callers therefore assert the count before
// casting, and tests of broken input simply expect an empty list. Round-trip tests save, load and
// save again, comparing both the objects and the bytes. Error textures, the list of live textures
// and the data root are shared state, so tests restore or scope what they change.
std::vector<NiPointer<NiObject>> LoadText(NiStream& stream, const std::string& text)
{
    const std::vector<uint8_t> bytes = BuildSceneText(text);
    std::vector<NiPointer<NiObject>> tops;
    if (!LoadBytes(stream, bytes))
        return tops;
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
        tops.emplace_back(stream.GetTopObjectAt(i));
    return tops;
}

} // namespace

// --- Pixel data

TEST(PixelData, LevelTablesOfChainsAndFormats)
{
    // A level count of 0 asks for the whole chain. 256 halves eight times before it reaches 1,
    // which makes nine levels, and the 87381 pixels of all nine at 4 bytes each give 349524.
    NiPointer<NiPixelData> full = new NiPixelData(256, 256, PixelFormat::RGBA32(), 0);
    EXPECT_EQ(full->GetNumMipmapLevels(), 9u);
    EXPECT_EQ(full->GetWidth(8), 1u);
    EXPECT_EQ(full->GetHeight(8), 1u);
    EXPECT_EQ(full->GetTotalSizeInBytes(), 349524u);

    // A side that is not a power of two gets a single level even when the full chain is asked for,
    // and a side of zero gets no levels at all.
    EXPECT_EQ(NiPointer<NiPixelData>(new NiPixelData(100, 60, PixelFormat::RGB24(), 0))->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(NiPointer<NiPixelData>(new NiPixelData(0, 16, PixelFormat::RGB24(), 0))->GetNumMipmapLevels(), 0u);
    // The longer side decides: 256 needs nine levels although 64 alone would need seven.
    EXPECT_EQ(NiPixelData::FullChainLevels(256, 64), 9u);

    NiPointer<NiPixelData> dxt = new NiPixelData(8, 8, PixelFormat::DXT1Format(), 4);
    ASSERT_EQ(dxt->GetNumMipmapLevels(), 4u);
    // DXT1 stores 8 bytes for a block of 4 x 4 pixels. The 8 x 8 level has four blocks, or 32
    // bytes; the 4 x 4, 2 x 2 and 1 x 1 levels still take one whole block.
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(dxt->GetSizeInBytes(level), level == 0 ? 32u : 8u) << level;
    // Pixels inside a compressed block have no address of their own, so callers must expect null
    // here.
    EXPECT_EQ(dxt->PixelAddress(0, 0, 0), nullptr);

    // Two pixels share a byte: 16 x 16 = 256 pixels fit in 128 bytes.
    EXPECT_EQ(NiPointer<NiPixelData>(new NiPixelData(16, 16, PixelFormat::PAL4(), 1))->GetSizeInBytes(0), 128u);

    // A side of 32768 would make 16 levels: the chain stops at 15.
    NiPointer<NiPixelData> wide = new NiPixelData(32768, 1, PixelFormat::PAL8(), 0);
    EXPECT_EQ(wide->GetNumMipmapLevels(), NiPixelData::MAX_LEVELS);
    // Level 14 is 32768 shifted right by 14, which is 2, so this capped chain ends before reaching
    // 1 x 1.
    EXPECT_EQ(wide->GetWidth(14), 2u);
}

// The format is set first because the cache builds its textures in the current format, and that
// setting outlives a test. An id without the top bit, such as 5, gives null, and so does
// 0x80000007 even though it has the bit.
TEST(PixelData, ErrorTexturesAreCachedPerFormat)
{
    SetErrorTextureFormat(PixelFormat::RGBA32());
    NiPixelData* first = GetErrorTexture(nullptr, static_cast<int32_t>(0x80000002u));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetErrorTexture(nullptr, static_cast<int32_t>(0x80000002u)), first);
    EXPECT_EQ(GetErrorTexture(nullptr, 5), nullptr);
    EXPECT_EQ(GetErrorTexture(nullptr, static_cast<int32_t>(0x80000007u)), nullptr);
    // Green top-left, red top-right.
    const uint8_t* green = first->PixelAddress(0, 0, 0);
    const uint8_t* red = first->PixelAddress(7, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(green, green + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(red, red + 4), (std::vector<uint8_t>{255, 0, 0, 255}));

    // This reference keeps the first texture alive across the format change. Without it the new
    // texture could land at the same address and the pointer comparison below would prove nothing.
    NiPointer<NiPixelData> held = first;
    SetErrorTextureFormat(PixelFormat::RGB24());
    NiPixelData* again = GetErrorTexture(nullptr, static_cast<int32_t>(0x80000002u));
    EXPECT_NE(again, held.Get());
    EXPECT_EQ(again->GetPixelStride(), 3u);
    // The format and the cache are shared by the whole process, so both are put back for the tests
    // that follow.
    SetErrorTextureFormat(PixelFormat::RGBA32());
    ReleaseErrorTextures();
}

class PixelDataFiles : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so this lives exactly as long as one test
    // body and its streams.
    ScopedNifClasses m_kClasses;
};

// A 2 x 2 RGB24 image with one level; `tables` are the level table fields.
std::string PixelScene(const std::string& version, const std::string& descriptor2, const std::string& tables,
                       const std::string& pixels)
{
    // Files before 10.1.0.114 give each record a memory-group index.
    const bool grouped = version != "10.2.0.0";
    return "version " + version + "\nuserversion 0\n" + (grouped ? "groups\n" : "") + "object P NiPixelData\n" +
           (grouped ? "  u32 0\n" : "") + "  u32 0  u32 0xFF u32 0xFF00 u32 0xFF0000 u32 0  u32 24  u32 0x00020863 u32 " + descriptor2 +
           "  u32 0" + "\n  link -1\n" + tables + "\n  bytes " + pixels + "\ntop P\n";
}

TEST_F(PixelDataFiles, OldShiftFieldsMoveToTheirBytes)
{
    // Shifts 0, 2, 3 and 31 in four 5-bit fields.
    const uint32_t packed = 0u | (2u << 5) | (3u << 10) | (31u << 15);
    // The fields are the level count, the bytes per pixel, then width, height and offset for each
    // level, and last the total: 2 x 2 x 3 = 12.
    const std::string tables = "u32 1 u32 3  u32 2 u32 2 u32 0  u32 12";
    const std::string pixels = "000000000000000000000000";
    for (const char* version : {"10.1.0.102", "10.1.0.103"}) {
        SCOPED_TRACE(version);
        NiStream in;
        auto tops = LoadText(in, PixelScene(version, std::to_string(packed), tables, pixels));
        ASSERT_EQ(tops.size(), 1u);
        const PixelFormat& f = static_cast<NiPixelData*>(tops[0].Get())->GetPixelFormat();
        if (std::string(version) == "10.1.0.102")
            EXPECT_EQ(f.m_descriptor2, 0u | (2u << 8) | (3u << 16) | (31u << 24));
        else
            EXPECT_EQ(f.m_descriptor2, packed);
    }
}

// Level tables that do not match the format and level 0, a total past the
// file, and too many levels all fail the load before anything is sized
// from them.
TEST_F(PixelDataFiles, LevelTablesMustMatchTheFormat)
{
    const std::string pixels = "000000000000000000000000";
    // Each row breaks one rule and keeps the rest as consistent as it can, so that the rule named
    // is the one that fails. The stride row has a total of 16 and 16 bytes to match, and disagrees
    // only with RGB24's 3 bytes. The side row has 16385 x 1 x 3 = 49155, a correct total for a
    // side past the limit. The last row's 2048 x 2048 x 3 = 12582912 is also correct, but just 12
    // bytes follow.
    const struct {
        const char* name;
        std::string tables;
        std::string bytes;
    } rows[] = {
        {"width of level 1 wrong", "u32 2 u32 3  u32 2 u32 2 u32 0  u32 2 u32 1 u32 12  u32 15", pixels + "000000"},
        {"offset wrong", "u32 1 u32 3  u32 2 u32 2 u32 4  u32 12", pixels},
        {"total wrong", "u32 1 u32 3  u32 2 u32 2 u32 0  u32 13", pixels + "00"},
        {"stride wrong", "u32 1 u32 4  u32 2 u32 2 u32 0  u32 16", pixels + "00000000"},
        {"too many levels", "u32 16 u32 3", ""},
        {"side too large", "u32 1 u32 3  u32 16385 u32 1 u32 0  u32 49155", ""},
        {"total past the file", "u32 1 u32 3  u32 2048 u32 2048 u32 0  u32 12582912", pixels},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NiStream in;
        // Rows without pixels pass a single zero byte, so the bytes field of the scene text is not
        // left blank.
        EXPECT_TRUE(LoadText(in, PixelScene("10.2.0.0", "0x00100800", row.tables, row.bytes.empty() ? "00" : row.bytes))
                        .empty());
    }
    // The same scene with a matching table must load, which shows that the failures above come
    // from the tables and not from the rest of the text.
    NiStream good;
    auto tops = LoadText(good, PixelScene("10.2.0.0", "0x00100800", "u32 1 u32 3  u32 2 u32 2 u32 0  u32 12", pixels));
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_EQ(static_cast<NiPixelData*>(tops[0].Get())->GetTotalSizeInBytes(), 12u);
}

TEST_F(PixelDataFiles, PixelDataWithPaletteRoundTrips)
{
    // The full chain is 16 + 4 + 1 = 21 bytes, laid out in one run from level 0, so the loop below
    // fills the smaller levels too. The largest value is 20 * 7 = 140, so nothing wraps and every
    // byte differs.
    NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, PixelFormat::PAL8(), 0);
    for (uint32_t i = 0; i < pixels->GetTotalSizeInBytes(); ++i)
        pixels->GetPixels(0)[i] = static_cast<uint8_t>(i * 7);
    const NiPaletteEntry entries[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    pixels->SetPalette(new NiPalette(false, 3, entries));
    NiStream out;
    out.AddTopObject(pixels);
    const std::vector<uint8_t> bytes = SaveToBytes(out);
    NiStream in;
    ASSERT_TRUE(LoadBytes(in, bytes));
    NiPixelData* loaded = static_cast<NiPixelData*>(in.GetTopObjectAt(0));
    EXPECT_TRUE(pixels->IsEquivalent(loaded));
    // A loaded palette keeps its own count.
    ASSERT_NE(loaded->GetPalette(), nullptr);
    EXPECT_EQ(loaded->GetPalette()->GetNumEntries(), 3u);
    // Comparing the second save byte for byte also catches a field that the equivalence test does
    // not look at.
    EXPECT_EQ(SaveToBytes(in), bytes);

    // A copy gets a palette object of its own with equal entries, so changing one image's palette
    // leaves the other alone.
    NiPointer<NiPixelData> copy = new NiPixelData(*pixels);
    EXPECT_TRUE(copy->IsEquivalent(pixels));
    EXPECT_NE(copy->GetPalette(), pixels->GetPalette());
}

// --- The base converter

class BaseConverter : public EngineFilesTest {
protected:
    ScopedNifClasses m_kClasses;
};

// The base converter reads images stored as pixel data in a nif file and can copy pixels, but it
// changes no format. A failed read or conversion shows as null or false, which callers have to
// check.
TEST_F(BaseConverter, ReadsNifPixelDataAndCopiesOnly)
{
    ScopedEngineDataRoot root(m_root);
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    ASSERT_NE(converter, nullptr);

    NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, PixelFormat::RGB24(), 1);
    // 12 bytes is the whole image: 2 x 2 pixels of 3 bytes, in one level.
    std::memset(pixels->GetPixels(0), 9, 12);
    NiStream out;
    out.AddTopObject(pixels);
    ASSERT_TRUE(out.SaveToFile("image.nif"));

    uint32_t w = 0, h = 0;
    PixelFormat f;
    // Starts as true so that the false checked below must have been written by the call; an image
    // of one level has no mipmaps.
    bool mip = true;
    EXPECT_TRUE(converter->ReadImageHeader("image.nif", w, h, f, mip));
    EXPECT_EQ(w, 2u);
    EXPECT_FALSE(mip);
    EXPECT_FALSE(converter->ReadImageHeader("image.tga", w, h, f, mip));
    EXPECT_EQ(converter->ReadImageFile("missing.nif", nullptr), nullptr);
    NiPointer<NiPixelData> read = converter->ReadImageFile("image.nif", nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEquivalent(pixels));

    // A node on top is not an image.
    NiStream node;
    // The file loads correctly, but its top object is a palette, so the converter has to check the
    // type before it hands the object out as pixel data.
    node.AddTopObject(new NiPalette);
    ASSERT_TRUE(node.SaveToFile("palette.nif"));
    EXPECT_EQ(converter->ReadImageFile("palette.nif", nullptr), nullptr);

    EXPECT_TRUE(converter->CanConvert(PixelFormat::RGB24(), PixelFormat::RGB24()));
    EXPECT_FALSE(converter->CanConvert(PixelFormat::RGB24(), PixelFormat::RGBA32()));
    EXPECT_EQ(converter->ConvertPixelData(*pixels, PixelFormat::RGBA32(), nullptr, false), nullptr);
    // Converting to the same format still gives a new object, so the caller may change the result
    // without touching the source.
    NiPointer<NiPixelData> copy = converter->ConvertPixelData(*pixels, PixelFormat::RGB24(), nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.Get(), pixels.Get());
    EXPECT_TRUE(copy->IsEquivalent(pixels));

    // The returned text is a new array that belongs to the caller and must be freed with delete[].
    char* name = ImageFileConverter::ConvertToPlatformPath("a/b.tga");
    EXPECT_STREQ(name, "a/b.tga");
    delete[] name;
}

// --- Source textures

class SourceTextures : public EngineFilesTest {
protected:
    ScopedNifClasses m_kClasses;
};

std::string ExternalTexture(const std::string& label, const std::string& name)
{
    return "object " + label + " NiSourceTexture\n  text \"" + label + "\"  links  link -1\n"
           "  u8 1  text \"" + name + "\"  link -1\n  u32 6 u32 2 u32 3  u8 1  u8 0\n";
}

TEST_F(SourceTextures, OneImageNamedTwiceIsOneTexture)
{
    ScopedEngineDataRoot root(m_root);
    Write("wall.tga", "x");
    const std::string text = "version 10.2.0.0\nuserversion 0\n" + ExternalTexture("A", "wall.tga") +
                             ExternalTexture("B", "wall.tga") + "top A B\n";
    NiPointer<TexturePalette> palette = new TexturePalette;
    NiStream first;
    // The palette must be set before the load, because it is during the load that B is matched to
    // the texture already made for A.
    first.SetTexturePalette(palette);
    auto tops = LoadText(first, text);
    ASSERT_EQ(tops.size(), 2u);
    // Both top entries point at one object. A comes first in the file, so its name is the one that
    // stays.
    EXPECT_EQ(tops[0], tops[1]);
    NiSourceTexture* texture = static_cast<NiSourceTexture*>(tops[0].Get());
    EXPECT_STREQ(texture->NameText(), "A");
    EXPECT_STREQ(texture->GetPlatformFileName(), "wall.tga");

    // A second file through the same palette finds the same texture and
    // leaves it as it was.
    NiPointer<NiPixelData> pixels = new NiPixelData(1, 1, PixelFormat::RGB24(), 1);
    // The pixels act as a marker: if the second load filled the shared texture again from its
    // record, which links no pixels, this pointer would be lost.
    texture->SetSourcePixelData(pixels);
    NiStream second;
    second.SetTexturePalette(palette);
    auto again = LoadText(second, text);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].Get(), texture);
    EXPECT_EQ(texture->GetSourcePixelData(), pixels.Get());
    EXPECT_STREQ(texture->NameText(), "A");
}

TEST_F(SourceTextures, SearchAllFindsAnyCaseAndNamesStayInsideTheRoot)
{
    ScopedEngineDataRoot root(m_root);
    // Made directly and not through a palette, so the new palette below has no entry for it. The
    // pointer must stay held, since the wide search can find it only while it lives.
    NiPointer<NiSourceTexture> upper = NiSourceTexture::CreateFromFile("WALL.TGA", FormatPrefs(), false);
    ASSERT_NE(upper, nullptr);
    TexturePalette palette;
    EXPECT_EQ(palette.FindTexture("wall.tga", nullptr), nullptr);
    // Widens the search from the palette's own entries to the live textures, ignoring case.
    palette.SetSearchAll(true);
    EXPECT_EQ(palette.FindTexture("wall.tga", nullptr), upper.Get());
    // The second argument is a texture to leave out. With the only match excluded, nothing is
    // found.
    EXPECT_EQ(palette.FindTexture("wall.tga", upper), nullptr);

    // A name climbing out of the data root opens nothing and keeps its name.
    NiStream in;
    auto tops = LoadText(in, "version 10.2.0.0\nuserversion 0\n" + ExternalTexture("A", "../../etc/passwd") +
                                 "top A\n");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_STREQ(static_cast<NiSourceTexture*>(tops[0].Get())->GetPlatformFileName(), "../../etc/passwd");
}

TEST_F(SourceTextures, OldLayoutsAndTheDirectLoadFlag)
{
    // Layout 5 is the old default between 3.3.0.12 and 5.0.0.1.
    const struct {
        const char* version;
        int32_t layout;
    } rows[] = {{"4.2.0.0", 6}, {"5.0.0.1", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        // These versions have no userversion line, and two single links follow the name. The two
        // zero bytes say that there is no outside file and no pixel data in the record either.
        std::string text = std::string("version ") + row.version + "\n" +
                           "object T NiSourceTexture\n  text \"t\"  link -1  link -1\n"
                           "  u8 0  u8 0\n  u32 5 u32 2 u32 3  u8 1\ntop T\n";
        NiStream in;
        auto tops = LoadText(in, text);
        ASSERT_EQ(tops.size(), 1u);
        NiSourceTexture* t = static_cast<NiSourceTexture*>(tops[0].Get());
        EXPECT_EQ(t->GetFormatPrefs().pixelLayout, row.layout);
        EXPECT_EQ(t->GetSourcePixelData(), nullptr);
    }

    NiPointer<NiSourceTexture> direct = NiSourceTexture::CreateFromFile("a.tga", FormatPrefs(), true);
    ASSERT_NE(direct, nullptr);
    // The file name alone gives no size, so the width reads 0 until there is something to measure.
    EXPECT_EQ(direct->GetWidth(), 0u);
    NiStream out;
    out.AddTopObject(direct);
    const std::vector<uint8_t> bytes = SaveToBytes(out);
    NiStream in;
    ASSERT_TRUE(LoadBytes(in, bytes));
    NiSourceTexture* loaded = static_cast<NiSourceTexture*>(in.GetTopObjectAt(0));
    EXPECT_TRUE(loaded->GetLoadDirectToRendererHint());
    EXPECT_TRUE(direct->IsEquivalent(loaded));
    EXPECT_EQ(SaveToBytes(in), bytes);

    NiStream old;
    auto tops = LoadText(old, "version 10.1.0.102\nuserversion 0\ngroups\nobject T NiSourceTexture\n"
                              "  u32 0  text \"t\"  links  link -1\n  u8 1  text \"a.tga\"  link -1\n"
                              "  u32 6 u32 2 u32 3  u8 1\ntop T\n");
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_FALSE(static_cast<NiSourceTexture*>(tops[0].Get())->GetLoadDirectToRendererHint());
}

TEST_F(SourceTextures, PreparationFailureDeletesTheNewTexture)
{
    fakes::RecordingRenderer renderer;
    // Makes the renderer refuse the texture, so creation has to undo itself.
    renderer.m_bAnswer = false;
    EXPECT_EQ(NiSourceTexture::CreateFromFile("a.tga", FormatPrefs(), false), nullptr);
    // An empty list proves that the refused texture was really deleted and unlinked, not just
    // withheld from the caller. This relies on no other texture being alive at this point.
    EXPECT_EQ(NiTexture::GetListHead(), nullptr);
    renderer.m_bAnswer = true;
    NiPointer<NiSourceTexture> t = NiSourceTexture::CreateFromFile("a.tga", FormatPrefs(), false);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(NiTexture::GetListHead(), t.Get());
}

// --- Texturing property

class TexturingFiles : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// One map record: no texture, defaults, of a version before 4.1.0.16.
const char* kOldMap = "link -1 u32 3 u32 1 u32 0 i16 0 i16 -75 u16 0";

TEST_F(TexturingFiles, OldFilesShiftMapsPastTheMissingBumpSlot)
{
    std::string text = "version 3.3.0.12\nobject P NiTexturingProperty\n  text \"p\" link -1 link -1 u16 0\n"
                       "  u32 2  u32 6\n";
    // Fills slots 0 and 5 of the six. Old files have no bump slot, so their slot 5 is the first
    // decal, and the loader must move it to slot 6. Without the shift it would turn up as a bump
    // map, which the checks below rule out.
    for (int i = 0; i < 6; ++i)
        text += std::string("  u32 ") + (i == 0 || i == 5 ? "1 " + std::string(kOldMap) : "0") + "\n";
    text += "top P\n";
    NiStream in;
    auto tops = LoadText(in, text);
    ASSERT_EQ(tops.size(), 1u);
    NiTexturingProperty* p = static_cast<NiTexturingProperty*>(tops[0].Get());
    EXPECT_NE(p->GetBaseMap(), nullptr);
    EXPECT_EQ(p->GetBumpMap(), nullptr);
    EXPECT_NE(p->GetDecalMap(0), nullptr);
    EXPECT_EQ(p->GetDecalMapCount(), 1u);
    EXPECT_TRUE(p->GetMultiTexture());
}

TEST_F(TexturingFiles, FlagsTransformsAndCounts)
{
    // Glow alone sets the multi-texture flag; a has-transform byte of 2 is none.
    const std::string map = "link -1 u32 3 u32 1 u32 0 i16 0 i16 -75";
    // Five slots are stored: four empty ones and then glow, which is slot 4. The last field is the
    // count of shader maps, here none.
    std::string text = "version 10.2.0.0\nuserversion 0\nobject P NiTexturingProperty\n  text \"p\" links link -1\n"
                       "  u32 2  u32 5  u8 0 u8 0 u8 0 u8 0  u8 1 " + map + " u8 2\n  u32 0\ntop P\n";
    NiStream in;
    auto tops = LoadText(in, text);
    ASSERT_EQ(tops.size(), 1u);
    NiTexturingProperty* p = static_cast<NiTexturingProperty*>(tops[0].Get());
    ASSERT_NE(p->GetGlowMap(), nullptr);
    EXPECT_EQ(p->GetGlowMap()->GetTextureTransform(), nullptr);
    EXPECT_TRUE(p->GetMultiTexture());

    // A map count the file cannot hold fails before the slots grow.
    NiStream bad;
    // The record claims 0x7FFFFFFF maps but holds a single byte of them. The count has to be
    // checked against the bytes left, because growing the slots first would ask for a huge block
    // of memory.
    EXPECT_TRUE(LoadText(bad, "version 10.2.0.0\nuserversion 0\nobject P NiTexturingProperty\n"
                              "  text \"p\" links link -1  u32 2  u32 0x7FFFFFFF  u8 0\ntop P\n")
                    .empty());

    // An empty property round-trips with seven empty slots and no flag.
    NiPointer<NiTexturingProperty> empty = new NiTexturingProperty;
    NiStream out;
    out.AddTopObject(empty);
    NiStream back;
    ASSERT_TRUE(LoadBytes(back, SaveToBytes(out)));
    NiTexturingProperty* loaded = static_cast<NiTexturingProperty*>(back.GetTopObjectAt(0));
    EXPECT_EQ(loaded->GetMaps().GetCapacity(), 7u);
    EXPECT_EQ(loaded->GetShaderMapArraySize(), 0u);
    EXPECT_FALSE(loaded->GetMultiTexture());
}

TEST_F(TexturingFiles, TexturedMapsAndShaderMapsRoundTrip)
{
    NiPointer<NiTexturingProperty> p = new NiTexturingProperty;
    NiPointer<NiPixelData> pixels = new NiPixelData(2, 2, PixelFormat::RGBA32(), 0);
    // The full chain of 2 x 2 is 16 + 4 = 20 bytes, so using the total size fills both levels.
    std::memset(pixels->GetPixels(0), 3, pixels->GetTotalSizeInBytes());
    NiSourceTexture* texture = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs());
    p->SetBaseMap(new NiTexturingProperty::Map(texture, 0));
    auto* shader = new NiTexturingProperty::ShaderMap;
    shader->m_uiID = 7;
    // Both maps use the same texture object, so the file must store it once and link it twice for
    // the round trip to hold.
    shader->SetTexture(texture);
    // The arguments are translation, rotation, scale, centre and method.
    shader->SetTextureTransform(new NiTextureTransform({0.1f, 0.2f}, 0.3f, {1.0f, 2.0f}, {0.5f, 0.5f}, 0));
    // Setting slot 1 leaves slot 0 empty. The gap must survive the file, and slot 2, past the end,
    // must read as null and not fail.
    p->SetShaderMap(1, shader);
    NiStream out;
    out.AddTopObject(p);
    const std::vector<uint8_t> bytes = SaveToBytes(out);
    NiStream in;
    ASSERT_TRUE(LoadBytes(in, bytes));
    NiTexturingProperty* loaded = static_cast<NiTexturingProperty*>(in.GetTopObjectAt(0));
    EXPECT_TRUE(p->IsEquivalent(loaded));
    ASSERT_NE(loaded->GetShaderMap(1), nullptr);
    EXPECT_EQ(loaded->GetShaderMap(0), nullptr);
    EXPECT_EQ(loaded->GetShaderMap(2), nullptr);
    // A loaded transform still has its matrix to work out, which happens when the matrix is first
    // asked for.
    EXPECT_TRUE(loaded->GetShaderMap(1)->GetTextureTransform()->IsStale());
    EXPECT_EQ(SaveToBytes(in), bytes);

    // A changed transform method makes the two different.
    loaded->GetShaderMap(1)->GetTextureTransform()->SetMethod(1);
    EXPECT_FALSE(p->IsEquivalent(loaded));

    NiDebugStrings lines;
    p->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MultiTexture Decal Map = 0"), lines.end());
}

TEST(TextureTransform, MatrixOfEachMethod)
{
    // Method 0 puts the scale on the diagonal and the translation at the end of the first two
    // rows. The centre plays no part: scaling by 2 about 0.5 would give 0.25 - 0.5 = -0.25 in
    // m[2], not 0.25.
    NiTextureTransform t({0.25f, 0.5f}, 0.0f, {2.0f, 3.0f}, {0.5f, 0.5f}, 0);
    const float* m = t.GetMatrix();
    EXPECT_FLOAT_EQ(m[0], 2.0f);
    EXPECT_FLOAT_EQ(m[4], 3.0f);
    EXPECT_FLOAT_EQ(m[2], 0.25f);
    EXPECT_FLOAT_EQ(m[5], 0.5f);
    EXPECT_FLOAT_EQ(m[8], 1.0f);
    // Method 2 keeps whatever the matrix was.
    t.SetMethod(2);
    t.SetScale({5.0f, 5.0f});
    // The changed scale of 5 does not reach the matrix, which keeps the 2 worked out under method
    // 0. Asking for it still clears the stale mark, so the check of IsStale has to come after this
    // call.
    EXPECT_FLOAT_EQ(t.GetMatrix()[0], 2.0f);
    EXPECT_FALSE(t.IsStale());
    EXPECT_FLOAT_EQ(NiTextureTransform::GetIdentity().GetScale().u, 1.0f);
}

// The fixtures load, and the current one saves back to the same bytes.
TEST_F(TexturingFiles, FixturesLoadAndTheCurrentOneRoundTrips)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("textures_10_2_0_0.txt"));
    NiStream in;
    ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetErrorText();
    NiTexturingProperty* p = static_cast<NiTexturingProperty*>(in.GetTopObjectAt(0));
    ASSERT_NE(p->GetBaseMap(), nullptr);
    NiSourceTexture* t = static_cast<NiSourceTexture*>(p->GetBaseMap()->GetTexture());
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetSourcePixelData(), nullptr);
    EXPECT_EQ(t->GetWidth(), 2u);
    EXPECT_EQ(t->GetSourcePixelData()->GetPalette()->GetNumEntries(), 2u);
    ASSERT_NE(p->GetShaderMap(0), nullptr);
    // The shader map must point to the very object the base map uses, not to an equal copy.
    EXPECT_EQ(p->GetShaderMap(0)->GetTexture(), t);
    EXPECT_EQ(p->GetShaderMap(0)->m_uiID, 4u);
    EXPECT_EQ(SaveToBytes(in), bytes);

    NiStream old;
    // The old fixture is only loaded and checked by its fields; its bytes are not compared with a
    // new save. Its decal count again depends on the slot shift for old files.
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("textures_3_3_0_12.txt")))) << old.GetErrorText();
    NiTexturingProperty* q = static_cast<NiTexturingProperty*>(old.GetTopObjectAt(0));
    EXPECT_EQ(q->GetDecalMapCount(), 1u);
    EXPECT_EQ(q->GetBumpMap(), nullptr);
}
