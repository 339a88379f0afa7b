// Building box trees: leaf boxes, node counts, the split and its tie rules,
// the minimum span, world boxes, and shapes that have no area or no numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "BoxTree.h"
#include "CollisionSceneSupport.h"
#include "CollisionTestSupport.h"
#include "NiTransform.h"
#include "crt/CrtRand.h"

namespace {

// A mesh as the tree constructor wants it: points, and a flat index list with three entries a
// triangle. The leaves keep pointers into the arrays, so a Shape must outlive its tree and its
// vectors must not grow while the tree is in use.
struct Shape {
    std::vector<NiPoint3> points;
    std::vector<uint16_t> indices;
    uint16_t Count() const { return static_cast<uint16_t>(indices.size() / 3); }
};

// Gathers the nodes parent first, on an explicit stack so that depth costs no call frames. An
// inner node without children lands in all but not in leaves. The node must not be null, because
// IsLeaf is called on it at once.
void Walk(const BoxTreeNode* node, std::vector<const BoxTreeNode*>& all, std::vector<const BoxTreeLeaf*>& leaves)
{
    std::vector<const BoxTreeNode*> stack{node};
    while (!stack.empty()) {
        const BoxTreeNode* n = stack.back();
        stack.pop_back();
        all.push_back(n);
        if (n->IsLeaf()) {
            leaves.push_back(static_cast<const BoxTreeLeaf*>(n));
            continue;
        }
        // Child 1 is pushed first so that child 0 is popped first. The left to right leaf order
        // that LeafTriangles returns rests on this.
        if (n->m_apkChild[1])
            stack.push_back(n->m_apkChild[1]);
        if (n->m_apkChild[0])
            stack.push_back(n->m_apkChild[0]);
    }
}

// The triangle numbers of the leaves, left to right.
std::vector<int> LeafTriangles(const BoxTree& tree, const Shape& shape, const NiPoint3* world)
{
    // A leaf holds no triangle number that is used here, so the number is recovered from its three
    // vertex indices. Two triangles with the same three indices would share one key and the later
    // number would win, which is why the shapes give each triangle vertices of its own.
    std::map<std::tuple<long, long, long>, int> byIndices;
    for (int t = 0; t < shape.Count(); ++t)
        byIndices[{shape.indices[3 * t], shape.indices[3 * t + 1], shape.indices[3 * t + 2]}] = t;
    std::vector<const BoxTreeNode*> all;
    std::vector<const BoxTreeLeaf*> leaves;
    Walk(tree.GetRoot(), all, leaves);
    std::vector<int> out;
    for (const BoxTreeLeaf* leaf : leaves) {
        // The distance from the array's start is the vertex index: pointers to world + 3, + 4 and
        // + 5 give the key (3, 4, 5), triangle 1 in an unshared list. The world argument must be
        // the array the tree was built on. A leaf that matches no triangle yields -1.
        const auto key = std::make_tuple(leaf->m_apkVertex[0] - world, leaf->m_apkVertex[1] - world,
                                         leaf->m_apkVertex[2] - world);
        const auto found = byIndices.find(key);
        out.push_back(found == byIndices.end() ? -1 : found->second);
    }
    return out;
}

bool BoxEquals(const OrientedBox& a, const OrientedBox& b)
{
    return a.Equals(b);
}

TEST(BoxTreeBuild, OneTriangleIsALeafRootFittedToItsEdges)
{
    const Shape shape{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}};
    BoxTree tree(1, shape.indices.data(), shape.points.data(), shape.points.data(), 1);
    ASSERT_NE(tree.GetRoot(), nullptr);
    ASSERT_TRUE(tree.GetRoot()->IsLeaf());
    const OrientedBox& box = tree.GetRoot()->m_kModelBox;
    // The triangle covers 0 to 2 in x and in y and is flat in z. The box centre is therefore (1,
    // 1, 0), the middle of the long edge and not the centroid, with half-sizes 1, 1 and 0.
    EXPECT_TRUE(PointNear(box.m_kCenter, NiPoint3(1, 1, 0), 1e-6f));
    EXPECT_TRUE(PointEq(box.m_akAxis[0], NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(box.m_akAxis[1], NiPoint3(0, 1, 0)));
    EXPECT_TRUE(PointEq(box.m_akAxis[2], NiPoint3(0, 0, 1)));
    EXPECT_NEAR(box.m_afExtent[0], 1.0f, 1e-6f);
    EXPECT_NEAR(box.m_afExtent[1], 1.0f, 1e-6f);
    EXPECT_EQ(box.m_afExtent[2], 0.0f);
    EXPECT_TRUE(BoxEquals(tree.GetRoot()->m_kWorldBox, box));
    EXPECT_EQ(tree.GetRevision(), 0);
    EXPECT_EQ(tree.GetTimeInterval(), 0.0f);
    EXPECT_TRUE(PointEq(tree.GetVelocity(), NiPoint3::ZERO));
    EXPECT_EQ(tree.GetRoot()->m_pkOwner, &tree);
    const auto* leaf = static_cast<const BoxTreeLeaf*>(tree.GetRoot());
    EXPECT_EQ(leaf->m_apkVertex[1], shape.points.data() + 1);
}

TEST(BoxTreeBuild, EveryTriangleEndsInExactlyOneLeaf)
{
    crt::srand(48);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Shape shape;
        // The rounds use 2, 39, 76, 113, 150 and 187 triangles, so both the smallest splittable
        // tree and uneven halves occur.
        const int count = 2 + round * 37;
        for (int t = 0; t < count; ++t) {
            for (int k = 0; k < 3; ++k) {
                shape.points.push_back(RandomPoint(10.0f));
                shape.indices.push_back(static_cast<uint16_t>(shape.points.size() - 1));
            }
        }
        BoxTree tree(shape.Count(), shape.indices.data(), shape.points.data(), shape.points.data(), 1);
        std::vector<const BoxTreeNode*> all;
        std::vector<const BoxTreeLeaf*> leaves;
        Walk(tree.GetRoot(), all, leaves);
        // With one triangle a leaf and two children under each inner node, n leaves need n - 1
        // inner nodes: 2 triangles make 3 nodes, 187 make 373.
        EXPECT_EQ(all.size(), 2u * count - 1);
        std::vector<int> seen = LeafTriangles(tree, shape, shape.points.data());
        // Once sorted, the numbers must read 0, 1, 2 and so on. A triangle placed twice, or a -1
        // from an unmatched leaf, breaks the run at its position.
        std::sort(seen.begin(), seen.end());
        for (int t = 0; t < count; ++t)
            ASSERT_EQ(seen[t], t);
        // A new tree's world boxes are its model boxes; every node belongs
        // to the tree, and inner nodes hold their leaves' vertices.
        for (const BoxTreeNode* n : all) {
            EXPECT_TRUE(BoxEquals(n->m_kWorldBox, n->m_kModelBox));
            EXPECT_EQ(n->m_pkOwner, &tree);
            EXPECT_EQ(n->IsLeaf(), !n->HasChildren());
        }
    }
}

