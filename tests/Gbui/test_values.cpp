// Small values of the toolkit: the bit array, the screen metrics, the root
// folder and the rectangle type.
#include <gtest/gtest.h>

#include <string>

#include "../platform/FakeDebug.h"
#include "BitArray.h"
#include "ScreenRect.h"
#include "gbuiFiles.h"
#include "gbuiScreenMetrics.h"
#include "platform/win32/Debug.h"

namespace {

// Checks bit positions and their bounds, the shared screen metrics, how the root folder is put
// together, and rectangle arithmetic. The recorded asserts, the metrics and the root folder
// outlast a single test, so the tests that change them clear, destroy or reset them at the end,
// and the others start from the defaults.
TEST(BitArray, FortyTwoBitsTakeTwoWordsAndPositionsPastTheEndReport)
{
    platform::ClearRecordedAsserts();
    BitArray bits(42);
    EXPECT_EQ(bits.GetWordCount(), 2u);
    bits.Set(41);
    bits.Set(0);
    EXPECT_TRUE(bits.Test(41));
    EXPECT_TRUE(bits.Test(0));
    EXPECT_FALSE(bits.Test(40));
    // Bit 41 is bit 41 - 32 = 9 of the second word.
    EXPECT_EQ(bits.GetWord(1), 1u << 9);
    bits.Clear(41);
    EXPECT_FALSE(bits.Test(41));
    EXPECT_TRUE(platform::RecordedAsserts().empty());

    // Position 42 still falls inside the second word, so the check has to be against the bit count
    // and not the storage. A refused Set or Clear leaves both words as they were.
    bits.Set(42);
    bits.Set(64);
    bits.Clear(0xFFFFFFFFu);
    EXPECT_FALSE(bits.Test(42));
    EXPECT_EQ(bits.GetWord(0), 1u);
    EXPECT_EQ(bits.GetWord(1), 0u);
    const auto asserts = platform::RecordedAsserts();
    ASSERT_EQ(asserts.size(), 4u);
    for (const auto& a : asserts)
        EXPECT_EQ(a.expression, "pos < mNumBits");
    // The reports come in call order: two from Set, then Clear, then Test. Moving those asserts
    // within their source means updating these numbers.
    EXPECT_EQ(asserts[0].line, 151);
    EXPECT_EQ(asserts[2].line, 158);
    EXPECT_EQ(asserts[3].line, 178);
    platform::ClearRecordedAsserts();
}

TEST(ScreenMetrics, AspectFollowsTheSizeAndFallsBackWithoutHeight)
{
    gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    EXPECT_EQ(m, gbuiScreenMetrics::Get());
    EXPECT_EQ(m->width, 1024.0f);
    EXPECT_EQ(m->height, 768.0f);
    EXPECT_FLOAT_EQ(m->aspect, 4.0f / 3.0f);
    // With no height to divide by, the aspect goes to 4:3 whatever the width.
    m->SetHeight(0.0f);
    m->SetWidth(1280.0f);
    EXPECT_EQ(m->aspect, 4.0f / 3.0f);
    m->SetHeight(720.0f);
    m->SetWidth(1280.0f);
    EXPECT_FLOAT_EQ(m->aspect, 16.0f / 9.0f);
    gbuiScreenMetrics::Destroy();
    EXPECT_EQ(gbuiScreenMetrics::Get()->width, 1024.0f);
    gbuiScreenMetrics::Destroy();
}

TEST(RootFolder, ComposedFromFolderAndSubFolder)
{
    // Trailing spaces and slashes are trimmed from the folder, then one backslash and the
    // subfolder are added. A lone backslash is kept, so it ends up doubled.
    const struct {
        const char* folder;
        const char* sub;
        const char* root;
    } cases[] = {
        {"Data\\", nullptr, "Data\\"},
        {"Data/", "Layouts", "Data\\Layouts"},
        {"\\", nullptr, "\\\\"},
        {"Data \\/ ", "", "Data\\"},
        {".", nullptr, ".\\"},
    };
    for (const auto& c : cases) {
        SetGbuiRootFolder(c.folder, c.sub);
        EXPECT_EQ(GetGbuiRootFolder(), c.root) << c.folder;
    }
    SetGbuiRootFolder(".", nullptr);
}

TEST(RootFolder, TooLongIsRefusedAndTheOldRootKept)
{
    fakes::DebugOutput debug;
    SetGbuiRootFolder("Data", "Layouts");
    // 200 + 1 + 70 = 271 characters, over the limit of 260.
    SetGbuiRootFolder(std::string(200, 'a').c_str(), std::string(70, 'b').c_str());
    EXPECT_EQ(GetGbuiRootFolder(), "Data\\Layouts");
    EXPECT_NE(debug.Text().find("gbui: root folder too long"), std::string::npos);
    // Exactly 260 characters is accepted.
    SetGbuiRootFolder(std::string(200, 'a').c_str(), std::string(59, 'b').c_str());
    EXPECT_EQ(GetGbuiRootFolder().size(), 260u);
    SetGbuiRootFolder(".", nullptr);
}

TEST(ScreenRect, OperationsInPixelsAndShares)
{
    ScreenRect r(10.4f, 20.6f, 5.5f, 7.49f);
    // Sides round to the nearest pixel, so 5.5 becomes 6.
    r.Snap(false);
    EXPECT_EQ(r, ScreenRect(10.0f, 21.0f, 6.0f, 7.0f));
    r.Translate(1.0f, -1.0f);
    EXPECT_EQ(r, ScreenRect(11.0f, 22.0f, 5.0f, 6.0f));
    ScreenRect a(0, 10, 0, 10);
    EXPECT_TRUE(a.Intersect(ScreenRect(5, 20, -5, 5)));
    EXPECT_EQ(a, ScreenRect(5, 10, 0, 5));
    ScreenRect b(0, 10, 0, 10);
    EXPECT_FALSE(b.Intersect(ScreenRect(11, 20, 0, 10)));
    EXPECT_TRUE(b.IsClippedAway());
    ScreenRect touching(0, 10, 0, 10);
    // Sharing only the edge at 10 counts as no overlap.
    EXPECT_FALSE(touching.Intersect(ScreenRect(10, 20, 0, 10)));
    EXPECT_TRUE(ScreenRect().IsZero());
    ScreenRect shares(0.3f, 0.5f, 0.1f, 0.2f);
    // Shares snap through pixels of the 1024 x 768 default: 0.3 * 1024 = 307.2 becomes 307, and
    // 0.1 * 768 = 76.8 becomes 77.
    shares.Snap(true);
    EXPECT_FLOAT_EQ(shares.left, 307.0f / 1024.0f);
    EXPECT_FLOAT_EQ(shares.top, 77.0f / 768.0f);
    gbuiScreenMetrics::Destroy();
}

}  // namespace
