// The library's managers on real files under a scratch data root: lookups by
// the name as requested and by file name, use counts, byte counters, red
// lines, and textures made from images in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "GbuiTestSupport.h"
#include "ImageConverter.h"
#include "NiSourceTexture.h"
#include "ZQBaseFont.h"

namespace {

using gbuitest::TgaBytes;

// Images are read through the engine's image converter, as the game does.
class Managers : public gbuitest::ToolkitTest {
protected:
    // The pointer to the previous converter keeps a reference, so that converter outlives its
    // replacement and can be put back.
    Managers()
    {
        m_previous = ImageFileConverter::GetInstance();
        ImageFileConverter::SetInstance(new ImageConverter);
    }
    // The library goes first, while the converter these tests installed is still in place.
    ~Managers() override
    {
        gbuiLib::Destroy();
        ImageFileConverter::SetInstance(m_previous);
    }
    TextureManager& Textures() { return *gbuiLib::Get()->GetTextureManager(); }

    NiPointer<ImageFileConverter> m_previous;
};

// A texture that is not a source texture, or that holds no pixel data, counts as 0 bytes.
uint32_t PixelBytes(NiTexture* texture)
{
    auto* source = static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
    return source && source->GetSourcePixelData() ? source->GetSourcePixelData()->GetTotalSizeInBytes() : 0;
}

TEST_F(Managers, TextureNamesAsRequestedThenByFileName)
{
    AddFile("a.tga", TgaBytes(4, 2, 255, 0, 0));
    AddFile("Images/a.tga", TgaBytes(4, 2, 0, 255, 0));
    TextureManager& tm = Textures();
    // The two files differ in colour, so they are separate pictures with one file name. The first
    // request is kept under its full name, which a search for the bare name does not match, so
    // "a.tga" is loaded as well. From then on the foldered request finds the bare entry, even
    // though its own entry still exists, and that entry's count goes to 2.
    NiPointer<NiTexture> first = tm.GetTexture("Images\\a.tga");
    ASSERT_TRUE(first);
    EXPECT_EQ(tm.CacheUses(), (std::map<std::string, int32_t>{{"Images\\a.tga", 1}}));
    NiPointer<NiTexture> bare = tm.GetTexture("a.tga");
    ASSERT_TRUE(bare);
    EXPECT_NE(bare, first);  // loaded a second time
    NiPointer<NiTexture> third = tm.GetTexture("Images\\a.tga");
    EXPECT_EQ(third, bare);  // found through the file name
    EXPECT_EQ(tm.CacheUses(), (std::map<std::string, int32_t>{{"Images\\a.tga", 1}, {"a.tga", 2}}));

    const uint32_t bytes = PixelBytes(first) + PixelBytes(bare);
    EXPECT_GT(PixelBytes(first), 0u);
    EXPECT_EQ(tm.GetCurrentBytes(), bytes);
    EXPECT_EQ(tm.GetPeakBytes(), bytes);

    // Three requests need three releases. The current bytes then fall to zero while the peak stays
    // where it was.
    for (const char* name : {"Images\\a.tga", "a.tga", "Images\\a.tga"})
        tm.ReleaseTexture(name);
    EXPECT_TRUE(tm.CacheUses().empty());
    EXPECT_EQ(tm.GetCurrentBytes(), 0u);
    EXPECT_EQ(tm.GetPeakBytes(), bytes);
    // The cache's reference is gone; ours are the last.
    EXPECT_EQ(first->GetRefCount(), 1u);
}

TEST_F(Managers, ReleasingAnUnknownNameDoesNothingAndTwoUsesCountDown)
{
    AddFile("b.tga", TgaBytes(2, 2, 1, 2, 3));
    TextureManager& tm = Textures();
    NiPointer<NiTexture> a = tm.GetTexture("b.tga");
    NiPointer<NiTexture> b = tm.GetTexture("b.tga");
    tm.ReleaseTexture("never.tga");
    tm.ReleaseTexture("Other\\never.tga");
    EXPECT_EQ(tm.CacheUses(), (std::map<std::string, int32_t>{{"b.tga", 2}}));
    tm.ReleaseTexture("b.tga");
    EXPECT_EQ(tm.CacheUses(), (std::map<std::string, int32_t>{{"b.tga", 1}}));
    EXPECT_GT(tm.GetCurrentBytes(), 0u);
    // Added textures start at one use and are found without loading.
    tm.AddTexture("made", gbuiLib::Get()->GetBlankTexture());
    // A name already held only gains a use, from 1 to 2, and keeps its texture even though null is
    // passed.
    tm.AddTexture("made", nullptr);
    EXPECT_EQ(tm.FindTexture("made"), gbuiLib::Get()->GetBlankTexture());
    // "b.tga" is still cached, but the extension is part of the name, so "b" alone does not find
    // it.
    EXPECT_EQ(tm.FindTexture("b"), nullptr);
    EXPECT_EQ(tm.CacheUses().at("made"), 2);
}

TEST_F(Managers, FilesAreDataPathsUnderTheRoot)
{
    AddFile("GUI/Images/HandWritten.tga", TgaBytes(2, 2, 9, 9, 9));
    // This file does exist, one folder above the root, so the failed request below shows that the
    // path was refused and not that the file was absent. It lies outside the scratch root and is
    // therefore removed by hand.
    gbuitest::WriteFile(m_root.parent_path() / "outside.tga", TgaBytes(2, 2, 1, 1, 1));
    TextureManager& tm = Textures();
    EXPECT_TRUE(tm.GetTexture(".\\gui\\images\\handwritten.TGA"));
    EXPECT_TRUE(tm.GetTexture("gui/IMAGES/HandWritten.tga"));
    m_debug.Clear();
    EXPECT_FALSE(tm.GetTexture("..\\outside.tga"));
    EXPECT_TRUE(Logged("Can't load texture: ..\\outside.tga"));
    std::filesystem::remove(m_root.parent_path() / "outside.tga");
}

TEST_F(Managers, MissingAndUndecodableTexturesLogAndAreNotCached)
{
    TextureManager& tm = Textures();
    EXPECT_FALSE(tm.GetTexture("none.tga"));
    EXPECT_TRUE(Logged("Can't load texture: none.tga"));
    // While a layout name is set it is put in front of the message. The name is global state, so
    // it is cleared again for the messages that follow.
    SetGbuiLayoutFileName("Layouts\\Main.uil");
    EXPECT_FALSE(tm.GetTexture("none.tga"));
    EXPECT_TRUE(Logged("gbui: UIL file Layouts\\Main.uil: Can't load texture: none.tga"));
    SetGbuiLayoutFileName(nullptr);

    // Three bytes make no picture. Since the failure is not remembered, the same name works as
    // soon as the file can be decoded.
    AddFile("broken.tga", {1, 2, 3});
    EXPECT_FALSE(tm.GetTexture("broken.tga"));
    EXPECT_TRUE(tm.CacheUses().empty());
    AddFile("broken.tga", TgaBytes(2, 2, 5, 5, 5));
    EXPECT_TRUE(tm.GetTexture("broken.tga"));  // tried again
}

TEST_F(Managers, FontsFoundByFileNameAndReleasedByEitherName)
{
    AddShippedFont("a.cel");
    FontManager& fm = *gbuiLib::Get()->GetFontManager();
    ZQBaseFont* font = fm.GetFont("a.cel");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "a");
    // No Fonts folder is made here: the request is answered by the entry for "a.cel", whose count
    // rises to 2. A release under the foldered name counts against the same entry.
    EXPECT_EQ(fm.GetFont("Fonts\\a.cel"), font);
    EXPECT_EQ(fm.CacheUses(), (std::map<std::string, int32_t>{{"a.cel", 2}}));
    fm.ReleaseFont("Fonts\\a.cel");
    fm.ReleaseFont("never.cel");
    EXPECT_EQ(fm.CacheUses(), (std::map<std::string, int32_t>{{"a.cel", 1}}));
    fm.ReleaseFont("a.cel");
    EXPECT_TRUE(fm.CacheUses().empty());

