// World matrices of drawn objects and the bone matrices of skinned ones,
// through the shaders' transform step on a recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "DX9RenderStateCache.h"
#include "NiD3DDefaultShader.h"
#include "NiDX9ShaderModule.h"
#include "NiNode.h"
#include "NiSkinData.h"
#include "NiSkinInstance.h"
#include "NiSkinPartition.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// Checks the matrices that reach the device, or the skin, when an object is drawn. The fixture
// makes a renderer on the recording device and binds a default shader to it. The tests then go in
// at one of two levels: through the shader's SetupTransforms, reading the result back from the
// device's transform slots, or straight through ComputeBoneMatrices, reading the arrays kept in
// the skin instance and the bone scale flag of the render state. OneBoneSkin supplies the smallest
// skin for both, and ExpectWorldLayout compares a device matrix with an engine transform.
class Matrices : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        NiDX9ModuleStartup();
        // The assertion leaves SetUp when no renderer could be made, before the lines below
        // dereference m_renderer.
        ASSERT_NE(Make(fakes::FullScreenParams(640, 480)), nullptr) << LastError();
        NiD3DShaderSetRenderer(m_renderer, m_renderer->GetD3DDevice(), m_renderer->GetRenderState());
        m_shader = new NiD3DDefaultShader;
        D3DShaderSystem::BindToRenderer(m_shader, m_renderer);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the shader goes while the shader system and the renderer are
        // still there, and the base class comes last.
        m_shader = nullptr;
        NiD3DShaderClearRenderer();
        NiDX9ModuleShutdown();
        RendererTest::TearDown();
    }
    D3DMATRIX DeviceTransform(D3DTRANSFORMSTATETYPE state)
    {
        D3DMATRIX m{};
        m_renderer->GetD3DDevice()->GetTransform(state, &m);
        return m;
    }
    static NiTransform Sample()
    {
        // Rotation, translation and scale all differ from identity, and the rotation is not its
        // own transpose, so a transposed matrix or a dropped scale shows up in the comparison.
        NiTransform t;
        t.m_Rotate.RotationAboutZ(0.5f);
        t.m_Translate = NiPoint3(1.0f, -2.0f, 3.0f);
        t.m_fScale = 2.0f;
        return t;
    }
    NiPointer<NiD3DDefaultShader> m_shader;
};

// The device matrix is for row vectors, so the rotation is transposed and the translation fills
// the fourth row. Scale multiplies the rotation part only: for Sample() row 3 is 1, -2, 3, 1, and
// m[0][1] is twice m_Rotate.m[1][0].
void ExpectWorldLayout(const D3DMATRIX& m, const NiTransform& t)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(m.m[r][c], t.m_fScale * t.m_Rotate.m[c][r]) << r << c;
        EXPECT_EQ(m.m[r][3], 0.0f) << r;
    }
    EXPECT_FLOAT_EQ(m.m[3][0], t.m_Translate.x);
    EXPECT_FLOAT_EQ(m.m[3][1], t.m_Translate.y);
    EXPECT_FLOAT_EQ(m.m[3][2], t.m_Translate.z);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

// One bone under a skin with no root parent; the bone's world scale is set.
struct OneBoneSkin {
    explicit OneBoneSkin(float boneScale)
    {
        bone = new NiNode;
        bone->SetScale(boneScale);
        bone->SetTranslate(NiPoint3(0.0f, 0.0f, 5.0f));
        // Derives the world transform from the local values set above; with no parent it has the
        // same scale and the same z of 5.
        bone->UpdateDownward(0.0f, false);
        // The bone data keeps its constructed values, and the tests count on these adding nothing
        // to the bone's own transform.
        auto* data = new NiSkinData::BoneData[1];
        NiTransform identity;
        identity.SetIdentity();
        NiAVObject* bones[1] = {bone};
        skin = new NiSkinInstance(new NiSkinData(1, data, identity), nullptr, bones);
        partition.m_usBones = 1;
        partition.m_usBonesPerVertex = 1;
        partition.m_pusBones = new uint16_t[1]{0};
    }
    NiPointer<NiNode> bone;
    NiPointer<NiSkinInstance> skin;
    NiSkinPartition::Partition partition;
};

TEST_F(Matrices, DrawingSetupPutsTheObjectsWorldTransformOnTheDevice)
{
    const NiTransform world = Sample();
    // Fills the world slot with another matrix first, so a setup that sent nothing cannot pass on
    // a leftover value. The log is cleared after this, which keeps this call out of the count.
    m_renderer->GetD3DDevice()->SetTransform(D3DTS_WORLD, &m_renderer->GetViewMatrix());
    Log().Clear();
    EXPECT_EQ(m_shader->SetupTransforms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, NiBound()), 0);
    // 256 is the value of D3DTS_WORLD, which is also D3DTS_WORLDMATRIX(0).
    EXPECT_EQ(Log().Count("SetTransform(256)"), 1u);
    ExpectWorldLayout(DeviceTransform(D3DTS_WORLD), world);
}

