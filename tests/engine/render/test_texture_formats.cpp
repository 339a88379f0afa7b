// Texture formats: the mapping both ways, the slot choice with and without
// pixel data, and format names and sizes.
#include <gtest/gtest.h>

#include "D3DTextureFormats.h"
#include "ImageConverter.h"

namespace {

// A table with the listed slots filled with their own formats.
struct Table {
    explicit Table(std::initializer_list<int> slots)
    {
        // Null marks an empty slot, which the choice passes over.
        table.fill(nullptr);
        for (int s : slots) {
            entries[s] = TextureFormatEntry(kSlotFormats[s]);
            // The entry's constructor knows only the format and leaves the slot at 0, so it is
            // filled in here.
            entries[s].slot = s;
            // The table points into this object's own entries. A chosen entry is valid only as
            // long as the Table lives, and a copied Table would still point into the one it was
            // copied from.
            table[size_t(s)] = &entries[s];
        }
    }
    TextureFormatEntry entries[kTextureFormatSlots];
    TextureFormatTable table;
};

class AcceptingConverter : public PixelFormatConverter {
public:
    explicit AcceptingConverter(bool compressedTargets) : m_compressed(compressedTargets) {}
    bool CanConvert(const PixelFormat&, const PixelFormat& d) const override
    {
        // Only the target format decides. The source is ignored, so a test can isolate the effect
        // of refusing compressed targets.
        return m_compressed || !d.IsCompressed();
    }

private:
    bool m_compressed;
};

// Installs a converter for a scope.
struct ScopedConverter {
    // Only the pointer is handed over, so the converter must outlive the scope.
    explicit ScopedConverter(const PixelFormatConverter* c) { SetPixelFormatConverter(c); }
    // Sets null and not the converter that was there before, so these scopes must not be nested.
    ~ScopedConverter() { SetPixelFormatConverter(nullptr); }
};

// The mipmap preference stays at 2 throughout, as these tests vary only layout and alpha.
FormatPrefs Prefs(int32_t layout, int32_t alpha) { return FormatPrefs{layout, 2, alpha}; }

}  // namespace

TEST(TextureFormats, EveryCodeSurvivesTheRoundTrip)
{
    std::vector<D3DFORMAT> codes;
    // The range takes in the low-numbered formats and also the gaps between them, so codes without
    // a name are tried too. The four-character codes and the extreme values are added below.
    for (D3DFORMAT c = 0; c < 300; ++c)
        codes.push_back(c);
    for (D3DFORMAT c : std::initializer_list<D3DFORMAT>{D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_UYVY, D3DFMT_YUY2,
                        D3DFMT_MULTI2_ARGB8, D3DFMT_R8G8_B8G8, D3DFMT_G8R8_G8B8, D3DFORMAT(0x7FFFFFFF), D3DFORMAT(0xFFFFFFFF)})
        codes.push_back(c);
    for (D3DFORMAT c : codes) {
        TextureFormatEntry e(c);
        EXPECT_EQ(e.slot, 0);
        EXPECT_EQ(e.d3dFormat, c);
        // This must hold even for codes the mapping has no record for, so such a code has to be
        // carried along in the pixel format itself.
        EXPECT_EQ(D3DFormatFromPixelFormat(e.pixelFormat), c) << c;
    }
    // The records the table gives, not kind-10 ones, for the table's codes.
    EXPECT_EQ(TextureFormatEntry(D3DFMT_A8).pixelFormat.m_kind, 1u);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_A4L4).pixelFormat.m_masks[2], 0xFu);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_L8).pixelFormat.m_masks[2], 0xFFu);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_X8L8V8U8).pixelFormat.m_kind, 9u);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_D24S8).pixelFormat.m_kind, 10u);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_D24S8).pixelFormat.m_bits, 32u);
    EXPECT_EQ(TextureFormatEntry(D3DFMT_A32B32G32R32F).pixelFormat.m_bits, 128u);
    EXPECT_TRUE(IsPalettised(TextureFormatEntry(D3DFMT_P8).pixelFormat));
    // Records the table does not produce map to nothing.
    EXPECT_EQ(D3DFormatFromPixelFormat(PixelFormat(0x1F, 0x7E0, 0xF800, 0, 16)), D3DFMT_UNKNOWN);
    PixelFormat palAlpha;
    // A default record is PAL8, which does map to a format. Turning on palette alpha is the one
    // change that leaves it without a match.
    palAlpha.SetPalettised(true, 8);
    EXPECT_EQ(D3DFormatFromPixelFormat(palAlpha), D3DFMT_UNKNOWN);
}

