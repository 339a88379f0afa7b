// Billboard, BSP and sort-adjust nodes: the turn towards the camera in each
// mode and its degenerate cases, far-side-first culling, the two-slot limit,
// the accumulator swap for a subtree, and their files.
#include <gtest/gtest.h>

#include <cmath>

#include "CloningContext.h"
#include "CullTestScenes.h"
#include "NiBSPNode.h"
#include "NiBackToFrontAccumulator.h"
#include "NiBillboardNode.h"
#include "NiSortAdjustNode.h"
#include "NifTestSupport.h"

namespace {

using fakes::RecordingRenderer;
using Order = std::vector<std::string>;

// A test body's own objects are released before these members, and the members go in reverse order
// of declaration, so m_kClasses outlives the renderer and whatever the test built.
class BillboardNodes : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
    NiPointer<RecordingRenderer> m_spRenderer = new RecordingRenderer;

    // The update comes last so that the world position and axes reflect both setters before a test
    // hands the camera to a node. With the default rotation the camera looks along +X wherever it
    // stands; it is not aimed at the node.
    NiPointer<NiCamera> CameraAt(const NiPoint3& position, const Matrix3x3& rotation = Matrix3x3())
    {
        NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
        camera->SetTranslate(position);
        camera->SetRotate(rotation);
        camera->UpdateAtTime(0.0f, false);
        return camera;
    }
};

// Changes the first match and leaves later ones alone. The text is taken by value, so the caller's
// string stays intact for the next case. A missing pattern fails the test without ending it and
// returns the text unchanged; the check also keeps replace from throwing on npos.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A rotation sends local axis c to its column c, so column 2 of a world rotation is the node's Z
// axis as seen in world space.
NiPoint3 Column(const Matrix3x3& m, int c) { return NiPoint3(m.m[0][c], m.m[1][c], m.m[2][c]); }