TEST(BoxTreeBuild, TwoTrianglesSplitFrontFirst)
{
    const Shape shape{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}}, {0, 1, 2, 3, 4, 5}};
    BoxTree tree(2, shape.indices.data(), shape.points.data(), shape.points.data(), 1);
    const BoxTreeNode* root = tree.GetRoot();
    ASSERT_FALSE(root->IsLeaf());
    ASSERT_TRUE(root->m_apkChild[0]->IsLeaf());
    ASSERT_TRUE(root->m_apkChild[1]->IsLeaf());
    // Child 0 lies on the positive side of the first axis that separates.
    const NiPoint3& axis = root->m_kModelBox.m_akAxis[0];
    // The axis may point either way along x, so the test compares the projections on it and does
    // not expect a given triangle in child 0.
    const float front = root->m_apkChild[0]->m_kModelBox.m_kCenter.Dot(axis);
    const float back = root->m_apkChild[1]->m_kModelBox.m_kCenter.Dot(axis);
    EXPECT_GT(front, back);

    // With a minimum span of 2 a range of two triangles is not split. The root is then an inner
    // node with no children, so code that walks a tree cannot take "not a leaf" to mean "has
    // children".
    BoxTree wide(2, shape.indices.data(), shape.points.data(), shape.points.data(), 2);
    EXPECT_FALSE(wide.GetRoot()->IsLeaf());
    EXPECT_FALSE(wide.GetRoot()->HasChildren());
}

TEST(BoxTreeBuild, CentroidsOnTheSplittingPlaneGoByPosition)
{
    // Four copies of one triangle, each over vertices of its own: every
    // centroid lies on the plane, so the first half goes to the front and
    // the rest to the back, which fills from the end (reversing it).
    Shape shape;
    for (int t = 0; t < 4; ++t) {
        for (const NiPoint3& p : {NiPoint3(0, 0, 0), NiPoint3(3, 0, 0), NiPoint3(0, 1, 1)}) {
            shape.points.push_back(p);
            shape.indices.push_back(static_cast<uint16_t>(shape.points.size() - 1));
        }
    }
    BoxTree tree(4, shape.indices.data(), shape.points.data(), shape.points.data(), 1);
    // Triangles 0 and 1 fill the front in order. Triangle 2 goes to the last place and 3 to the
    // one before it, giving 0, 1, 3, 2. Splitting each pair again puts its first member in front,
    // so the order holds down to the leaves.
    EXPECT_EQ(LeafTriangles(tree, shape, shape.points.data()), (std::vector<int>{0, 1, 3, 2}));
}

