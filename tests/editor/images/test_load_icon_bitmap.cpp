// Icon previews from TARGA and BMP files the tests write: sizes, depths,
// alpha whitening, row order, and the messages for files that do not fit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestImages.h"
#include "editor/images/IconImage.h"
#include "editor/images/LoadIconBitmap.h"
#include "platform/PictureBound.h"
#include "platform/mfc/MfcDriver.h"

namespace fs = std::filesystem;
using mfc::ScopedUi;
using namespace testimages;

namespace {

// Gives each test a folder of its own, named after the test, and removes it afterwards. SetUp also
// removes it first, so that files left by a run that broke off cannot change the result.
class IconFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 (std::string("vltr_icons_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }
    // Returns the full path as text because the loader takes it in that form and its messages
    // repeat it word for word.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteBytes(m_root / name, bytes);
        return (m_root / name).string();
    }
    fs::path m_root;
};

// The "B G R x" bytes of pixel (x, y), row 0 the top.
std::vector<uint8_t> PixelAt(const IconPicture& p, int size, int x, int y)
{
    // Four bytes a pixel, with no padding between rows. For size 32, (5, 0) starts at 5 * 4 = 20
    // and (31, 17) at (17 * 32 + 31) * 4 = 2300.
    size_t at = (size_t(y) * size_t(size) + size_t(x)) * 4;
    return {p.pixels[at], p.pixels[at + 1], p.pixels[at + 2], p.pixels[at + 3]};
}

// Spells out the call as ScopedUi records it, so a comparison covers the title and the number at
// the end as well as the text.
std::string Box(const std::string& text) { return "MessageBox \"Icon Selection\" \"" + text + "\" 48"; }

size_t CountBoxes(const ScopedUi& ui)
{
    size_t n = 0;
    // Searching backwards from position 0 can match only at the start, so this counts the calls
    // that begin with "MessageBox".
    for (const std::string& call : ui.Calls())
        n += call.rfind("MessageBox", 0) == 0;
    return n;
}

// A 32 x 32 image with a transparent top-left pixel and known colours.
TestImage AlphaIcon()
{
    // At 32 x 32 the gradient stays within a byte (31 * 7 = 217, 31 * 5 = 155), so no two pixels
    // share a colour and a swapped row or column shows. Alpha 0 in the corner is the value to be
    // whitened; 128 at (5, 0) is one that must not be.
    TestImage image = Gradient(32, 32);
    image.At(0, 0).a = 0;
    image.At(5, 0).a = 128;
    return image;
}

}  // namespace