// Expands along the first row. A proper rotation gives +1 and a mirrored one -1, a difference that
// a check of a single column cannot show.
float Determinant(const Matrix3x3& m)
{
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

// Each component may be off by 1e-5, because turned axes carry rounding error. The label tells the
// modes and axes apart in a failure message.
void ExpectNear(const NiPoint3& a, const NiPoint3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Mode and rotation are set before the update, and the node has no parent, so its world rotation
// starts out equal to the one passed in. The child is there so that a test can see whether a turn
// reaches the nodes below.
NiPointer<NiBillboardNode> Billboard(NiBillboardNode::FaceMode mode, const Matrix3x3& rotation = Matrix3x3())
{
    NiPointer<NiBillboardNode> node = new NiBillboardNode;
    node->SetMode(mode);
    node->SetRotate(rotation);
    node->AddChildNode(new NiNode);
    node->UpdateAtTime(1.5f, false);
    return node;
}

TEST_F(BillboardNodes, ModesTurnTheNodeTowardsTheCamera)
{
    // About up: the node's Z axis turns to the camera in the XZ plane.
    NiPointer<NiBillboardNode> up = Billboard(NiBillboardNode::ROTATE_ABOUT_UP);
    // The camera's height of 3 must not tilt the node: (10, 3, 0) flattened into the XZ plane is
    // (10, 0, 0), which normalises to the expected (1, 0, 0).
    up->RotateToCamera(CameraAt(NiPoint3(10, 3, 0)));
    ExpectNear(Column(up->GetWorldRotate(), 2), NiPoint3(1, 0, 0), "about up");
    ExpectNear(Column(up->GetWorldRotate(), 1), NiPoint3(0, 1, 0), "about up keeps Y");
    // The child follows the turn.
    EXPECT_TRUE(up->GetAt(0)->GetWorldRotate().Equals(up->GetWorldRotate()));

    // Facing the camera: Z against the view direction, the node's Y up.
    NiPointer<NiBillboardNode> face = Billboard(NiBillboardNode::ALWAYS_FACE_CAMERA);
    face->RotateToCamera(CameraAt(NiPoint3(-10, 0, 0)));
    ExpectNear(Column(face->GetWorldRotate(), 2), NiPoint3(-1, 0, 0), "face camera");
    ExpectNear(Column(face->GetWorldRotate(), 1), NiPoint3(0, 1, 0), "face camera up");

    // Rigid: the camera's axes exactly (right, up, back).
    NiPointer<NiBillboardNode> rigid = Billboard(NiBillboardNode::RIGID_FACE_CAMERA);
    // The camera is unrotated, so right is (0, 0, 1), up is (0, 1, 0) and back is (-1, 0, 0).
    // Right cross up gives back, so these three columns form a proper rotation.
    rigid->RotateToCamera(CameraAt(NiPoint3(-10, 0, 0)));
    ExpectNear(Column(rigid->GetWorldRotate(), 0), NiPoint3(0, 0, 1), "rigid right");
    ExpectNear(Column(rigid->GetWorldRotate(), 2), NiPoint3(-1, 0, 0), "rigid back");

    // Facing the centre: Z towards the camera's position, a proper rotation.
    for (auto mode : {NiBillboardNode::ALWAYS_FACE_CENTER, NiBillboardNode::RIGID_FACE_CENTER}) {
        NiPointer<NiBillboardNode> centre = Billboard(mode);
        // This camera stands on +Z but still looks along +X, past the node. The expected Z axis
        // (0, 0, 1) can therefore come only from its position; the view direction would give (-1,
        // 0, 0).
        centre->RotateToCamera(CameraAt(NiPoint3(0, 0, 10)));
        ExpectNear(Column(centre->GetWorldRotate(), 2), NiPoint3(0, 0, 1), "face centre");
        // The check of column 2 would pass for a mirrored matrix too, so the determinant settles
        // the handedness of the other two columns.
        EXPECT_NEAR(Determinant(centre->GetWorldRotate()), 1.0f, 1e-5f) << mode;
    }
}

TEST_F(BillboardNodes, DegenerateCamerasLeaveTheNodeOrFallBack)
{
    // The camera straight above: no turn about up.
    NiPointer<NiBillboardNode> up = Billboard(NiBillboardNode::ROTATE_ABOUT_UP);
    // Flattened into the XZ plane, (0, 10, 0) has length zero and gives no direction to normalise,
    // so the node keeps the identity it started with.
    up->RotateToCamera(CameraAt(NiPoint3(0, 10, 0)));
    EXPECT_TRUE(up->GetWorldRotate().Equals(Matrix3x3()));

    // The camera on the node: no facing vector.
    NiPointer<NiBillboardNode> centre = Billboard(NiBillboardNode::ALWAYS_FACE_CENTER);
    // A distance of 0.01 already counts as being on the node. Had the node turned, its Z axis
    // would lie along +X and the rotation would no longer be the identity.
    centre->RotateToCamera(CameraAt(NiPoint3(0.01f, 0, 0)));
    EXPECT_TRUE(centre->GetWorldRotate().Equals(Matrix3x3()));

    // The node's own Y axis along the view direction (+X): minus right,
    // minus up, minus direction.
    const Matrix3x3 yAlongX(0, 1, 0, -1, 0, 0, 0, 0, 1);
    NiPointer<NiBillboardNode> face = Billboard(NiBillboardNode::ALWAYS_FACE_CAMERA, yAlongX);
    NiPointer<NiCamera> camera = CameraAt(NiPoint3(-10, 0, 0));
    face->RotateToCamera(camera);
    // All three camera axes are not simply negated, which would mirror the node: with right (0, 0,
    // 1), up (0, 1, 0) and direction (1, 0, 0), minus right cross minus up equals minus direction,
    // so the result stays a proper rotation.
    ExpectNear(Column(face->GetWorldRotate(), 0), NiPoint3(0, 0, -1), "minus right");
    ExpectNear(Column(face->GetWorldRotate(), 1), NiPoint3(0, -1, 0), "minus up");
    ExpectNear(Column(face->GetWorldRotate(), 2), NiPoint3(-1, 0, 0), "minus direction");
}

TEST_F(BillboardNodes, TheBoundCentresOnTheNodeAndHoldsTheOldSphere)
{
    NiPointer<NiBillboardNode> node = new NiBillboardNode;
    node->SetTranslate(NiPoint3(5, 0, 0));
    node->UpdateAtTime(0.0f, false);
    // With no children there is nothing to enclose, and recomputing the bound must leave the
    // earlier one as it was.
    const NiBound empty = node->GetWorldBound();
    node->UpdateWorldBound();
    EXPECT_TRUE(node->GetWorldBound().Equals(empty));

    node->AddChildNode(MeshAt(NiPoint3(1, 0, 0), 1.0f));
    node->UpdateAtTime(0.0f, false);
    EXPECT_TRUE(node->GetWorldBound().m_kCenter.Equals(NiPoint3(5, 0, 0)));
    // The child's sphere has its centre at 5 + 1 = 6 and radius 1. Seen from the node at 5 it
    // reaches 1 + 1 = 2. A sphere centred on the node still holds the child after any turn about
    // the node, so turning while culling cannot carry the child out of the bound.
    EXPECT_FLOAT_EQ(node->GetWorldBound().m_fRadius, 2.0f);

    // Culled, it is turned first and its children drawn.
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(node);
    camera->RenderScene();
    EXPECT_EQ(m_spRenderer->CallsNamed("RenderShape").size(), 1u);
}

TEST_F(BillboardNodes, BSPNodesCullTheFarSideFirst)
{
    NiPointer<NiBSPNode> node = new NiBSPNode;
    // The meshes sit at 10 and 20, so drawing by distance would give the same order in each case.
    // The second case below expects the nearer mesh first, which shows that the plane decides.
    NiPointer<NiTriShape> negative = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    NiPointer<NiTriShape> positive = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    // Placing the mesh by index leaves the negative slot empty for the first rendering.
    node->ReplaceChildAt(NiBSPNode::POSITIVE_SIDE, positive);
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(node);
    // The side follows from normal dot position minus constant. At the origin the first case gives
    // 0 - 2 = -2, behind, so the positive child is the far one and draws first; the second gives
    // +2. In the last case the camera is on the plane and its direction against the normal gives
    // -1, so it counts as behind.
    struct Case {
        float constant;
        NiPoint3 normal;
        Order order;
    };
    // Camera at the origin looking along +X: behind x = 2, in front of
    // x = -2; on the plane y = 0 its direction (+X) lies on it too: front.
    const Case cases[] = {{2.0f, {1, 0, 0}, {"positive", "negative"}},
                          {-2.0f, {1, 0, 0}, {"negative", "positive"}},
                          {0.0f, {0, 1, 0}, {"negative", "positive"}},
                          {0.0f, {-1, 0, 0}, {"positive", "negative"}}};
    // Slot 0 empty first: skipped.
    node->UpdateAtTime(0.0f, false);
    camera->RenderScene();
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"positive", positive}}), (Order{"positive"}));
    node->ReplaceChildAt(NiBSPNode::NEGATIVE_SIDE, negative);
    for (const Case& c : cases) {
        Plane plane;
        plane.Set(c.normal, c.constant);
        // The plane is set before the update and the rendering, so that each case is drawn with
        // its own plane carried into world space.
        node->SetModelPlane(plane);
        node->UpdateAtTime(0.0f, false);
        m_spRenderer->ClearCalls();
        camera->RenderScene();
        EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"negative", negative}, {"positive", positive}}), c.order) << c.constant;
    }

    // The world plane follows the node; an applied transform moves the
    // model plane.
    Plane plane;
    plane.Set(NiPoint3(1, 0, 0), 2.0f);
    node->SetModelPlane(plane);
    node->SetTranslate(NiPoint3(3, 0, 0));
    node->SetScale(2.0f);
    node->UpdateAtTime(0.0f, false);
    // The model plane x = 2 is scaled by 2 and then moved by 3: 2 * 2 + 3 = 7.
    EXPECT_FLOAT_EQ(node->GetWorldPlane().m_fConstant, 7.0f);
    node->ApplyTransform(Matrix3x3(), NiPoint3(1, 0, 0), false);
    // The translation acts in model space, so the constant goes from 2 to 2 + 1 = 3, and the
    // node's own scale of 2 and offset of 3 play no part.
    EXPECT_FLOAT_EQ(node->GetModelPlane().m_fConstant, 3.0f);
}

