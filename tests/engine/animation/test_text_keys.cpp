// Text keys and the string palette: palette growth and lookup, key
// equivalence, the stream forms and damaged palettes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AnimTestSupport.h"
#include "NiTextKeyExtraData.h"

namespace {

// Wraps one palette record as a whole scene. The body gives the buffer size, the bytes and then
// the used length, in that order.
std::vector<uint8_t> PaletteScene(const std::string& body)
{
    return BuildSceneText("version 10.2.0.0\nuserversion 0\nobject P NiStringPalette\n" + body + "\ntop P\n");
}

}  // namespace

TEST(NiStringPalette, AddFindAndGrow)
{
    NiStringPalette palette(32);
    const uint32_t first = palette.AddString("Bip01");
    EXPECT_EQ(first, 0u);
    // Five characters and a terminator make 6 bytes, which is also the offset of the next text.
    EXPECT_EQ(palette.GetLength(), 6u);
    // A text already present gives back its old offset and adds nothing.
    EXPECT_EQ(palette.AddString("Bip01"), first);
    EXPECT_EQ(palette.GetLength(), 6u);
    EXPECT_EQ(palette.AddString("Head"), 6u);
    uint32_t offset = 99;
    ASSERT_TRUE(palette.FindString("Head", offset));
    EXPECT_EQ(offset, 6u);
    // "Bip0" is only the start of a stored text; a match must cover a text up to its terminator.
    EXPECT_FALSE(palette.FindString("Bip0", offset));
    EXPECT_STREQ(palette.GetText(6), "Head");
    // The used length is 6 + 5 = 11, so offset 11 is the first one outside and gives null.
    EXPECT_EQ(palette.GetText(11), nullptr);

    // Capacity 8 holding 7 bytes, plus 3 characters: one doubling.
    NiStringPalette small(8);
    small.AddString("abcdef");
    EXPECT_EQ(small.GetLength(), 7u);
    // The new text needs 4 bytes with its terminator, 11 in all, so 8 becomes 16. Offsets handed
    // out earlier must still hold after the buffer has grown.
    EXPECT_EQ(small.AddString("xyz"), 7u);
    EXPECT_EQ(small.GetCapacity(), 16u);
    EXPECT_STREQ(small.GetText(0), "abcdef");
    EXPECT_STREQ(small.GetText(7), "xyz");

    // Empty palettes and texts longer than one doubling still get room.
    NiStringPalette empty;
    EXPECT_FALSE(empty.FindString("a", offset));
    EXPECT_EQ(empty.AddString("a fairly long name"), 0u);
    // The text has 18 characters and a terminator. Doubling a capacity of 0 would never get there,
    // so growth must also look at the size needed.
    EXPECT_GE(empty.GetCapacity(), 19u);
    EXPECT_STREQ(empty.GetText(0), "a fairly long name");
    NiStringPalette tiny(2);
    tiny.AddString("a");
    // The palette is full at 2 bytes and needs 13; one doubling would give only 4.
    EXPECT_EQ(tiny.AddString("0123456789"), 2u);
    EXPECT_STREQ(tiny.GetText(2), "0123456789");
}

TEST(NiStringPalette, SavesOnlyTheUsedBytes)
{
    ScopedAnimationModule module;
    NiPointer<NiStringPalette> palette = new NiStringPalette(320);
    std::string text(39, 'n');
    palette->AddString(text.c_str());
    // 39 characters and a terminator: 40 of the 320 bytes are in use.
    ASSERT_EQ(palette->GetLength(), 40u);
    NiStream stream;
    stream.AddTopObject(palette);
    const std::vector<uint8_t> bytes = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, bytes)) << again.GetErrorText();
    const auto* loaded = static_cast<NiStringPalette*>(again.GetTopObjectAt(0));
    EXPECT_EQ(loaded->GetLength(), 40u);
    // The unused room is not written, so the loaded palette is exactly as large as its texts.
    EXPECT_EQ(loaded->GetCapacity(), 40u);
    EXPECT_STREQ(loaded->GetText(0), text.c_str());
    EXPECT_FALSE(loaded->IsEquivalent(palette));  // capacities differ
}

