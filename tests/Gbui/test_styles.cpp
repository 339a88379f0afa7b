// The style records: every class saves and reads back to equal members and
// bytes, older versions get their defaults, texture and font names go
// through the managers.
#include <gtest/gtest.h>

#include <cstring>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "ImageConverter.h"
#include "StyleBytes.h"
#include "ZQBaseFont.h"
#include "gbuiStyles.h"

namespace {

using gbuitest::TgaBytes;

// Each test runs with an ImageConverter installed as the shared converter, and the earlier one is
// put back afterwards. Store and Load push a style through its own Serialize in both directions,
// so a test can compare members after a read and bytes after a second write. Objects the archive
// makes while reading are kept in m_created, because the styles read point at them.
class Styles : public gbuitest::ToolkitTest {
protected:
    Styles()
    {
        m_previous = ImageFileConverter::GetInstance();
        ImageFileConverter::SetInstance(new ImageConverter);
    }
    ~Styles() override
    {
        // The toolkit goes first, while the converter it worked with is still installed; only then
        // does the earlier one return.
        gbuiLib::Destroy();
        ImageFileConverter::SetInstance(m_previous);
    }

    template <class T>
    std::vector<uint8_t> Store(T& style)
    {
        return StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(style.Serialize(ar)); });
    }
    // Reads the bytes into `style`; answers whether the read went well and
    // took every byte. Objects the archive made are deleted afterwards.
    template <class T>
    bool Load(const std::vector<uint8_t>& bytes, T& style)
    {
        LoadFixture f(bytes);
        // Leftover bytes fail the read as well, so a record that is longer than what Serialize
        // consumes is caught just like one that is too short.
        const bool ok = style.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0;
        // Collected whatever the result, so objects made before a failed read are deleted too.
        m_created.push_back(CreatedObjects(f.ar));
        return ok;
    }
    // gtest calls TearDown before the fixture's destructor, so the objects made by the archive are
    // deleted while the toolkit and its managers still exist.
    void TearDown() override
    {
        for (auto& set : m_created)
            DeleteAll(set);
    }

    NiPointer<ImageFileConverter> m_previous;
    std::vector<std::set<ZQSerializeBase*>> m_created;
};

TEST_F(Styles, StringStyleRoundTripsWithItsFont)
{
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    StringStyle style;
    style.m_id = 3;
    style.SetFont("f.cel");
    ASSERT_NE(style.GetFont(), nullptr);
    style.m_textOffsetX = 4.5f;
    style.m_textColorByState[8] = NiColorA(0.1f, 0.2f, 0.3f, 0.4f);
    style.m_textFlagsByState[2] = 0x20021;
    style.m_maskChar = '*';
    style.m_lineSpacing = -2.0f;
    style.m_sweetResolutionY = 0.01f;
    const std::vector<uint8_t> bytes = Store(style);

    StringStyle read;
    ASSERT_TRUE(Load(bytes, read));
    EXPECT_EQ(read.GetFont(), style.GetFont());  // the manager's, one more use
    // One use comes from SetFont above and one from the read, which finds the font by its name in
    // the same cache.
    EXPECT_EQ(gbuiLib::Get()->GetFontManager()->CacheUses().at("f.cel"), 2);
    EXPECT_EQ(read.m_id, 3);
    EXPECT_EQ(read.m_textOffsetX, 4.5f);
    EXPECT_EQ(read.m_textColorByState[8].a, 0.4f);
    EXPECT_EQ(read.m_textFlagsByState[2], 0x20021u);
    EXPECT_EQ(read.m_maskChar, '*');
    EXPECT_EQ(read.m_lineSpacing, -2.0f);
    EXPECT_EQ(read.m_sweetResolutionY, 0.01f);
    // Writing the read style again covers the fields that are not checked by name: a value lost on
    // the way in would change the bytes.
    EXPECT_EQ(Store(read), bytes);
}

