// The library object: its root node, blank pixels, the Caps Lock switch-off,
// the double-click time and the screen-space camera.
#include <gtest/gtest.h>

#include "GbuiTestSupport.h"
#include "NiSourceTexture.h"
#include "gbuiDrawable.h"

namespace {

using Library = gbuitest::ToolkitTest;

TEST_F(Library, RootNodeAndBlankPixels)
{
    gbuiLib* lib = gbuiLib::Get();
    EXPECT_EQ(gbuiLib::Get(), lib);
    NiNode* root = lib->GetRootNode();
    ASSERT_NE(root, nullptr);
    // This is the capacity of the child array, not the number of children: a fresh root has no
    // slots set aside.
    EXPECT_EQ(root->GetChildCapacity(), 0u);
    EXPECT_EQ(root->GetTranslate().z, 500.0f);
    EXPECT_EQ(root->GetTranslate().x, 0.0f);
    EXPECT_EQ(root->GetWorldTranslate().z, 500.0f);
    EXPECT_EQ(lib->m_rootDepth, 500.0f);
    NiPixelData* blank = lib->GetBlankPixels();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetWidth(), 2u);
    EXPECT_EQ(blank->GetHeight(), 1u);
    const uint8_t* p = blank->GetPixels(0);
    // Two pixels of four bytes each make the 8 bytes compared: the left one all zero, the right
    // one all 255.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255}));
    auto* texture = static_cast<NiSourceTexture*>(lib->GetBlankTexture());
    ASSERT_NE(texture, nullptr);
    // Compares pointers, so the texture must share the library's pixel data and not hold a copy.
    EXPECT_EQ(texture->GetSourcePixelData(), blank);
    ASSERT_NE(lib->m_spFocusRectangle, nullptr);
    EXPECT_STREQ(lib->m_spFocusRectangle->GetTypeRecord()->GetName(), "gbuiOutlineRectangle");
    EXPECT_TRUE(gbuiLib::DrawsFocusRectangle());
    EXPECT_TRUE(gbuiLib::BringsPressedToFront());
}

TEST_F(Library, StartingWithCapsLockOnTurnsItOff)
{
    // The toggle has to be on before Get, because the library deals with it while it is being
    // created.
    platform::win32::SetCapsLockToggle(true);
    ASSERT_NE(GetKeyState(int(VK_CAPITAL)), 0);
    gbuiLib::Get();
    const auto inputs = platform::win32::RecordedKeyInputs();
    // One full keystroke is expected, down and then up, since Caps Lock flips on a press and
    // cannot be set directly.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].wVk, VK_CAPITAL);
    EXPECT_EQ(inputs[0].dwFlags & KEYEVENTF_KEYUP, 0u);
    EXPECT_EQ(inputs[1].wVk, VK_CAPITAL);
    EXPECT_EQ(inputs[1].dwFlags & KEYEVENTF_KEYUP, KEYEVENTF_KEYUP);
    EXPECT_EQ(GetKeyState(int(VK_CAPITAL)), 0);
}

TEST_F(Library, CapsLockOffOrOnlyShiftHeldSendsNothing)
{
    platform::win32::SetKeyDown(int(VK_SHIFT), true);
    gbuiLib::Get();
    EXPECT_TRUE(platform::win32::RecordedKeyInputs().empty());
    // The high bit means held and the low bit toggled, so 0x8000 is Shift down with no toggle. The
    // cast is needed because GetKeyState returns a signed short, which is negative here.
    EXPECT_EQ(uint16_t(GetKeyState(int(VK_SHIFT))), 0x8000u);
}

TEST_F(Library, DoubleClickTimeFromTheSystemOnceTheLibraryExists)
{
    // Without a library the time is 0.5 seconds even though the system says 600 ms. Creating the
    // library picks up 0.6, and each change of the system time below is followed by a new library
    // that reads it.
    gbuiLib::Destroy();
    platform::win32::SetDoubleClickTime(600);
    EXPECT_FLOAT_EQ(gbuiLib::GetDoubleClickTime(), 0.5f);
    gbuiLib::Get();
    EXPECT_FLOAT_EQ(gbuiLib::GetDoubleClickTime(), 0.6f);
    gbuiLib::Destroy();
    platform::win32::SetDoubleClickTime(500);
    gbuiLib::Get();
    EXPECT_FLOAT_EQ(gbuiLib::GetDoubleClickTime(), 0.5f);
}

TEST_F(Library, CameraTakesTheRootNodeUntilTheLibraryGoes)
{
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    auto* scene = NiNode::CastIfNode(camera->GetScene());
    ASSERT_NE(scene, nullptr);
    gbuiLib::Get()->SetScreenSpaceCamera(camera);
    NiNode* root = gbuiLib::Get()->GetRootNode();
    EXPECT_EQ(root->GetParent(), scene);
    // The camera pointer is still held here, which keeps the scene valid for the check that the
    // library took its root node out of it.
    gbuiLib::Destroy();
    EXPECT_EQ(scene->GetChildCount(), 0u);
}

TEST_F(Library, HostSubclassReplacesTheTextureManager)
{
    struct HostTextures : TextureManager {
        NiPointer<NiTexture> GetTexture(const char*) override
        {
            // Counting the call and returning null means no texture file is needed; a count of 1
            // shows that the library passed the request on exactly once.
            ++requests;
            return nullptr;
        }
        int requests = 0;
    };
    auto* host = new HostTextures;
    gbuiLib::Get()->SetTextureManager(host);
    gbuiLib::Get()->GetTexture("x.tga");
    EXPECT_EQ(host->requests, 1);
}

}  // namespace