TEST(TextureFormats, ChoiceWithoutPixelData)
{
    struct Case {
        const char* what;
        FormatPrefs prefs;
        Table table;
        D3DFORMAT expected;
    } cases[] = {
        {"32-bit one-bit alpha, slots 3 and 4", Prefs(2, 1), Table{3, 4}, D3DFMT_A1R5G5B5},
        {"32-bit no alpha, only slot 4", Prefs(2, 0), Table{4}, D3DFMT_A4R4G4B4},
        {"palettised without slots 6 and 8 goes 16-bit", Prefs(0, 0), Table{0, 1, 2, 3, 4, 5}, D3DFMT_R5G6B5},
        {"default alpha with 16-bit layout", Prefs(1, 3), Table{0, 1, 2, 3, 4, 5}, D3DFMT_UNKNOWN},
        {"default layout counts as 32-bit", Prefs(6, 0), Table{0, 1, 2, 3, 4, 5}, D3DFMT_X8R8G8B8},
        {"compressed smooth alpha", Prefs(3, 2), Table{8, 9, 4, 5}, D3DFMT_DXT3},
        {"compressed without slots goes 16-bit", Prefs(3, 1), Table{3}, D3DFMT_A1R5G5B5},
        {"bump layout", Prefs(4, 0), Table{11, 12, 13}, D3DFMT_UNKNOWN},
        {"layout out of range", Prefs(7, 0), Table{2}, D3DFMT_UNKNOWN},
        {"negative layout", Prefs(-1, 0), Table{2}, D3DFMT_UNKNOWN},
        {"exhausted list", Prefs(2, 2), Table{0, 1, 2}, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        // The choice walks a preference list and takes the first filled slot. With one-bit alpha
        // and slots 3 and 4 it stops at slot 3, without alpha and with only slot 4 it goes on to
        // A4R4G4B4, and a list without a filled slot gives null.
        const TextureFormatEntry* e = ChooseTextureFormat(c.prefs, c.table.table);
        // Null is turned into D3DFMT_UNKNOWN so that one column can hold both a format and no
        // choice.
        EXPECT_EQ(e ? e->d3dFormat : D3DFMT_UNKNOWN, c.expected) << c.what;
    }
}

TEST(TextureFormats, ChoiceForPixelData)
{
    Table all{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    AcceptingConverter everything(true), noCompressed(false);
    {
        ScopedConverter scoped(&everything);
        // A bump layout finds a format only when pixels are given. The test without pixel data
        // gets nothing from the same slots 11 to 13.
        const TextureFormatEntry* e = ChooseTextureFormatForPixels(PixelFormat::RGBA32(), Prefs(4, 3), all.table);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->d3dFormat, D3DFMT_X8L8V8U8);
        // RGB24 has no alpha, so with the default alpha preference the compressed layout settles
        // on DXT1.
        e = ChooseTextureFormatForPixels(PixelFormat::RGB24(), Prefs(3, 3), all.table);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->d3dFormat, D3DFMT_DXT1);
        // Pixels in an arrangement the renderer does not convert get nothing.
        PixelFormat arranged = PixelFormat::RGBA32();
        arranged.m_arrangement = 1;
        EXPECT_EQ(ChooseTextureFormatForPixels(arranged, Prefs(2, 3), all.table), nullptr);
        // Kinds nobody maps.
        EXPECT_EQ(ChooseTextureFormatForPixels(PixelFormat(PixelFormat::RENDERERSPECIFIC, 32), Prefs(2, 3), all.table),
                  nullptr);
    }
    {
        // A converter that refuses block-compressed targets.
        ScopedConverter scoped(&noCompressed);
        // The same request gave DXT1 above. With the compressed targets refused, the choice moves
        // on to an uncompressed slot and does not give up.
        const TextureFormatEntry* e = ChooseTextureFormatForPixels(PixelFormat::RGB24(), Prefs(3, 3), all.table);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->d3dFormat, D3DFMT_X8R8G8B8);
        e = ChooseTextureFormatForPixels(PixelFormat::RGBA32(), Prefs(1, 1), all.table);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->d3dFormat, D3DFMT_A1R5G5B5);
    }
    // The default converter takes only identical formats: DXT1 pixels go
    // to the DXT1 slot and nowhere else.
    Table withDxt{2, 8};
    // The scopes above have ended, so no test converter is set here.
    const TextureFormatEntry* e = ChooseTextureFormatForPixels(PixelFormat(PixelFormat::DXT1, 0), Prefs(6, 3), withDxt.table);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->d3dFormat, D3DFMT_DXT1);
    // The table holds only slots 2 and 8, and neither has exactly the RGB24 format, so nothing is
    // left to choose.
    EXPECT_EQ(ChooseTextureFormatForPixels(PixelFormat::RGB24(), Prefs(6, 3), withDxt.table), nullptr);
}