TEST_F(BillboardNodes, BSPNodesRefuseAThirdChildBeforeDetachingIt)
{
    NiPointer<NiBSPNode> node = new NiBSPNode;
    NiPointer<NiNode> other = new NiNode;
    NiPointer<NiNode> third = new NiNode;
    other->AddChildNode(third);
    EXPECT_TRUE(node->AddChildNode(new NiNode));
    EXPECT_TRUE(node->AddChildNode(new NiNode));
    EXPECT_FALSE(node->AddChildNode(third));
    // The refusal has to come before the child is taken from its old parent. Otherwise a failed
    // add would leave it with no parent at all.
    EXPECT_EQ(third->GetParent(), other);
    EXPECT_EQ(other->GetAt(0), third);
    // A null result could also mean that an empty slot was filled, so the parent and the array
    // count are checked afterwards to show that nothing was attached.
    EXPECT_EQ(node->ReplaceChildAt(2, third), nullptr);
    EXPECT_EQ(third->GetParent(), other);
    EXPECT_EQ(node->GetArrayCount(), 2u);
    // A hole takes it.
    node->RemoveChildAt(0);
    EXPECT_TRUE(node->AddChildNode(third, true));
    EXPECT_EQ(node->GetAt(0), third);
}

TEST_F(BillboardNodes, SortAdjustNodesSwapTheAccumulatorForTheirSubtree)
{
    // A blended mesh under the sort-adjust node at 10, another beside it at
    // 20: sorted together the far one draws first.
    struct Case {
        uint32_t mode;
        bool ownAccumulator;
        Order order;
    };
    // The sort node is visited first. Inheriting puts both meshes in one accumulator, which draws
    // 20 before 10. In the other rows the near mesh is drawn before the shared accumulator gives
    // out the far one, so the order turns round. The last two rows differ in whether the node has
    // an accumulator of its own.
    const Case cases[] = {{NiSortAdjustNode::SORTING_INHERIT, false, {"far", "near"}},
                          {NiSortAdjustNode::SORTING_OFF, false, {"near", "far"}},
                          {NiSortAdjustNode::SORTING_SUBSORT, false, {"near", "far"}},
                          {NiSortAdjustNode::SORTING_SUBSORT, true, {"near", "far"}}};
    for (const Case& c : cases) {
        NiPointer<NiNode> root = new NiNode;
        NiPointer<NiSortAdjustNode> sort = new NiSortAdjustNode;
        NiPointer<NiTriShape> nearMesh = MeshAt(NiPoint3(10, 0, 0), 1.0f);
        NiPointer<NiTriShape> farMesh = MeshAt(NiPoint3(20, 0, 0), 1.0f);
        MakeBlended(nearMesh);
        MakeBlended(farMesh);
        sort->AddChildNode(nearMesh);
        root->AddChildNode(sort);
        root->AddChildNode(farMesh);
        Refresh(root);
        sort->SetSortingMode(c.mode);
        NiPointer<NiAlphaAccumulator> own = c.ownAccumulator ? new NiAlphaAccumulator : nullptr;
        sort->SetAccumulator(own);
        NiPointer<NiAlphaAccumulator> accumulator = new NiAlphaAccumulator;
        m_spRenderer->SetAccumulator(accumulator.Get());
        // Each case reads the log of one rendering, so calls kept from the case before would show
        // up as extra shapes.
        m_spRenderer->ClearCalls();
        NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
        camera->SetScene(root);
        camera->RenderScene();
        EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"near", nearMesh}, {"far", farMesh}}), c.order) << c.mode;
        // The swap must be undone after the subtree, or the rest of the scene would go to the
        // wrong accumulator.
        EXPECT_EQ(m_spRenderer->GetAccumulator(), accumulator.Get());
        if (own) {
            // The node's accumulator lives longer than the frame, so it must not go on pointing at
            // a camera that may be released.
            EXPECT_EQ(own->GetCamera(), nullptr);
        }
    }
}