TEST_F(Styles, StringStyleVersionsFillTheirDefaults)
{
    // Versions count up towards zero, and each step adds a field. A -23 record has neither
    // resolution, -22 brings Y (0.5), -21 brings X (0.25) as well, and the line spacing of 7 is in
    // the current version but not yet in -21.
    const struct {
        int16_t version;
        float sweetX, sweetY, spacing;
    } cases[] = {
        {-22, kDefaultSweetResolutionX, 0.5f, 0.0f},
        {-21, 0.25f, 0.5f, 0.0f},
        {-23, kDefaultSweetResolutionX, kDefaultSweetResolutionY, 0.0f},
        {kStringStyleVersion, 0.25f, 0.5f, 7.0f},
    };
    for (const auto& c : cases) {
        StringStyle style;
        // Values that are neither a default nor in the record. If Serialize merely skipped a field
        // that an old version lacks, 99 would remain and the comparison below would fail.
        style.m_lineSpacing = 99.0f;
        style.m_sweetResolutionX = style.m_sweetResolutionY = 99.0f;
        ASSERT_TRUE(Load(gbuitest::StringStyleRecord(c.version, kSweetResolutionXFrom, kSweetResolutionYFrom,
                                                     kLineSpacingFrom),
                         style))
            << c.version;
        EXPECT_EQ(style.m_id, 5);
        EXPECT_EQ(style.m_textOffsetY, 3.0f);
        EXPECT_EQ(style.m_textFlagsByState[8], 0x4u);
        EXPECT_EQ(style.m_sweetResolutionX, c.sweetX) << c.version;
        EXPECT_EQ(style.m_sweetResolutionY, c.sweetY) << c.version;
        EXPECT_EQ(style.m_lineSpacing, c.spacing) << c.version;
        EXPECT_EQ(style.GetFont(), nullptr);
    }
}

TEST_F(Styles, BasicControlStyleRoundTripsWithItsStylesAndOldFilesHaveNoSound)
{
    StringStyle text;
    text.m_id = 1;
    SoundStyle sound;
    sound.m_nDefaultFlag = 1;
    sound.m_eventSoundIds.m_map[3] = 12;
    sound.m_eventSoundEntries.m_map[3] = 5;
    BasicControlStyle style;
    style.m_id = 7;
    style.m_flags = 0x300;
    style.m_focusRectangleColor = NiColorA(1, 0, 0, 0.5f);
    style.m_stringStyle = &text;
    style.m_soundStyle = &sound;
    const std::vector<uint8_t> bytes = Store(style);

    BasicControlStyle read;
    ASSERT_TRUE(Load(bytes, read));
    ASSERT_NE(read.m_stringStyle, nullptr);
    ASSERT_NE(read.m_soundStyle, nullptr);
    // The nested styles come back as objects of their own made by the archive, so they are checked
    // by content and not against the addresses of text and sound. The rectangle style was never
    // set and has to stay null.
    EXPECT_EQ(read.m_stringStyle->m_id, 1);
    EXPECT_EQ(read.m_soundStyle->m_eventSoundIds.m_map.at(3), 12);
    EXPECT_EQ(read.m_soundStyle->m_eventSoundEntries.m_map.at(3), 5);
    EXPECT_EQ(read.m_rectangleStyle, nullptr);
    EXPECT_EQ(read.m_focusRectangleColor.a, 0.5f);
    EXPECT_EQ(read.m_flags, 0x300u);
    EXPECT_EQ(Store(read), bytes);

    // A -23 record ends before the sound style was introduced, so the pointer stays null while the
    // older fields, such as the id and the scale, are still read.
    BasicControlStyle old;
    ASSERT_TRUE(Load(gbuitest::BasicControlStyleRecord(-23, kSoundStyleFrom), old));
    EXPECT_EQ(old.m_id, 9);
    EXPECT_EQ(old.m_scaleY, 2.0f);
    EXPECT_EQ(old.m_soundStyle, nullptr);
    BasicControlStyle current;
    ASSERT_TRUE(Load(gbuitest::BasicControlStyleRecord(kBasicControlStyleVersion, kSoundStyleFrom), current));
    // The record holds 0xFF, which differs from the default of 0xFFFFFFFF, so this shows the mask
    // was really read.
    EXPECT_EQ(current.m_allowableStates, 0xFFu);
}