// With no test converter set, the choice asks the installed image
// converter, which refuses block-compressed targets.
TEST(TextureFormats, ChoiceThroughTheInstalledImageConverter)
{
    Table all{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    // The counted reference keeps the old converter alive while another is installed, so it can be
    // put back at the end.
    NiPointer<ImageFileConverter> previous = ImageFileConverter::GetInstance();
    ImageFileConverter::SetInstance(new ImageConverter);
    const TextureFormatEntry* e = ChooseTextureFormatForPixels(PixelFormat::RGB24(), Prefs(3, 3), all.table);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->d3dFormat, D3DFMT_X8R8G8B8);
    ImageFileConverter::SetInstance(previous);
}

TEST(TextureFormats, NamesAndBits)
{
    // A code without an entry gives -1. The 0 for DXT5 and UNKNOWN means a known code without a
    // size per pixel, so a caller has to tell the two apart.
    EXPECT_EQ(D3DFormatBits(1234), -1);
    EXPECT_EQ(D3DFormatBits(D3DFMT_DXT5), 0);
    EXPECT_EQ(D3DFormatBits(D3DFMT_G16R16), 32);
    EXPECT_EQ(D3DFormatBits(D3DFMT_UNKNOWN), 0);
    EXPECT_EQ(D3DFormatBits(D3DFMT_R8G8B8), 24);
    EXPECT_EQ(D3DFormatBits(D3DFMT_A32B32G32R32F), 128);
    EXPECT_EQ(D3DFormatBits(D3DFMT_INDEX16), 16);
    EXPECT_STREQ(D3DFormatName(0), "UNKNOWN");
    EXPECT_STREQ(D3DFormatName(D3DFMT_A8R8G8B8), "D3DFMT_A8R8G8B8");
    EXPECT_STREQ(D3DFormatName(D3DFMT_MULTI2_ARGB8), "D3DFMT_MULTI2_ARGB8");
    // An unlisted code gets the same text as code 0, so the name alone cannot tell them apart.
    EXPECT_STREQ(D3DFormatName(999), "UNKNOWN");
}

TEST(TextureFormats, PixelFormatDescriptorsDecideSameness)
{
    const PixelFormat& rgba = PixelFormat::RGBA32();
    // The low five bits hold the kind, here 1. Bits 5 to 7 hold a code for the pixel size: 4 for
    // 32 bits, and further down 1 for 8 bits and 6 for 64. Four channel widths of six bits each
    // follow from bit 8 on.
    EXPECT_EQ(rgba.m_descriptor1, 1u | (4u << 5) | (8u << 8) | (8u << 14) | (8u << 20) | (8u << 26));
    // One byte for each channel's shift: 0, 8, 16 and 24. A8R8G8B8 has the same channel widths, so
    // these shifts are what sets it apart.
    EXPECT_EQ(rgba.m_descriptor2, 0u | (8u << 8) | (16u << 16) | (24u << 24));
    // The same masks in another order are another format.
    EXPECT_FALSE(TextureFormatEntry(D3DFMT_A8R8G8B8).pixelFormat.SameFormat(rgba));
    EXPECT_TRUE(TextureFormatEntry(D3DFMT_A8B8G8R8).pixelFormat.SameFormat(rgba));
    EXPECT_TRUE(TextureFormatEntry(D3DFMT_X8L8V8U8).pixelFormat.SameFormat(PixelFormat::BUMPLUMA32()));
    EXPECT_TRUE(TextureFormatEntry(D3DFMT_V8U8).pixelFormat.SameFormat(PixelFormat::BUMP16()));
    // The default record is PAL8; kind 10 carries only its bit count.
    PixelFormat pal;
    EXPECT_TRUE(pal.SameFormat(PixelFormat::PAL8()));
    EXPECT_EQ(pal.m_descriptor1, 2u | (1u << 5));
    PixelFormat specific(PixelFormat::RENDERERSPECIFIC, 64);
    // Kind 10 plus size code 6 and nothing above: the channel widths stay zero, because such a
    // format says nothing about its channels.
    EXPECT_EQ(specific.m_descriptor1, 10u | (6u << 5));
    EXPECT_TRUE(PixelFormat(PixelFormat::DXT3, 0).IsCompressed());
    EXPECT_FALSE(rgba.IsCompressed());
}
