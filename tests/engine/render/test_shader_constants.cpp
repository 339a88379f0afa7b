// Shader constant registers on the recording device: file sizes by shader
// version, refused ranges, one upload per written range in the device's
// order, software-only vertex constants; constant entries and the
// per-object constant data.
#include <gtest/gtest.h>

#include "ShaderConstantEntry.h"
#include "ShaderConstantRegisters.h"
#include "StateCacheTestSupport.h"

namespace {

using Files = ShaderConstantRegisters;

// The caps decide how large the register files become. The flow control depths matter for shader
// version 2.0, where they bring in the boolean registers.
platform::d3d9::RecordingConfig WithShaders(DWORD vs, DWORD ps, DWORD vsConstants, int vsFlow = 0, int psFlow = 0)
{
    platform::d3d9::RecordingConfig config{platform::d3d9::RichProfile(), {}};
    config.profile.caps.VertexShaderVersion = vs;
    config.profile.caps.PixelShaderVersion = ps;
    config.profile.caps.MaxVertexShaderConst = vsConstants;
    config.profile.caps.VS20Caps.DynamicFlowControlDepth = vsFlow;
    config.profile.caps.PS20Caps.DynamicFlowControlDepth = psFlow;
    return config;
}

class ShaderConstants : public fakes::StateCacheTest {
protected:
    // Fetched from the cache at each use and not kept, because a test may call Release and Make
    // again.
    ShaderConstantRegisters* Registers() { return m_cache->GetConstantRegisters(); }
};

TEST_F(ShaderConstants, FileSizesFollowTheShaderVersions)
{
    struct Row {
        DWORD vs, ps;
        int vsFlow, psFlow;
        uint32_t counts[Files::FILES];  // vertex float, pixel float, vertex int, pixel int, vertex bool, pixel bool
    };
    // The vertex float count follows MaxVertexShaderConst, 96 here, even with shader version 0.
    // Pixel floats go 0, 8, 32, 224 with the version, integers come with 2.0, and booleans need
    // 3.0 or a 2.0 device with a flow control depth above 0.
    const Row rows[] = {
        {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), 0, 0, {96, 8, 0, 0, 0, 0}},
        {D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 0, 0, {96, 32, 16, 16, 0, 0}},
        {D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 24, 24, {96, 32, 16, 16, 16, 16}},
        {D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 0, 0, {96, 224, 16, 16, 16, 16}},
        {D3DVS_VERSION(0, 0), D3DPS_VERSION(0, 0), 0, 0, {96, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        Make(WithShaders(row.vs, row.ps, 96, row.vsFlow, row.psFlow));
        for (uint32_t f = 0; f < Files::FILES; ++f)
            EXPECT_EQ(Registers()->GetRegisterCount(Files::File(f)), row.counts[f]) << std::hex << row.vs << " file " << f;
        EXPECT_FALSE(Registers()->GetSoftwareOnlyVertexConstants());
        // The next row needs a device with other caps.
        Release();
    }
}

TEST_F(ShaderConstants, WritesWidenOneRangeUploadedInOneCall)
{
    Make(WithShaders(D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 256));
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(Registers()->SetVertexShaderConstantF(10, values, 2));
    EXPECT_TRUE(Registers()->SetVertexShaderConstantF(3, values, 1));
    uint32_t low = 0, high = 0;
    Registers()->GetDirtyRange(Files::VERTEX_FLOAT, low, high);
    // The range is half open and covers both writes: registers 10 and 11 and register 3 give 3 up
    // to, not including, 12. The commit sends 12 - 3 = 9 registers, with the unwritten 4 to 9
    // among them.
    EXPECT_EQ(low, 3u);
    EXPECT_EQ(high, 12u);
    Registers()->Commit();
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetVertexShaderConstantF(3, 9)"});
    // What the device got, read back from what was stored.
    const float* r11 = static_cast<const float*>(Registers()->GetRegister(Files::VERTEX_FLOAT, 11));
    // Two registers were written from 10 on, so register 11 holds values[4] to values[7], and its
    // last component is 8.
    EXPECT_EQ(r11[3], 8.0f);

    // Emptied by the commit: nothing more goes to the device.
    Log().Clear();
    Registers()->Commit();
    EXPECT_TRUE(Log().Lines().empty());
    Registers()->GetDirtyRange(Files::VERTEX_FLOAT, low, high);
    // An empty range has low at the register count and high at 0, so low is above high and cannot
    // be taken for a written range.
    EXPECT_EQ(low, 256u);
    EXPECT_EQ(high, 0u);
}

TEST_F(ShaderConstants, CommitOrderIsFloatsBooleansIntegers)
{
    Make(WithShaders(D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), 256));
    const float f[4] = {};
    const int i[4] = {};
    const BOOL b[2] = {1, 0};
    // The writes are made in the reverse of the expected order, which shows that the commit
    // follows its own order and not that of the calls.
    EXPECT_TRUE(Registers()->SetPixelShaderConstantI(2, i, 1));
    EXPECT_TRUE(Registers()->SetVertexShaderConstantI(0, i, 1));
    // A boolean register holds one BOOL, so a count of 2 reads two values here, where two float
    // registers would read eight.
    EXPECT_TRUE(Registers()->SetPixelShaderConstantB(4, b, 2));
    EXPECT_TRUE(Registers()->SetVertexShaderConstantB(1, b, 1));
    EXPECT_TRUE(Registers()->SetPixelShaderConstantF(5, f, 1));
    EXPECT_TRUE(Registers()->SetVertexShaderConstantF(0, f, 1));
    Registers()->Commit();
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{
                                 "SetVertexShaderConstantF(0, 1)", "SetPixelShaderConstantF(5, 1)",
                                 "SetVertexShaderConstantB(1, 1)", "SetPixelShaderConstantB(4, 2)",
                                 "SetVertexShaderConstantI(0, 1)", "SetPixelShaderConstantI(2, 1)"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ShaderConstants, WritesPastAFileAreRefused)
{
    Make(WithShaders(D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), 96));
    const float values[8] = {};
    EXPECT_EQ(Registers()->GetRegisterCount(Files::PIXEL_FLOAT), 8u);
    // Register 7 is the last of 8. The write at 8 starts outside, and the one at 6 would end at 9;
    // it is refused as a whole and not cut short.
    EXPECT_TRUE(Registers()->SetPixelShaderConstantF(7, values, 1));
    EXPECT_FALSE(Registers()->SetPixelShaderConstantF(8, values, 1));
    EXPECT_FALSE(Registers()->SetPixelShaderConstantF(6, values, 3));
    // 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a plain check of the sum against 96 would let this
    // write through.
    EXPECT_FALSE(Registers()->SetVertexShaderConstantF(0xFFFFFFFF, values, 2));
    EXPECT_FALSE(Registers()->SetPixelShaderConstantI(0, nullptr, 1));
    const BOOL b = 1;
    EXPECT_FALSE(Registers()->SetVertexShaderConstantB(0, &b, 1));  // no boolean file on 1.x
    // The range is valid here; the null data is the reason for the refusal.
    EXPECT_FALSE(Registers()->SetPixelShaderConstantF(0, nullptr, 1));
    Registers()->Commit();
    // Refused writes must not widen the dirty range, so only register 7 is sent.
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetPixelShaderConstantF(7, 1)"});
}

TEST_F(ShaderConstants, SoftwareOnlyConstantsWaitForSoftwareProcessing)
{
    // No vertex constants in hardware, a device that can switch to software.
    Make(WithShaders(D3DVS_VERSION(0, 0), D3DPS_VERSION(0, 0), 0), D3DCREATE_MIXED_VERTEXPROCESSING);
    EXPECT_TRUE(Registers()->GetSoftwareOnlyVertexConstants());
    EXPECT_EQ(Registers()->GetRegisterCount(Files::VERTEX_FLOAT), Files::SOFTWARE_VERTEX_FLOATS);
    const float values[4] = {1, 1, 1, 1};
    // The write is accepted while the device processes vertices in hardware, but the commit below
    // holds it back.
    EXPECT_TRUE(Registers()->SetVertexShaderConstantF(4, values, 1));
    Registers()->Commit();
    EXPECT_TRUE(Log().Lines().empty());

    m_cache->SetSoftwareVertexProcessing(true);
    // Leaves out what the switch to software processing logs itself.
    Log().Clear();
    // Written again, so the check does not depend on whether the earlier write is still pending.
    EXPECT_TRUE(Registers()->SetVertexShaderConstantF(4, values, 1));
    Registers()->Commit();
    EXPECT_EQ(Log().Lines(), std::vector<std::string>{"SetVertexShaderConstantF(4, 1)"});
    Release();

    // Hardware-only devices keep no vertex constants at all.
    Make(WithShaders(D3DVS_VERSION(0, 0), D3DPS_VERSION(0, 0), 0));
    EXPECT_FALSE(Registers()->GetSoftwareOnlyVertexConstants());
    EXPECT_EQ(Registers()->GetRegisterCount(Files::VERTEX_FLOAT), 0u);
}

TEST(ConstantEntry, TypeKindAndVariable)
{
    const float matrix[16] = {};
    // The top bits carry the kind and the low bits the data type, and GetDataType gives the type
    // without the kind. Kind 3 is per object; kind 1, below, is not. The null variable name makes
    // the entry's own name serve as the variable.
    ConstantEntry world("World", 33, (3u << 28) | ConstantEntry::TYPE_MATRIX4, 4, 4, nullptr, matrix);
    EXPECT_EQ(world.GetDataType(), ConstantEntry::TYPE_MATRIX4);
    EXPECT_TRUE(world.IsPerObject());
    EXPECT_EQ(world.RegistersPerElement(), 4u);
    EXPECT_STREQ(world.GetVariableName(), "World");
    // The entry hands back the very pointer it was given, so the array must outlive any use of it.
    EXPECT_EQ(world.GetDefaultData(), matrix);

    ConstantEntry tint("Tint", 0, (1u << 28) | ConstantEntry::TYPE_MATRIX3, 0, 3, "g_Tint");
    EXPECT_FALSE(tint.IsPerObject());
    // Registers per element follow the data type: 4 for a 4 x 4 matrix, 3 for this one and 1 for a
    // boolean.
    EXPECT_EQ(tint.RegistersPerElement(), 3u);
    EXPECT_STREQ(tint.GetVariableName(), "g_Tint");
    ConstantEntry flag("Flag", 0, ConstantEntry::TYPE_BOOL, 0, 1);
    EXPECT_EQ(flag.RegistersPerElement(), 1u);
}

TEST(PerObjectConstants, ListsHoldTheirCapacityAndReadInOrder)
{
    // Room for no vertex entries and three pixel entries. With a capacity of 0 there is no vertex
    // list at all, and adding to it is refused.
    NiPointer<NiSCMExtraData> data = new NiSCMExtraData(NiSCMExtraData::NAME, 0, 3);
    EXPECT_STREQ(data->GetName(), "__KTV_SCMData");
    EXPECT_STREQ(data->GetTypeRecord()->GetName(), "NiSCMExtraData");
    EXPECT_FALSE(data->IsStreamable());
    EXPECT_FALSE(data->IsCloneable());
    EXPECT_EQ(data->GetVertexEntries(), nullptr);
    EXPECT_FALSE(data->AddVertexEntry(0, nullptr));

    NiPointer<NiExtraData> a = new NiExtraData, b = new NiExtraData;
    // The register number is kept as given, with its high bits, and comes back unchanged below.
    EXPECT_TRUE(data->AddPixelEntry(0xFF0004, a));
    EXPECT_TRUE(data->AddPixelEntry(7, b));
    EXPECT_EQ(data->GetPixelPosition(), 2u);
    // Adding and reading share one position, which stands at 2 after the two additions. Without
    // this rewind, reading would not start at the first entry.
    data->ResetPositions();
    const NiSCMExtraData::Entry* first = data->NextPixelEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_uiRegister, 0xFF0004u);
    EXPECT_EQ(first->m_pkItem, a.Get());
    EXPECT_EQ(data->NextPixelEntry()->m_pkItem, b.Get());
    // Reading from the list without capacity gives null and not an entry.
    EXPECT_EQ(data->NextVertexEntry(), nullptr);
}

}  // namespace