TEST_F(Styles, TexturedStylesRoundTripAndReleaseTheirTextures)
{
    AddFile("Images/frame.tga", TgaBytes(8, 8, 10, 20, 30));
    RectangleStyle rect;
    rect.m_rectWidth = 40.0f;
    rect.m_rectGradientColorByState[4] = NiColorA(0, 1, 0, 1);
    rect.m_rectTextureFrameOffsetsByState[1] = {8.0f, 0.0f};
    rect.m_texture.Load("Images\\frame.tga", nullptr);
    ASSERT_TRUE(rect.m_texture.m_spTexture);
    BorderStyle border;
    border.m_borderMarginBottom = 6;
    border.m_borderTilingFlags = 0x109;
    border.m_texture.Load("Images\\frame.tga", nullptr);
    GlyphStyle glyph;
    glyph.m_glyphTextureWidth = 16;
    glyph.m_sweetResolutionX = 0.125f;
    glyph.m_glyphFlagsByState[0] = 0x48;
    TextureManager& tm = *gbuiLib::Get()->GetTextureManager();
    // rect and border each took one use of the same file; glyph loaded no texture and adds
    // nothing.
    EXPECT_EQ(tm.CacheUses().at("Images\\frame.tga"), 2);

    const std::vector<uint8_t> rectBytes = Store(rect), borderBytes = Store(border), glyphBytes = Store(glyph);
    {
        // The inner scope ends the lives of the three read styles before the last count. Inside it
        // the uses go from 2 to 4, since r and b load the file by name again, and their
        // destructors must bring it back to 2.
        RectangleStyle r;
        BorderStyle b;
        GlyphStyle g;
        ASSERT_TRUE(Load(rectBytes, r));
        ASSERT_TRUE(Load(borderBytes, b));
        ASSERT_TRUE(Load(glyphBytes, g));
        EXPECT_EQ(r.m_texture.m_spTexture, rect.m_texture.m_spTexture);
        EXPECT_EQ(r.m_rectWidth, 40.0f);
        EXPECT_EQ(r.m_rectGradientColorByState[4].g, 1.0f);
        EXPECT_EQ(r.m_rectTextureFrameOffsetsByState[1].x, 8.0f);
        EXPECT_EQ(b.m_borderMarginBottom, 6);
        EXPECT_EQ(b.m_borderTilingFlags, 0x109u);
        EXPECT_EQ(g.m_glyphTextureWidth, 16);
        EXPECT_EQ(g.m_sweetResolutionX, 0.125f);
        EXPECT_EQ(g.m_glyphFlagsByState[0], 0x48u);
        // A glyph style without a texture stores an empty name, and reading that must not produce
        // a texture.
        EXPECT_EQ(g.m_texture.m_spTexture, nullptr);
        EXPECT_EQ(tm.CacheUses().at("Images\\frame.tga"), 4);
        EXPECT_EQ(Store(r), rectBytes);
        EXPECT_EQ(Store(b), borderBytes);
        EXPECT_EQ(Store(g), glyphBytes);
    }
    EXPECT_EQ(tm.CacheUses().at("Images\\frame.tga"), 2);
}

TEST_F(Styles, EmptyTextureNameReadsBackWithoutATextureAndWritesItAgain)
{
    RectangleStyle style;
    const std::vector<uint8_t> bytes = Store(style);
    // "filename" with length 0 sits before the two resolutions.
    ASSERT_GE(bytes.size(), 12u);
    // The two resolutions are 4-byte floats and fill the last 8 bytes, so the 4-byte length of the
    // name lies from size - 12 up to size - 8.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end() - 8), (std::vector<uint8_t>{0, 0, 0, 0}));
    RectangleStyle read;
    // Gives the style a name before the read. The empty name in the record has to replace it, or
    // the bytes stored again at the end would carry the old one.
    read.m_texture.Load("whatever.tga", nullptr);  // missing: no texture
    ASSERT_TRUE(Load(bytes, read));
    EXPECT_EQ(read.m_texture.m_spTexture, nullptr);
    EXPECT_EQ(Store(read), bytes);
}

TEST_F(Styles, DefaultsOfEveryStyle)
{
    StringStyle s;
    EXPECT_EQ(s.m_textColorByState[0].a, 1.0f);
    EXPECT_EQ(s.m_textShadowAlpha, 0.5f);
    // This is 1/1024, the width counterpart of the 1/768 on the next line. Both are exact
    // comparisons, so the defaults must be these very floats.
    EXPECT_EQ(s.m_sweetResolutionX, 0.0009765625f);
    EXPECT_EQ(s.m_sweetResolutionY, 1.0f / 768.0f);
    BorderStyle b;
    EXPECT_EQ(b.m_borderTilingFlags, 9u);
    EXPECT_EQ(b.m_borderColorByState[8].r, 1.0f);
    BasicControlStyle c;
    EXPECT_EQ(c.m_allowableStates, 0xFFFFFFFFu);
    EXPECT_EQ(c.m_focusRectangleColor.a, 1.0f);
    SoundStyle sound;
    EXPECT_EQ(sound.m_nDefaultFlag, -1);
}

TEST_F(Styles, TruncatedRecordsFailCleanly)
{
    StringStyle style;
    style.m_id = 4;
    const std::vector<uint8_t> bytes = Store(style);
    // Tries each proper prefix, from no bytes at all up to one byte short. The full length is left
    // out because that record loads. A cut inside a field and a cut between two fields must both
    // be reported as a failure.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        StringStyle read;
        EXPECT_FALSE(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), read)) << cut;
    }
}

}  // namespace