    EXPECT_EQ(fm.GetFont("missing.cel"), nullptr);
    EXPECT_TRUE(Logged("gbui FontManager: Can't load font: missing.cel"));
}

// A name with its folder, in another case than the folder's, is found where
// it says, though the root folder has no file of that name.
TEST_F(Managers, FontsFoundWhereTheirFolderedNameSays)
{
    AddShippedFont("GUI/Images/HandWrittenFont14.cel");
    FontManager& fm = *gbuiLib::Get()->GetFontManager();
    ZQBaseFont* font = fm.GetFont(".\\gui\\images\\HandWrittenFont14.cel");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "HandWrittenFont14");
    // Has to come before the next request, which logs this very text.
    EXPECT_FALSE(Logged("Can't load font"));
    // The font already held does not answer for this name, and the path leads out of the root, so
    // nothing is found.
    EXPECT_EQ(fm.GetFont("..\\HandWrittenFont14.cel"), nullptr);
    EXPECT_TRUE(Logged("gbui FontManager: Can't load font: ..\\HandWrittenFont14.cel"));
}

TEST_F(Managers, TablesAndPartitionsReportWhatTheyCannotLoad)
{
    EXPECT_EQ(gbuiLib::Get()->GetLocTableManager()->GetTable("Text\\Strings.csv"), nullptr);
    EXPECT_TRUE(Logged("gbui LocTableManager: Can't load Table: Text\\Strings.csv"));
    // A failed load leaves no entry behind for a later lookup to find.
    EXPECT_EQ(gbuiLib::Get()->GetLocTableManager()->FindTable("strings"), nullptr);
    EXPECT_EQ(gbuiLib::Get()->GetStylePartitionManager()->GetStylePartition("Styles.uil"), nullptr);
    EXPECT_TRUE(Logged("gbui StylePartitionManager: Can't load style partition Styles.uil"));
}