TEST_F(IconFolder, FilesThatDoNotFitAreToldAndHoldNothing)
{
    TestImage square64 = Gradient(64, 64);
    const std::vector<uint8_t> whole = Targa(square64, 24);
    // The files are written while this table is built, so they exist before the loop starts. The
    // mono, sixteen and nibbles pictures are 64 x 64 and asked for at 64, so their depth is what
    // gets them refused, not their size. "short" ends inside the 18-byte TARGA header, and "cut"
    // lacks only the last byte of its pixels. "strip" covers few pixels but is 8193 wide, so a
    // long side is enough to go over the bound.
    struct Case {
        std::string path;
        int size;
        std::string message;
    } cases[] = {
        {(m_root / "missing.tga").string(), 32, "Can't find or load " + (m_root / "missing.tga").string()},
        {Write("big.tga", Targa(square64, 24)), 32,
         "This type of icon should be a 32 x 32 bitmap.  " + (m_root / "big.tga").string() + " is a 64 x 64 bitmap."},
        {Write("narrow.tga", Targa(Gradient(127, 128), 32)), 128,
         "This type of icon should be a 128 x 128 bitmap.  " + (m_root / "narrow.tga").string() +
             " is a 127 x 128 bitmap."},
        {Write("short.tga", std::vector<uint8_t>(whole.begin(), whole.begin() + 12)), 64,
         "Can't find or load " + (m_root / "short.tga").string()},
        {Write("cut.tga", std::vector<uint8_t>(whole.begin(), whole.end() - 1)), 64,
         "Can't find or load " + (m_root / "cut.tga").string()},
        {Write("mono.bmp", Bmp(square64, 1)), 64, "Can't find or load " + (m_root / "mono.bmp").string()},
        {Write("sixteen.tga", Targa(square64, 16)), 64, "Can't find or load " + (m_root / "sixteen.tga").string()},
        {Write("text.tga", {'h', 'e', 'l', 'l', 'o'}), 64, "Can't find or load " + (m_root / "text.tga").string()},
        {Write("nibbles.tga", ImageTestFiles::TgaMapped(1, 64, 64, 4, 0, 0, 16, 24, std::vector<uint8_t>(48, 9),
                                                        std::vector<uint8_t>(64 * 32, 0x12))),
         64, "Can't find or load " + (m_root / "nibbles.tga").string()},
        {Write("nibbles.bmp", Bmp(square64, 4)), 64, "Can't find or load " + (m_root / "nibbles.bmp").string()},
        // Headers alone that claim pictures over the bound: named with the size.
        {Write("huge.tga", ImageTestFiles::Tga(2, 16384, 16384, 32, 0x28, {})), 64,
         "Can't find or load " + (m_root / "huge.tga").string() + ": " +
             platform::PictureTooLargeText(16384, 16384)},
        {Write("strip.bmp", ImageTestFiles::Bmp(8193, 16, 24, 0, 40, {})), 64,
         "Can't find or load " + (m_root / "strip.bmp").string() + ": " + platform::PictureTooLargeText(8193, 16)},
    };
    for (const Case& c : cases) {
        // A new ScopedUi for each case keeps the calls of earlier cases out of the count below.
        ScopedUi ui;
        IconPicture picture;
        // A previous preview goes whatever happens.
        LoadIconBitmap(Write("good.tga", Targa(square64, 24)), picture, 64, false);
        // The picture must be filled first; otherwise its being empty after the failed load would
        // prove nothing.
        ASSERT_FALSE(picture.Empty());
        // The answer is set before the load because the message box comes up inside it.
        ui.AnswerMessageBox(IDOK, c.message);
        LoadIconBitmap(c.path, picture, c.size, true);
        EXPECT_TRUE(picture.Empty()) << c.path;
        EXPECT_TRUE(picture.pixels.empty()) << c.path;
        ASSERT_FALSE(ui.Calls().empty());
        EXPECT_EQ(ui.Calls().back(), Box(c.message));
        // Exactly one box: a file that fails must not be told twice, for instance once for loading
        // and again for its size.
        EXPECT_EQ(CountBoxes(ui), 1u);
    }
}

// A picture of the data is read only from its folder, and only when it is a
// regular file: a pipe is refused without waiting for a writer, a link out
// of the folder is told as one that cannot be loaded. A file the author
// chose (no folder) may lie anywhere.
TEST_F(IconFolder, PicturesThatAreNoFilesOrLieOutsideTheirFolderAreRefused)
{
    const fs::path images = m_root / "images";
    fs::create_directories(images);
    // A good 24-bit picture of the size asked for, so only its place outside the folder can be the
    // reason to refuse it.
    const std::string outside = Write("outside.tga", Targa(Gradient(32, 32), 24));
    fs::create_symlink(outside, images / "linked.tga");
    ASSERT_EQ(::mkfifo((images / "pipe.tga").c_str(), 0600), 0);
    for (const char* name : {"linked.tga", "pipe.tga"}) {
        SCOPED_TRACE(name);
        const std::string path = (images / name).string();
        ScopedUi ui;
        ui.AnswerMessageBox(IDOK, "Can't find or load " + path);
        IconPicture picture;
        // The last argument is the folder the picture has to lie in. The loads without it are
        // those of files the author chose.
        LoadIconBitmap(path, picture, 32, false, false, images.string());
        EXPECT_TRUE(picture.Empty());
        ASSERT_FALSE(ui.Calls().empty());
        EXPECT_EQ(ui.Calls().back(), Box("Can't find or load " + path));
    }
    ScopedUi ui;
    IconPicture chosen;
    // The same link loads when no folder is given, which shows that the refusal above came from
    // the folder check and not from the link or the picture.
    LoadIconBitmap((images / "linked.tga").string(), chosen, 32, false);
    EXPECT_FALSE(chosen.Empty());
}

