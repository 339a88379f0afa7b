// The factory binding, the enumeration built from it and the queries
// device creation runs against it.
#include <gtest/gtest.h>

#include <cstring>

#include "NiDX9DeviceEnumeration.h"
#include "platform/d3d9/D3D9Recording.h"
#include "platform/d3d9/D3D9Select.h"

using namespace platform::d3d9;

namespace {

// Checks device enumeration against a recorded Direct3D 9 factory, so adapters, modes and formats
// come from a profile instead of the machine's hardware. Fixture tests install a
// ScopedRecordingD3D9, let NiDX9DeviceEnumeration::Get build the enumeration, then query the
// adapter description it returns. Factory and enumeration stay cached between calls, so adapter
// formats are added before each test and everything is unloaded after it. The DeviceCodes test
// needs no factory and checks plain conversions from engine codes to Direct3D values.
class Enumeration : public ::testing::Test {
protected:
    // Unloading empties the adapter format list, so each test has to fill it again before its
    // first Get.
    void SetUp() override { NiDX9Renderer::AddDefaultAdapterFormats(); }
    void TearDown() override
    {
        // The cached factory would still count as a live object, so the unload has to come before
        // the leak check.
        NiDX9Renderer::UnloadD3D9();
        EXPECT_EQ(LiveObjectCount(), 0u);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the recording back end
    // is still selected during the unload.
    ScopedBackend backend{Backend::Recording};
};

// Works on its own copy of the profile and replaces the whole mode list of adapter 0, which must
// exist.
Profile WithModes(Profile p, std::vector<D3DDISPLAYMODE> modes)
{
    p.adapters[0].modes = std::move(modes);
    return p;
}

}  // namespace

TEST_F(Enumeration, BuiltOnceUntilUnloaded)
{
    ScopedRecordingD3D9 rec;
    NiDX9DeviceEnumeration* first = NiDX9DeviceEnumeration::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NiDX9DeviceEnumeration::Get(), first);
    // Two calls to Get but one factory creation: the second was answered from the cache.
    EXPECT_EQ(rec.Log().Count("Direct3DCreate9()"), 1u);
    NiDX9Renderer::UnloadD3D9();
    EXPECT_TRUE(NiDX9Renderer::GetAdapterFormats().empty());
    NiDX9Renderer::AddDefaultAdapterFormats();
    ASSERT_NE(NiDX9DeviceEnumeration::Get(), nullptr);
    EXPECT_EQ(rec.Log().Count("Direct3DCreate9()"), 2u);  // a new one was built

    EXPECT_EQ(NiDX9Renderer::LoadD3D9(), 0);
    IDirect3D9* d3d = NiDX9Renderer::GetD3D9();
    ASSERT_NE(d3d, nullptr);
    // Loading again while loaded still reports 0 and keeps the same factory pointer.
    EXPECT_EQ(NiDX9Renderer::LoadD3D9(), 0);
    EXPECT_EQ(NiDX9Renderer::GetD3D9(), d3d);
}

TEST_F(Enumeration, ModesOfOneSizeAndFormatShareAGroup)
{
    ScopedRecordingD3D9 rec;
    NiDX9DeviceEnumeration* e = NiDX9DeviceEnumeration::Get();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetAdapterCount(), 1u);
    const NiDX9AdapterDesc* a = e->GetAdapter(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->identifier.Description, "Recording display adapter");
    const NiDX9DisplayModeGroup* g = FindFullScreenMode(*a, D3DFMT_R5G6B5, 640, 480, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bitsPerPixel, 16);
    // The 60 and 75 Hz modes are merged into one group that lists both rates.
    EXPECT_EQ(g->refreshRates, (std::vector<UINT>{60, 75}));
    size_t groups640 = 0;
    for (const NiDX9DisplayModeGroup& group : a->modeGroups)
        groups640 += group.format == D3DFMT_R5G6B5 && group.width == 640;
    EXPECT_EQ(groups640, 1u);
    // An index equal to the adapter count gives null.
    EXPECT_EQ(e->GetAdapter(1), nullptr);
    // The game profile has no REF device: it is described but invalid.
    EXPECT_TRUE(a->hal.IsValid());
    EXPECT_TRUE(a->hal.windowedOnDesktop);
    EXPECT_EQ(FindFrameBufferFormat(a->hal, true, 0), 3);  // X8R8G8B8, the first windowed format listed
    EXPECT_EQ(FindFrameBufferFormat(a->hal, false, 16), 4);  // R5G6B5
    // No full-screen format matches 24 bits, and 0 is the code for no format.
    EXPECT_EQ(FindFrameBufferFormat(a->hal, false, 24), 0);
}