TEST_F(Managers, PartitionsAreMadeThroughTheHookAndKeptWhileUsed)
{
    // Static, so that the hooks can reach them without capturing anything. They outlast the test
    // body, hence the reset on the next line.
    static int made = 0, destroyed = 0;
    made = destroyed = 0;
    static std::string lastPath;
    gbuiPartitionHooks hooks;
    hooks.load = [](const char* path) {
        ++made;
        lastPath = path;
        // The manager only passes the pointer along, so an int can play the partition. The destroy
        // hook must cast it back to int before deleting it.
        return reinterpret_cast<gbuiGUIPartition*>(new int(7));
    };
    hooks.destroy = [](gbuiGUIPartition* p) {
        ++destroyed;
        delete reinterpret_cast<int*>(p);
    };
    // The layouts' own hooks come back afterwards.
    const gbuiPartitionHooks layoutHooks = GetGbuiPartitionHooks();
    SetGbuiPartitionHooks(hooks);
    AddFile("Layouts/Styles.uil", {0});
    SetGbuiRootFolder("Layouts", nullptr);
    StylePartitionManager& sm = *gbuiLib::Get()->GetStylePartitionManager();
    gbuiGUIPartition* p = sm.GetStylePartition("Styles.uil");
    ASSERT_NE(p, nullptr);
    // A bare name reaches the hook with the root folder in front, joined by a backslash; a name
    // that already has its folder, as further down, arrives unchanged.
    EXPECT_EQ(lastPath, "Layouts\\Styles.uil");
    EXPECT_EQ(sm.GetStylePartition("Styles.uil"), p);
    sm.ReleaseStylePartition("Styles.uil");
    EXPECT_EQ(destroyed, 0);
    // Two requests made one partition with two uses, so only the second release destroys it.
    sm.ReleaseStylePartition("Styles.uil");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(destroyed, 1);
    sm.GetStylePartition("Layouts/Styles.uil");
    EXPECT_EQ(lastPath, "Layouts/Styles.uil");
    // One partition is still held, and destroying the library gives it to the destroy hook. That
    // must happen before the layouts' hooks return, since theirs would be handed an int.
    gbuiLib::Destroy();
    EXPECT_EQ(destroyed, 2);
    SetGbuiPartitionHooks(layoutHooks);
}