// A picture that may be smaller takes a smaller square as it is; anything
// else still has to be the size.
TEST_F(IconFolder, ASmallerSquareIsTakenWhereSmallerIsAllowed)
{
    // Both ends of the range are taken, 16 and 128. The refused ones each break one rule: 8 is too
    // small, 64 x 32 is not square and 1024 is too large.
    struct Case {
        const char* name;
        int width, height;
        bool taken;
    } cases[] = {
        {"s64.tga", 64, 64, true}, {"s128.tga", 128, 128, true}, {"s16.tga", 16, 16, true},
        {"s8.tga", 8, 8, false},   {"wide.tga", 64, 32, false},  {"big.tga", 1024, 1024, false},
    };
    for (const Case& c : cases) {
        ScopedUi ui;
        IconPicture picture;
        const std::string path = Write(c.name, Targa(Gradient(c.width, c.height), 24));
        // Only the refused cases expect a box; the taken ones must load without any, as the count
        // below checks.
        if (!c.taken)
            ui.AnswerMessageBox(IDOK, "This type of icon should be a square bitmap from 16 x 16 to 128 x 128.  " +
                                          path + " is a " + std::to_string(c.width) + " x " +
                                          std::to_string(c.height) + " bitmap.");
        // The fifth argument allows smaller squares, and 128 then becomes the upper limit instead
        // of the exact size.
        LoadIconBitmap(path, picture, 128, false, true);
        EXPECT_EQ(!picture.Empty(), c.taken) << c.name;
        EXPECT_EQ(CountBoxes(ui), c.taken ? 0u : 1u) << c.name;
    }
}

TEST_F(IconFolder, AlphaZeroTurnsWhiteAndRowsComeTopFirst)
{
    const TestImage image = AlphaIcon();
    const std::string path = Write("UI_Icon_Alliance_a_32.tga", Targa(image, 32));
    // The same file is loaded with and without alpha asked for: only the corner pixel may differ
    // between the two.
    for (bool alpha : {true, false}) {
        ScopedUi ui;
        IconPicture picture;
        LoadIconBitmap(path, picture, 32, alpha);
        ASSERT_FALSE(picture.Empty());
        EXPECT_EQ(CountBoxes(ui), 0u);
        ASSERT_EQ(picture.pixels.size(), 32u * 32u * 4u);
        const Rgba& tl = image.At(0, 0);
        // The fourth byte tells the two apart as well: a whitened pixel is 0xFF throughout, while
        // a kept one has its colour and a 0.
        const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF, 0xFF}, kept = {tl.b, tl.g, tl.r, 0};
        EXPECT_EQ(PixelAt(picture, 32, 0, 0), alpha ? white : kept);
        // These pixels keep their colour either way. (5, 0) gives 90, 0, 35, 0: its alpha of 128
        // neither whitens it nor reaches the fourth byte. (0, 31) gives 90, 155, 0, 0, which shows
        // the bottom row last although the file stores it first.
        for (auto [x, y] : {std::pair{5, 0}, std::pair{1, 0}, std::pair{0, 31}, std::pair{31, 17}}) {
            const Rgba& p = image.At(x, y);
            EXPECT_EQ(PixelAt(picture, 32, x, y), (std::vector<uint8_t>{p.b, p.g, p.r, 0})) << x << "," << y;
        }
        BITMAP bm{};
        ASSERT_TRUE(picture.bitmap->GetBitmap(&bm));
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 32);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        const mfc::Pixels* shown = picture.bitmap->Data();
        ASSERT_NE(shown, nullptr);
        // The bitmap's own pixels are read as 0xRRGGBB, the reverse of the byte order above: green
        // 155 and blue 90 at (0, 31) make 0x009B5A. This checks that the bitmap shown agrees with
        // the bytes kept beside it.
        EXPECT_EQ(shown->At(0, 31), uint32_t(image.At(0, 31).r) << 16 | uint32_t(image.At(0, 31).g) << 8 | 90u);
        // The corner's red is 0, so it has no term here; without whitening the value is 0x00005A.
        EXPECT_EQ(shown->At(0, 0), alpha ? 0xFFFFFFu : (uint32_t(tl.g) << 8 | 90u));
    }
}

TEST_F(IconFolder, TwentyFourBitsWithAlphaAskedIsToldThenShown)
{
    // Written at 24 bits, the image loses its alpha, so there is none to give when the load asks
    // for it.
    const std::string path = Write("UI_CHP_x.tga", Targa(AlphaIcon(), 24));
    ScopedUi ui;
    ui.AnswerMessageBox(IDOK);
    IconPicture picture;
    LoadIconBitmap(path, picture, 32, true);
    ASSERT_FALSE(ui.Calls().empty());
    EXPECT_EQ(ui.Calls().back(), Box("Can't access " + path + " alpha channel"));
    // Unlike the other messages, this one does not stop the load: the picture is filled, and its
    // corner keeps its colour because no alpha was there to whiten it.
    ASSERT_FALSE(picture.Empty());
    const Rgba tl = AlphaIcon().At(0, 0);
    EXPECT_EQ(PixelAt(picture, 32, 0, 0), (std::vector<uint8_t>{tl.b, tl.g, tl.r, 0}));
}