TEST_F(Enumeration, ClosestRefreshRate)
{
    ScopedRecordingD3D9 rec({WithModes(GameProfile(), {{1024, 768, 60, D3DFMT_X8R8G8B8},
                                                       {1024, 768, 75, D3DFMT_X8R8G8B8},
                                                       {1024, 768, 85, D3DFMT_X8R8G8B8}}),
                             {}});
    const NiDX9AdapterDesc* a = NiDX9DeviceEnumeration::Get()->GetAdapter(0);
    ASSERT_NE(a, nullptr);
    struct Case {
        // 70 is 10 away from 60 but 5 from 75, so 75 is given. 200 and 1 lie outside the list and
        // get its ends, 85 and 60. Zero stays zero and is not moved to the nearest rate.
        UINT asked, given;
    } cases[] = {{70, 75}, {60, 60}, {0, 0}, {200, 85}, {1, 60}};
    for (const Case& c : cases) {
        // The rate is read and then overwritten by the search, so each case works on a copy and
        // keeps the asked value for the message.
        UINT rate = c.asked;
        ASSERT_NE(FindFullScreenMode(*a, D3DFMT_X8R8G8B8, 1024, 768, &rate), nullptr);
        EXPECT_EQ(rate, c.given) << c.asked;
    }
    UINT rate = 60;
    EXPECT_EQ(FindFullScreenMode(*a, D3DFMT_X8R8G8B8, 800, 600, &rate), nullptr);
    EXPECT_EQ(FindFullScreenMode(*a, D3DFMT_R5G6B5, 1024, 768, &rate), nullptr);
}

TEST_F(Enumeration, DepthStencilChoice)
{
    ScopedRecordingD3D9 rec({RichProfile(), {}});
    const NiDX9AdapterDesc* a = NiDX9DeviceEnumeration::Get()->GetAdapter(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FindDepthStencilFormat(a->hal, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 24, true), D3DFMT_D24S8);
    EXPECT_EQ(FindDepthStencilFormat(a->hal, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 16, false), D3DFMT_D16);
    EXPECT_EQ(FindDepthStencilFormat(a->hal, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32, false), D3DFMT_D32);
    // An unsupported display format, or below an unsupported target format, gives D3DFMT_UNKNOWN.
    EXPECT_EQ(FindDepthStencilFormat(a->hal, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8, 16, false), D3DFMT_UNKNOWN);
    EXPECT_EQ(FindDepthStencilFormat(a->hal, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, 16, false), D3DFMT_UNKNOWN);
    // The record keeps the multisample types the profile offers.
    const NiDX9DisplayFormatInfo* info = a->hal.FindDisplayFormat(D3DFMT_X8R8G8B8);
    ASSERT_NE(info, nullptr);
    const NiDX9DepthEntry& d24s8 = info->combinations.at(D3DFMT_X8R8G8B8).fullScreen[3];
    EXPECT_EQ(d24s8.usable, 1);
    EXPECT_EQ(d24s8.multisampleMask, (1u << 1) | (1u << 3));
}

TEST_F(Enumeration, FailingFactoryCachesNothing)
{
    Faults faults;
    // The inner block removes the faulty factory before the working one is installed. The later
    // Get succeeds only if the failure was not remembered.
    faults.noFactory = true;
    {
        ScopedRecordingD3D9 rec({GameProfile(), faults});
        EXPECT_EQ(NiDX9Renderer::LoadD3D9(), -1);
        EXPECT_EQ(NiDX9DeviceEnumeration::Get(), nullptr);
        EXPECT_EQ(NiDX9Renderer::GetD3D9(), nullptr);
    }
    ScopedRecordingD3D9 rec;
    EXPECT_NE(NiDX9DeviceEnumeration::Get(), nullptr);
    EXPECT_EQ(NiDX9Renderer::LoadD3D9(), 0);
}

