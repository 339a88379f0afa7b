// The headless clipboard: text handed over in a memory block, read back,
// and each injected failure (busy, empty, no memory) changing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/Clipboard.h"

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

}  // namespace