// Sets only the first pixel, which is the one the tests read back. If Create refuses the size or
// the kind, nothing is copied and the image is returned as Create left it.
UiImage Image(uint32_t w, uint32_t h, int kind, std::vector<uint8_t> firstPixel)
{
    UiImage image;
    if (!image.Create(int32_t(w), int32_t(h), kind))
        return image;
    std::copy(firstPixel.begin(), firstPixel.end(), image.pixels.begin());
    return image;
}

TEST_F(Managers, CreateTextureSizesAndChannels)
{
    TextureManager& tm = Textures();
    // Each side is raised to the next power of two and held between 1 and 4096: 100 becomes 128,
    // 5000 is cut to 4096, and 0 becomes 1. The caller's image is resized too, not just the
    // texture.
    const struct {
        uint32_t w, h, outW, outH;
    } sizes[] = {{100, 60, 128, 64}, {5000, 10, 4096, 16}, {64, 32, 64, 32}, {0, 1, 1, 1}};
    for (const auto& s : sizes) {
        UiImage image = Image(s.w, s.h, 5, {});
        NiPointer<NiTexture> texture = tm.CreateTexture(&image);
        ASSERT_TRUE(texture) << s.w;
        EXPECT_EQ(texture->GetWidth(), s.outW);
        EXPECT_EQ(texture->GetHeight(), s.outH);
        EXPECT_EQ(uint32_t(image.width), s.outW);
    }
    // The bytes 00 7C are the word 0x7C00; red moves down ten bits and gives 0x001F, stored as 1F
    // 00. Kinds 4 and 5 swap the first and third byte, and the fourth byte of kind 5 stays in
    // place.
    const struct {
        int kind;
        std::vector<uint8_t> in, out;
    } pixels[] = {
        // 16-bit words, little-endian: red moves to bits 0-4, blue above it.
        {1, {0x00, 0x7C}, {0x1F, 0x00}},  // red in bits 10-14
        {1, {0x1F, 0x00}, {0x00, 0x7C}},
        {2, {0x00, 0xF8}, {0x1F, 0x00}},  // red in bits 11-15
        {3, {0x00, 0x0F}, {0x0F, 0x00}},  // red in bits 8-11
        {4, {1, 2, 3}, {3, 2, 1}},
        {5, {1, 2, 3, 4}, {3, 2, 1, 4}},
    };
    for (const auto& p : pixels) {
        // Two by two is already a power of two each way, so only the channels change.
        UiImage image = Image(2, 2, p.kind, p.in);
        NiPointer<NiTexture> texture = tm.CreateTexture(&image);
        ASSERT_TRUE(texture) << p.kind;
        auto* source = static_cast<NiSourceTexture*>(texture.Get());
        const uint8_t* got = source->GetSourcePixelData()->GetPixels(0);
        EXPECT_EQ(std::vector<uint8_t>(got, got + p.out.size()), p.out) << "kind " << p.kind;
    }
    // Padding keeps the picture at the top left and adds zeros.
    UiImage padded = Image(3, 1, 5, {1, 2, 3, 4});
    NiPointer<NiTexture> texture = tm.CreateTexture(&padded);
    ASSERT_TRUE(texture);
    const uint8_t* px = static_cast<NiSourceTexture*>(texture.Get())->GetSourcePixelData()->GetPixels(0);
    EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{3, 2, 1, 4}));
    // A width of 3 is padded to 4. At four bytes a pixel, the added column starts at byte 12.
    EXPECT_EQ(std::vector<uint8_t>(px + 12, px + 16), (std::vector<uint8_t>{0, 0, 0, 0}));
    UiImage wrong = Image(2, 2, 6, {});
    EXPECT_FALSE(tm.CreateTexture(&wrong));
    // Textures made from images are not entered in the cache; the caller's pointers are what keep
    // them.
    EXPECT_TRUE(tm.CacheUses().empty());
}

}  // namespace