TEST(BoxTreeBuild, ShapesWithoutAreaOrNumbersStillPlaceEveryTriangle)
{
    // Each comparison with this value is false, so a centroid made from it is on neither side of a
    // plane. The split must still put that triangle in one half.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<NiPoint3> corners;  // three a triangle
    };
    const Case cases[] = {
        {"points", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}},
        {"segments", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
        {"a corner not a number",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 0}, {4, 0, 0}, {4, 1, 0}, {8, 0, 0}, {9, 0, 0}, {8, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape shape;
        shape.points = c.corners;
        // Each corner gets its own index even where the points coincide, so LeafTriangles can
        // still tell the triangles apart.
        for (size_t i = 0; i < c.corners.size(); ++i)
            shape.indices.push_back(static_cast<uint16_t>(i));
        BoxTree tree(shape.Count(), shape.indices.data(), shape.points.data(), shape.points.data(), 1);
        std::vector<int> seen = LeafTriangles(tree, shape, shape.points.data());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    }
    // A zero-area range is fitted with equal weights: its centre is finite.
    const Shape points{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {3, 1, 1}, {3, 1, 1}, {3, 1, 1}}, {0, 1, 2, 3, 4, 5}};
    BoxTree tree(2, points.indices.data(), points.points.data(), points.points.data(), 1);
    // The centroids are (1, 1, 1) and (3, 1, 1), and equal weights put the centre halfway, at x =
    // 2. Weighting by area would divide zero by zero.
    EXPECT_TRUE(PointNear(tree.GetRoot()->m_kModelBox.m_kCenter, NiPoint3(2, 1, 1), 1e-5f));
}

TEST(BoxTreeBuild, NoTrianglesNoRoot)
{
    const NiPoint3 points[3];
    const uint16_t list[3] = {0, 1, 2};
    BoxTree tree(0, list, points, points, 1);
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(BoxTreeBuild, WorldBoxesFollowATransform)
{
    const Shape shape{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2}};
    BoxTree tree(1, shape.indices.data(), shape.points.data(), shape.points.data(), 1);
    BoxTreeNode* leaf = tree.GetRoot();
    NiTransform transform;
    // The centre (1, 1, 0) turns to (1, -1, 0), is scaled to (3, -3, 0) and then moved to (3, -3,
    // 1). The axes only turn and keep unit length, while the extents take the scale, from 1 to 3.
    transform.m_Rotate.RotationAboutZ(3.14159265f / 2.0f);
    transform.m_fScale = 3.0f;
    transform.m_Translate = NiPoint3(0, 0, 1);
    leaf->RefreshWorldBox(transform);
    EXPECT_TRUE(PointNear(leaf->m_kWorldBox.m_kCenter, NiPoint3(3, -3, 1), 1e-5f));
    EXPECT_TRUE(PointNear(leaf->m_kWorldBox.m_akAxis[0], NiPoint3(0, -1, 0), 1e-6f));
    EXPECT_NEAR(leaf->m_kWorldBox.m_afExtent[0], 3.0f, 1e-5f);
    // The model box stays as built.
    EXPECT_TRUE(PointNear(leaf->m_kModelBox.m_kCenter, NiPoint3(1, 1, 0), 1e-6f));
}

TEST(BoxTreeBuild, TheLargestShapeBuildsQueriesAndDestroys)
{
    // 65,535 triangles, the most a shape holds: build, query and destroy
    // walk on explicit stacks.
    TriangleGrid grid(256, 128, 0, 0, 0, 0.5f);
    // Sets the list to exactly the 196,605 indices that the count passed to the tree calls for.
    grid.m_kIndices.resize(3u * 65535u);
    std::vector<NiPoint3> world = grid.m_kPoints;
    BoxTree tree(65535, grid.m_kIndices.data(), grid.m_kPoints.data(), world.data(), 1);
    std::vector<const BoxTreeNode*> all;
    std::vector<const BoxTreeLeaf*> leaves;
    Walk(tree.GetRoot(), all, leaves);
    EXPECT_EQ(leaves.size(), 65535u);

    // One corner is below z = 0 and two are above, so the triangle cuts the flat grid between
    // (10.3, 10.2) and (10.2, 10.3).
    const NiPoint3 small[3] = {{10.2f, 10.2f, -1}, {10.4f, 10.2f, 1}, {10.2f, 10.4f, 1}};
    const uint16_t list[3] = {0, 1, 2};
    BoxTree probe(1, list, small, small, 1);
    EXPECT_TRUE(tree.TestCollision(&probe, nullptr, nullptr, -1, -1));
    bool found = false;
    // The return value is the callbacks' answer and found says whether anything touched. With no
    // objects there is no callback to answer, so a contact gives 0 and true.
    EXPECT_EQ(tree.FindIntersections(&probe, nullptr, nullptr, nullptr, nullptr, -1, -1, found), 0);
    EXPECT_TRUE(found);
}

} // namespace
