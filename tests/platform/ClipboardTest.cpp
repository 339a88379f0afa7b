// The headless clipboard: text handed over in a memory block, read back,
// and each injected failure (busy, empty, no memory) changing nothing; a
// real clipboard behind it, and the code page its text crosses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/Clipboard.h"
#include "platform/win32/WindowImpl.h"

namespace {

class Clipboard : public testing::Test {
protected:
    Clipboard() { platform::win32::ResetClipboard(); }
    ~Clipboard() override { platform::win32::ResetClipboard(); }

    // The steps a copy takes; false at the first refusal.
    static bool Copy(const std::string& text)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (!block)
            return false;
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!OpenClipboard(nullptr)) {
            GlobalFree(block);
            return false;
        }
        EmptyClipboard();
        const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!set)
            GlobalFree(block);
        CloseClipboard();
        return set;
    }
};

TEST_F(Clipboard, TextGoesOverAndComesBack)
{
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(Copy("hello"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "hello");
    EXPECT_EQ(GlobalSize(data), 6u);
    // The clipboard's block stays its own.
    EXPECT_EQ(GlobalFree(data), data);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(platform::win32::ClipboardText(), std::optional<std::string>("hello"));
}

TEST_F(Clipboard, FailuresChangeNothing)
{
    ASSERT_TRUE(Copy("kept"));
    platform::win32::SetClipboardBusy(true);
    EXPECT_FALSE(Copy("lost"));
    platform::win32::SetClipboardBusy(false);
    platform::win32::SetGlobalAllocFails(true);
    EXPECT_FALSE(Copy("lost"));
    platform::win32::SetGlobalAllocFails(false);
    EXPECT_EQ(platform::win32::ClipboardText(), std::optional<std::string>("kept"));
    // Closed, nothing can be emptied or set.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(uintptr_t(16))), nullptr);
    platform::win32::SetClipboardText(std::nullopt);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Clipboard, ARealClipboardIsReadOnOpenAndWrittenOnClose)
{
    static std::string real = "outside";
    static const platform::win32::RealClipboard kReal = {
        [] { return std::optional<std::string>(real); },
        [](const std::string& text) {
            real = text;
            return true;
        },
    };
    platform::win32::InstallRealClipboard(&kReal);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "outside");
    CloseClipboard();
    EXPECT_EQ(real, "outside");
    ASSERT_TRUE(Copy("inside"));
    EXPECT_EQ(real, "inside");
    platform::win32::InstallRealClipboard(nullptr);
}

// Text another program copied is there before the clipboard is opened.
TEST_F(Clipboard, AvailabilityAsksTheRealClipboardWhileClosed)
{
    static bool has = false;
    static const platform::win32::RealClipboard kAsked = {
        [] { return has ? std::optional<std::string>("elsewhere") : std::nullopt; },
        [](const std::string&) { return true; },
        [] { return has; },
    };
    static const platform::win32::RealClipboard kNoQuery = {
        [] { return has ? std::optional<std::string>("elsewhere") : std::nullopt; },
        [](const std::string&) { return true; },
    };
    for (const platform::win32::RealClipboard* real : {&kAsked, &kNoQuery}) {
        platform::win32::ResetClipboard();
        platform::win32::InstallRealClipboard(real);
        has = false;
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
        has = true;
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "elsewhere");
        CloseClipboard();
        has = false;
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    }
    platform::win32::InstallRealClipboard(nullptr);
}

// The clipboard layer's text is ANSI; a real clipboard's is UTF-8.
TEST(ClipboardText, AnsiCrossesUtf8BothWays)
{
    const struct {
        const char* ansi;
        const char* utf8;
    } cases[] = {{"plain", "plain"}, {"caf\xE9", "caf\xC3\xA9"}, {"\x80 5", "\xE2\x82\xAC 5"},
                 {"\x9F\xFF", "\xC5\xB8\xC3\xBF"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::win32::AnsiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(platform::win32::Utf8ToAnsi(c.utf8), c.ansi);
    }
    // Typed, a character the code page lacks comes as the byte no box
    // holds, never as a '?' the player did not type; one it has comes as
    // itself.
    const struct {
        const char* utf8;
        std::string typed;
    } typed[] = {{"\xD0\xBA", std::string(1, platform::win32::kTypedNotInCodePage)},
                 {"a\xE2\x82\xAC\xC3\xA9?", "a\x80\xE9?"},
                 {"\xF0\x9F\x98\x80", std::string(1, platform::win32::kTypedNotInCodePage)}};
    for (const auto& t : typed) {
        EXPECT_EQ(platform::win32::Utf8ToAnsi(t.utf8, platform::win32::kTypedNotInCodePage), t.typed) << t.utf8;
        EXPECT_EQ(platform::win32::Utf8ToAnsi(t.utf8).find(platform::win32::kTypedNotInCodePage), std::string::npos);
    }
    // Every byte the code page defines comes back as itself.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        const std::string one(1, char(b));
        EXPECT_EQ(platform::win32::Utf8ToAnsi(platform::win32::AnsiToUtf8(one)), one) << b;
    }
}

}  // namespace