TEST_F(BillboardNodes, FilesRoundTripAndOldFilesKeepTheModeInTheFlagsWord)
{
    const std::string text = ReadSceneFixture("billboard_10_2_0_0.txt");
    const std::vector<uint8_t> bytes = BuildSceneText(text);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Comparing the saved bytes covers fields that have no check of their own below.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    EXPECT_EQ(static_cast<NiBillboardNode*>(root->GetAt(0))->GetMode(), NiBillboardNode::ALWAYS_FACE_CENTER);
    EXPECT_EQ(static_cast<NiBSPNode*>(root->GetAt(1))->GetModelPlane().m_fConstant, 2.0f);
    auto* sort = static_cast<NiSortAdjustNode*>(root->GetAt(2));
    EXPECT_EQ(sort->GetSortingMode(), 2u);
    EXPECT_NE(sort->GetAccumulator(), nullptr);

    CloningContext context;
    // Names are copied as they are, so a changed name cannot be what decides the comparison of the
    // two trees.
    context.m_uiNameMode = CloningContext::NAME_COPY;
    NiPointer<NiObject> copy = NiObject::CloneWithContext(root, context);
    EXPECT_TRUE(root->IsEquivalent(copy));
    auto* sortCopy = static_cast<NiSortAdjustNode*>(static_cast<NiNode*>(copy.Get())->GetAt(2));
    // The copy needs an accumulator of its own; if the two nodes shared one, each would change the
    // state the other sorts with.
    EXPECT_NE(sortCopy->GetAccumulator(), sort->GetAccumulator());
    EXPECT_NE(sortCopy->GetAccumulator(), nullptr);
    // The change is made in a child of the original, so the comparison has to go down the tree and
    // look at the BSP node's plane to notice it.
    static_cast<NiBSPNode*>(root->GetAt(1))->SetModelPlane(Plane());
    EXPECT_FALSE(root->IsEquivalent(copy));

    // The accumulator link must be an accumulator; a third BSP child has no
    // slot.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"link Acc", "link Back"},
                                   {"links Back Front", "links Back Front Back"}}) {
        // A fresh stream for each damaged text keeps the outcome of one load out of the next.
        NiStream bad;
        EXPECT_FALSE(LoadBytes(bad, BuildSceneText(Replaced(text, from, to)))) << to;
    }

    NiStream old;
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("billboard_4_0_0_2.txt")))) << old.GetErrorText();
    EXPECT_EQ(static_cast<NiBillboardNode*>(old.GetTopObjectAt(0))->GetMode(), NiBillboardNode::ALWAYS_FACE_CENTER);

    NiDebugStrings lines;
    static_cast<NiBillboardNode*>(old.GetTopObjectAt(0))->AddDebugStrings(lines);
    // The mode is written as its name, not its number, and it comes after the lines of the base
    // classes.
    EXPECT_EQ(lines.back(), "m_eMode = ALWAYS_FACE_CENTER");
}

} // namespace