TEST_F(IconFolder, OtherFormsGiveTheSamePixels)
{
    const TestImage image = AlphaIcon();
    TestImage opaque = image;
    for (Rgba& p : opaque.pixels)
        p.a = 255;
    ScopedUi ui;
    // The two reference pictures. They differ only at the corner, white in the first and 90, 0, 0
    // in the second, so each case must be compared with the one loaded with the same alpha
    // setting.
    IconPicture plain;
    LoadIconBitmap(Write("plain.tga", Targa(image, 32)), plain, 32, true);
    ASSERT_FALSE(plain.Empty());
    IconPicture plain24;
    LoadIconBitmap(Write("plain24.tga", Targa(opaque, 24)), plain24, 32, false);
    ASSERT_FALSE(plain24.Empty());
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool alpha;
        // Refers to a picture above instead of copying it, so both must be loaded before the table
        // is built and outlive it.
        const IconPicture& same;
    } cases[] = {
        {"rle.tga", Targa(image, 32, TargaKind::RunLength), true, plain},
        {"rle24.tga", Targa(opaque, 24, TargaKind::RunLength), false, plain24},
        {"topdown.tga", Targa(image, 32, TargaKind::Plain, true), true, plain},
        {"really_a_bitmap.tga", Bmp(opaque, 24), false, plain24},
        {"bitmap32.tga", Bmp(image, 32), true, plain},
    };
    for (const Case& c : cases) {
        IconPicture picture;
        // One case is a BMP under a ".tga" name: the loader has to go by the content, not by the
        // ending.
        LoadIconBitmap(Write(c.name, c.bytes), picture, 32, c.alpha);
        ASSERT_FALSE(picture.Empty()) << c.name;
        EXPECT_EQ(picture.pixels, c.same.pixels) << c.name;
    }
    EXPECT_EQ(CountBoxes(ui), 0u);
}

TEST_F(IconFolder, GreyAndPaletteFilesAreTwentyFourBitsWithoutAlpha)
{
    TestImage image = Gradient(16, 16);
    for (const auto& [name, bytes] : {std::pair{std::string("grey.tga"), Targa(image, 8, TargaKind::Grey)},
                                      std::pair{std::string("palette.bmp"), Bmp(image, 8)}}) {
        IconImage kit;
        // Calls IconImage directly, without the preview's size and message steps. The TARGA format
        // is passed for the BMP too, and the load must still succeed.
        ASSERT_TRUE(kit.Load(Write(name, bytes), IconImage::kFormatTarga)) << name;
        EXPECT_EQ(kit.GetBpp(), 24u);
        EXPECT_EQ(kit.GetPlanes(), 1u);
        EXPECT_FALSE(kit.AlphaIsValid());
        // Three bytes a pixel, 768 in all: the single grey or palette byte of the file has been
        // widened to full colour.
        ASSERT_EQ(kit.GetBitsSize(), 16u * 16u * 3u);
        // Stored row 0 is the bottom: green there is 15 * 5.
        EXPECT_EQ(kit.GetBits()[0], 75);
        // Grey means the three channels are equal, so each holds the same 75.
        EXPECT_EQ(kit.GetBits()[1], 75);
        EXPECT_EQ(kit.GetBits()[2], 75);
    }
}

TEST_F(IconFolder, AnEmptyPathClearsWithoutAMessage)
{
    ScopedUi ui;
    IconPicture picture;
    LoadIconBitmap(Write("a.tga", Targa(Gradient(32, 32), 24)), picture, 32, false);
    ASSERT_FALSE(picture.Empty());
    // Alpha is asked for as well, yet an empty path must bring up neither the alpha message nor
    // the one for a file that cannot be found; it only clears the preview.
    LoadIconBitmap("", picture, 32, true);
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(picture.pixels.empty());
    EXPECT_EQ(CountBoxes(ui), 0u);
}