TEST_F(Matrices, SkinnedPartitionLoadsItsBoneMatrices)
{
    OneBoneSkin s(1.0f);
    const NiTransform world = Sample();
    EXPECT_EQ(m_shader->SetupTransforms(nullptr, s.skin, &s.partition, nullptr, nullptr, nullptr, world, NiBound()),
              0);
    NiTransform expected;
    NiTransform::Compose(expected, world, s.bone->GetWorldTransform());
    ExpectWorldLayout(DeviceTransform(D3DTS_WORLDMATRIX(0)), expected);
    EXPECT_EQ(s.skin->GetBoneMatrixKind(), 4);
    EXPECT_EQ(s.skin->GetBoneMatrixCapacity(), 1u);
    // Freed with the instance: the leak checker sees anything left.
}

TEST_F(Matrices, OnlyABoneScaleOutsideTheToleranceSetsTheBoneScaleFlag)
{
    // Scales 0.005 away from 1 stay unflagged and 0.02 below it is flagged, so the limit may lie
    // anywhere between those two distances.
    const struct {
        float scale;
        bool flagged;
    } cases[] = {{2.0f, true}, {0.995f, false}, {1.005f, false}, {1.0f, false}, {0.98f, true}};
    for (const auto& c : cases) {
        // Cleared for each case, so the flag raised by 2.0 cannot be taken for the answer to
        // 0.995.
        m_renderer->GetRenderState()->SetBoneScaleFlag(false);
        OneBoneSkin s(c.scale);
        NiTransform world;
        world.SetIdentity();
        m_renderer->ComputeBoneMatrices(s.skin, world, false, 4, false);
        EXPECT_EQ(m_renderer->GetRenderState()->GetBoneScaleFlag(), c.flagged) << c.scale;
    }
}

TEST_F(Matrices, BoneMatricesAreComputedOncePerPackerFrame)
{
    OneBoneSkin s(1.0f);
    NiTransform world;
    world.SetIdentity();
    m_renderer->ComputeBoneMatrices(s.skin, world, false, 4, false);
    const float z = static_cast<const D3DMATRIX*>(s.skin->GetBoneMatrices())->m[3][2];
    EXPECT_FLOAT_EQ(z, 5.0f);
    world.m_Translate = NiPoint3(0.0f, 0.0f, 1.0f);
    // The world has moved by 1 but the stamp has not changed, so the z of 5 from the first call
    // has to stay.
    m_renderer->ComputeBoneMatrices(s.skin, world, false, 4, false);
    EXPECT_FLOAT_EQ(static_cast<const D3DMATRIX*>(s.skin->GetBoneMatrices())->m[3][2], 5.0f);
    // Three-row matrices replace the array: 12 floats, rows (s·R row, T).
    s.skin->SetFrameStamp(-1);
    m_renderer->ComputeBoneMatrices(s.skin, world, false, 0, false);
    const auto* rows = static_cast<const float*>(s.skin->GetBoneMatrices());
    EXPECT_EQ(s.skin->GetBoneMatrixKind(), 0);
    EXPECT_FLOAT_EQ(rows[0], 1.0f);
    // Index 11 is row 2, column 3 of the three rows of four: the z translation, now 5 + 1 because
    // the reset stamp let the moved world in.
    EXPECT_FLOAT_EQ(rows[11], 6.0f);
}

TEST_F(Matrices, ASkinOutlivingTheRendererFreesItsMatrices)
{
    // LeakSanitizer holds the check: both arrays must go with the skin.
    OneBoneSkin s(1.0f);
    NiTransform world;
    world.SetIdentity();
    // The last argument asks for the extra matrix as well, giving the skin two arrays to free.
    m_renderer->ComputeBoneMatrices(s.skin, world, false, 4, true);
    ASSERT_NE(s.skin->GetBoneMatrices(), nullptr);
    ASSERT_NE(s.skin->GetExtraMatrix(), nullptr);
    // The renderer's users let go before m_renderer does, and the skin goes last. TearDown repeats
    // the first two steps, so both must bear being run twice.
    m_shader = nullptr;
    NiD3DShaderClearRenderer();
    m_renderer = nullptr;
    s.skin = nullptr;
}

}  // namespace