TEST(NiStringPalette, DamagedPalettesFail)
{
    ScopedAnimationModule module;
    struct Case {
        const char* body;
        bool loads;
    };
    // The first case is good although its buffer does not end in a terminator: the length of 3
    // stops right at the zero byte, and what lies beyond it does not count. An empty palette is
    // good too.
    const Case cases[] = {
        {"u32 4 bytes 61620063 u32 3", true},
        {"u32 0 u32 0", true},
        {"u32 4 bytes 61620063 u32 5", false},      // length past the buffer
        {"u32 4 bytes 61626364 u32 4", false},      // no terminator at the end
        {"u32 4 bytes 61620063 u32 4", false},      // last text unterminated
        {"u32 4000000 bytes 6162 u32 2", false},    // size past the file
        {"u32 4 bytes 616200", false},              // cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        NiStream stream;
        EXPECT_EQ(LoadBytes(stream, PaletteScene(c.body)), c.loads) << stream.GetErrorText();
    }
}

TEST(NiTextKeyExtraData, EquivalenceCopiesAndFixtureRoundTrip)
{
    const NiTextKey keys[] = {NiTextKey(0.0f, "start"), NiTextKey(1.0f, "End"), NiTextKey(2.0f, nullptr)};
    NiPointer<NiTextKeyExtraData> a = new NiTextKeyExtraData;
    NiPointer<NiTextKeyExtraData> b = new NiTextKeyExtraData;
    a->SetKeys(keys, 3);
    b->SetKeys(keys, 3);
    EXPECT_TRUE(a->IsEquivalent(b));
    EXPECT_FALSE(a->IsEquivalent(nullptr));
    // Only the middle key differs from the originals, so a failed comparison can be put down to
    // it.
    NiTextKey changed[] = {keys[0], NiTextKey(1.0f, "end"), keys[2]};
    b->SetKeys(changed, 3);
    EXPECT_FALSE(a->IsEquivalent(b));  // one letter's case
    // The case change is undone first, leaving null against empty as the only difference.
    changed[1].SetText("End");
    changed[2].SetText("");
    b->SetKeys(changed, 3);
    EXPECT_FALSE(a->IsEquivalent(b));  // null against empty
    b->SetKeys(keys, 2);
    // The two keys left are equal to the first two of a, so here the count alone decides.
    EXPECT_FALSE(a->IsEquivalent(b));

    NiTextKey copy = keys[1];
    copy.SetText("other");
    // A copied key has its own text: setting the copy's leaves the source as it was.
    EXPECT_STREQ(keys[1].GetText(), "End");

    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("text_keys_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    const auto* loaded = static_cast<NiTextKeyExtraData*>(stream.GetTopObjectAt(0));
    ASSERT_EQ(loaded->GetNumKeys(), 3u);
    EXPECT_STREQ(loaded->GetName(), "keys");
    EXPECT_EQ(loaded->GetKeys()[1].GetTime(), 0.5f);
    EXPECT_STREQ(loaded->GetKeys()[1].GetText(), "morph:smile");
    const auto* palette = static_cast<NiStringPalette*>(stream.GetTopObjectAt(1));
    EXPECT_STREQ(palette->GetText(4), "Head");
    // Cuts 1, 8, 15 and so on bytes from the end, never 0, so no pass loads the whole file. The
    // loop asks only that each load returns.
    for (size_t cut = 1; cut < bytes.size(); cut += 7) {
        NiStream part;
        LoadBytes(part, std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<long>(cut)));
    }
    NiStream huge;
    // The record claims 100000 keys but holds one, so the count must not be believed before the
    // data bears it out.
    EXPECT_FALSE(LoadBytes(huge, BuildSceneText("version 10.2.0.0\nuserversion 0\nobject K NiTextKeyExtraData\n"
                                                 "text \"k\" u32 100000 f32 0 text \"a\"\ntop K\n")));
}
