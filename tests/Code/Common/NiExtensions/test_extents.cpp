// Axis-aligned extents: rectangles, union and translation with empty
// extents, the archive record, and the extents of scene subtrees.
#include <gtest/gtest.h>

#include "../../../game/model/ByteImage.h"
#include "CExtents.h"
#include "NiNode.h"
#include "NiSwitchNode.h"
#include "NiTriShape.h"

namespace {

// Checks CExtents, a box held as two corners with tl the lower and lr the higher on each axis, and
// ComputeObjectExtents, which gathers such a box from the geometry under a scene object. Box and
// Points make the inputs and ExpectBox compares the corners. The subtree function works on world
// positions, so the scene tests call UpdateAtTime after building or extending a tree and before
// measuring it.
CExtents Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    CExtents e;
    e.tl = NiPoint3(x0, y0, z0);
    e.lr = NiPoint3(x1, y1, z1);
    return e;
}

// The comparison is exact, so the tests use numbers such as 0.5 and 6.25 that floats hold without
// rounding.
void ExpectBox(const CExtents& e, const CExtents& want)
{
    EXPECT_EQ(e.tl.x, want.tl.x);
    EXPECT_EQ(e.tl.y, want.tl.y);
    EXPECT_EQ(e.tl.z, want.tl.z);
    EXPECT_EQ(e.lr.x, want.lr.x);
    EXPECT_EQ(e.lr.y, want.lr.y);
    EXPECT_EQ(e.lr.z, want.lr.z);
}

// A triangle shape with the given model-space vertices (no triangles).
NiTriShape* Points(std::initializer_list<NiPoint3> points)
{
    // The array passes to the shape with the constructor call and is not freed here. The shape is
    // returned with no reference held, so the caller has to hand it to a node that will own it.
    NiPoint3* p = new NiPoint3[points.size()];
    uint16_t n = 0;
    for (const NiPoint3& q : points)
        p[n++] = q;
    return new NiTriShape(n, p, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
}

}  // namespace

TEST(Extents, RectangleIsNormalised)
{
    CExtents e;
    // The first two arguments are the x pair and the last two the y pair, in either order: 10 and
    // 2 give x from 2 to 10, 5 and 1 give y from 1 to 5.
    e.ConstructFromRect(10.0f, 2.0f, 5.0f, 1.0f);
    ExpectBox(e, Box(2, 1, 0, 10, 5, 0));
}

TEST(Extents, EmptyExtentsTakeNoPart)
{
    const CExtents empty;
    const CExtents box = Box(1, 1, 1, 2, 2, 2);
    CExtents u;
    u.Union(empty, box);
    ExpectBox(u, box);
    u.Union(box, empty);
    ExpectBox(u, box);
    // Both empty: the result keeps what it held.
    u.Union(empty, empty);
    ExpectBox(u, box);
    u.Union(box, Box(-1, 3, 0, 0, 4, 5));
    // Each axis is handled alone: the lower corner takes the minima of (1, 1, 1) and (-1, 3, 0),
    // the upper the maxima of (2, 2, 2) and (0, 4, 5).
    ExpectBox(u, Box(-1, 1, 0, 2, 4, 5));

    CExtents moved = empty;
    // An empty box has to stay empty when moved, or a later Union would count it as a real one.
    moved.Translate(3, 4, 5);
    EXPECT_TRUE(moved.IsEmpty());
    moved = box;
    moved.Translate(1, -1, 0.5f);
    ExpectBox(moved, Box(2, 0, 1.5f, 3, 1, 2.5f));
    // The point at the origin counts as empty.
    EXPECT_TRUE(Box(0, 0, 0, 0, 0, 0).IsEmpty());
}

TEST(Extents, RecordIsTheVersionThenSixFloats)
{
    CExtents e = Box(1.5f, -2, 3, 4, 5, 6.25f);
    const std::vector<uint8_t> bytes = bytes::StoreBody(e);
    // tl is stored before lr, each as x, y, z.
    const std::vector<uint8_t> want = bytes::Image().I16(1).F32(1.5f).F32(-2).F32(3).F32(4).F32(5).F32(6.25f).Get();
    EXPECT_EQ(bytes, want);
    CExtents back;
    ASSERT_TRUE(bytes::LoadBody(back, bytes));
    ExpectBox(back, e);
    EXPECT_STREQ(e.GetClassInfo()->m_pcName, "CExtents");
}

TEST(Extents, SubtreeExtentsInWorldSpace)
{
    NiPointer<NiNode> root = new NiNode;
    root->SetTranslate(NiPoint3(10, 0, 0));
    root->SetScale(2.0f);
    NiTriShape* single = Points({{1, 2, 3}});
    root->AddChildNode(single);
    root->UpdateAtTime(0.0f, false);
    CExtents e;
    ComputeObjectExtents(e, root);
    // One vertex: a box of no size at its world position.
    ExpectBox(e, Box(12, 4, 6, 12, 4, 6));

    NiTriShape* more = Points({{-1, 0, 0}, {0, 5, -1}});
    root->AddChildNode(more);
    root->UpdateAtTime(0.0f, false);
    ComputeObjectExtents(e, root);
    // Scale comes before translation: (-1, 0, 0) lands on (8, 0, 0) and (0, 5, -1) on (10, 10,
    // -2). Joined with (12, 4, 6) they give this box.
    ExpectBox(e, Box(8, 0, -2, 12, 10, 6));

    // App-culled geometry adds nothing.
    more->SetAppCulled(true);
    single->SetAppCulled(true);
    // e still holds the last box, so an empty result shows that the function resets its output
    // before gathering.
    ComputeObjectExtents(e, root);
    EXPECT_TRUE(e.IsEmpty());
    ComputeObjectExtents(e, nullptr);
    EXPECT_TRUE(e.IsEmpty());
}

TEST(Extents, OnlyTheActiveChildOfASwitchCounts)
{
    NiPointer<NiSwitchNode> node = new NiSwitchNode;
    node->AddChildNode(Points({{1, 1, 1}}));
    node->AddChildNode(Points({{5, 5, 5}}));
    node->SetIndex(1);
    node->UpdateAtTime(0.0f, false);
    CExtents e;
    ComputeObjectExtents(e, node);
    ExpectBox(e, Box(5, 5, 5, 5, 5, 5));
    // An index of -1 leaves no child active, and both shapes drop out.
    node->SetIndex(-1);
    ComputeObjectExtents(e, node);
    EXPECT_TRUE(e.IsEmpty());
}