TEST(DeviceCodes, CreationParameterTables)
{
    struct Fb {
        // Formats with alpha pair with the adapter format of the same layout without it, as
        // A8R8G8B8 with X8R8G8B8. A8 is a valid target with no adapter format, and codes 0 and 12
        // fall outside the table.
        int32_t engine;
        D3DFORMAT target, adapter;
    } fbs[] = {
        {1, D3DFMT_R8G8B8, D3DFMT_R8G8B8}, {2, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, {6, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},
        {7, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4}, {9, D3DFMT_A8, D3DFMT_UNKNOWN}, {11, D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4},
        {0, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}, {12, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
    };
    for (const Fb& f : fbs) {
        EXPECT_EQ(FrameBufferToD3D(f.engine), f.target) << f.engine;
        EXPECT_EQ(FrameBufferAdapterFormat(f.engine), f.adapter) << f.engine;
        // Codes 0 and 12 both give D3DFMT_UNKNOWN, so there is no single code to map back to.
        if (f.target) {
            EXPECT_EQ(D3DToFrameBuffer(f.target), f.engine);
        }
    }
    EXPECT_EQ(D3DToFrameBuffer(D3DFMT_A2R10G10B10), 0);

    DWORD quality = 99;
    // With the top bit set, the low bits are the quality level: 0x80000003 gives quality 3.
    // Otherwise the value is a sample count with quality 0, and 1 and 17 fall just outside
    // Direct3D's 2 to 16.
    EXPECT_EQ(MultisampleType(int32_t(0x80000003u), &quality), D3DMULTISAMPLE_NONMASKABLE);
    EXPECT_EQ(quality, 3u);
    EXPECT_EQ(MultisampleType(4, &quality), D3DMULTISAMPLE_TYPE(4));
    EXPECT_EQ(quality, 0u);
    EXPECT_EQ(MultisampleType(1, &quality), D3DMULTISAMPLE_NONE);
    EXPECT_EQ(MultisampleType(17, &quality), D3DMULTISAMPLE_NONE);

    EXPECT_EQ(PresentationInterval(0), D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(PresentationInterval(3), D3DPRESENT_INTERVAL_THREE);
    EXPECT_EQ(PresentationInterval(5), D3DPRESENT_INTERVAL_DEFAULT);

    struct Kind {
        int32_t kind;
        D3DDEVTYPE type;
        const char* text;
    } kinds[] = {
        {0, D3DDEVTYPE_HAL, "PURE HWVP"}, {1, D3DDEVTYPE_HAL, " HWVP"}, {2, D3DDEVTYPE_HAL, " MIXVP"},
        {3, D3DDEVTYPE_HAL, " SWVP"},     {4, D3DDEVTYPE_REF, " SWVP"}, {5, D3DDEVTYPE_REF, " HWVP"},
        {6, D3DDEVTYPE_REF, " MIXVP"},
    };
    for (const Kind& k : kinds) {
        D3DDEVTYPE type{};
        // The software and pure bits are set beforehand to show that DeviceKind clears them: kind
        // 1 must read " HWVP", with neither PURE nor SWVP left over.
        DWORD flags = D3DCREATE_FPU_PRESERVE | D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
        ASSERT_TRUE(DeviceKind(k.kind, &type, &flags));
        EXPECT_EQ(type, k.type);
        EXPECT_TRUE(flags & D3DCREATE_FPU_PRESERVE);  // other bits stay
        char text[32];
        VertexProcessingText(flags, text);
        EXPECT_STREQ(text, k.text) << k.kind;
    }
    D3DDEVTYPE type{};
    DWORD flags = 0;
    // Kind 6 is the last in the table, so 7 is refused.
    EXPECT_FALSE(DeviceKind(7, &type, &flags));
    char text[32];
    VertexProcessingText(D3DCREATE_PUREDEVICE | D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, text);
    EXPECT_STREQ(text, "PURE MT HWVP");
    EXPECT_STREQ(DeviceTypeText(D3DDEVTYPE_REF), "REF");
    EXPECT_STREQ(DeviceTypeText(D3DDEVTYPE(9)), "???");
}
