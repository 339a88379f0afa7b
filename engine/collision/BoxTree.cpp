// Building a box tree: covariance-fitted node boxes, the split of each
// triangle range along the first axis that gives two non-empty parts, leaf
// boxes fitted to the triangles' edges, and destruction. Everything walks
// with an explicit stack, so a long thin tree cannot exhaust the call stack.
#include "BoxTree.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Matrix3x3.h"
#include "NiTransform.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Turns a triangle list into a binary tree of oriented boxes, and takes such trees apart again.
// The constructor works out an area and a centroid for each triangle; a work list of index ranges
// then drives the build. For each range a box is fitted, the range is split about that box's
// centre, and the two parts become leaves or further work. The fit must come before the split,
// which reads the box it leaves. World boxes start as copies of the model boxes and are recomputed
// from them when a transform is applied.
constexpr float kOneThird = 0.33333334f;

// The per-build arrays, made once for the whole tree.
struct BuildState {
    const uint16_t* m_pusList;
    const NiPoint3* m_pkModel;
    const NiPoint3* m_pkWorld;
    BoxTree* m_pkTree;
    // A range is split once last minus first reaches this: with 4, five triangles are split and
    // four stay together.
    int32_t m_iMinSpan;
    // Indexed by triangle number, not by position in a range, so reordering the index arrays
    // leaves the areas and centroids valid.
    std::unique_ptr<float[]> m_afArea;
    std::unique_ptr<NiPoint3[]> m_akCentroid;
};

const NiPoint3& Vertex(const BuildState& s, uint32_t triangle, uint32_t corner)
{
    return s.m_pkModel[s.m_pusList[3 * triangle + corner]];
}

// Minimum and maximum start at 0; a value below the minimum lowers it, else
// one above the maximum raises it. Then the extents and the centre shift.
void FitExtents(OrientedBox& box, const NiPoint3& origin, const float minimum[3], const float maximum[3])
{
    NiPoint3 center = origin;
    for (int i = 0; i < 3; ++i) {
        // Projections from -1 to 3 give a half extent of 2 and move the centre by 1 along this
        // axis.
        box.m_afExtent[i] = (maximum[i] - minimum[i]) * 0.5f;
        center = AddScaled(center, (maximum[i] + minimum[i]) * 0.5f, box.m_akAxis[i]);
    }
    box.m_kCenter = center;
}

void Widen(const NiPoint3& d, const OrientedBox& box, float minimum[3], float maximum[3])
{
    for (int i = 0; i < 3; ++i) {
        const float p = Dot(d, box.m_akAxis[i]);
        // The else is enough because both callers start the interval at 0: no value can lie below
        // the minimum and above the maximum. A NaN fails both comparisons and changes nothing.
        if (p < minimum[i])
            minimum[i] = p;
        else if (p > maximum[i])
            maximum[i] = p;
    }
}

// The node's model box over triangles list[first..last].
void FitBox(BoxTreeNode& node, const BuildState& s, const uint16_t* list, int32_t first, int32_t last)
{
    float weight = 0.0f;
    for (int32_t i = first; i <= last; ++i)
        weight += s.m_afArea[list[i]];
    // A range of degenerate triangles has no area to weigh by: each counts
    // the same.
    const bool equal = !(weight > 0.0f);
    if (equal)
        weight = static_cast<float>(last - first + 1);
    const float inv = 1.0f / weight;

    NiPoint3 mean;
    float s00 = 0, s01 = 0, s02 = 0, s11 = 0, s12 = 0, s22 = 0;
    for (int32_t i = first; i <= last; ++i) {
        const uint16_t t = list[i];
        const float w = equal ? 1.0f : s.m_afArea[t];
        const NiPoint3& c = s.m_akCentroid[t];
        mean = AddScaled(mean, w, c);
        // Four points stand for each triangle. Their average is the centroid itself, so the
        // weighted centroid sum also gives the mean of these points.
        const NiPoint3* points[4] = {&Vertex(s, t, 0), &Vertex(s, t, 1), &Vertex(s, t, 2), &c};
        float t00 = 0, t01 = 0, t02 = 0, t11 = 0, t12 = 0, t22 = 0;
        for (const NiPoint3* p : points) {
            t00 += p->x * p->x;
            t01 += p->x * p->y;
            t02 += p->x * p->z;
            t11 += p->y * p->y;
            t12 += p->y * p->z;
            t22 += p->z * p->z;
        }
        s00 += w * t00;
        s01 += w * t01;
        s02 += w * t02;
        s11 += w * t11;
        s12 += w * t12;
        s22 += w * t22;
    }
    const NiPoint3 m = Scale(inv, mean);
    // The quarter undoes the four points per triangle. Subtracting the products of the mean below
    // turns moments about the origin into moments about the mean.
    const float k = inv * 0.25f;
    const float c00 = k * s00 - m.x * m.x, c01 = k * s01 - m.x * m.y, c02 = k * s02 - m.x * m.z;
    const float c11 = k * s11 - m.y * m.y, c12 = k * s12 - m.y * m.z, c22 = k * s22 - m.z * m.z;
    const Matrix3x3 covariance(c00, c01, c02, c01, c11, c12, c02, c12, c22);
    float values[3];
    Matrix3x3 vectors;
    // The eigenvalues are not read. The rows of the result become the box axes, and their order is
    // the order in which PartitionTriangles tries them.
    covariance.SymmetricEigen(values, vectors);

    OrientedBox& box = node.m_kModelBox;
    for (int i = 0; i < 3; ++i)
        box.m_akAxis[i] = NiPoint3(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);
    float minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};
    for (int32_t i = first; i <= last; ++i) {
        for (uint32_t corner = 0; corner < 3; ++corner)
            Widen(Sub(Vertex(s, list[i], corner), m), box, minimum, maximum);
    }
    // Projections are taken about the weighted mean, but the stored centre is the middle of the
    // extents; the split measures from that centre.
    FitExtents(box, m, minimum, maximum);
    node.m_kWorldBox = box;
}

// Moves source[first..last] into target[first..last]: the front part
// (positive side) upward from first, the back part downward from last.
void PartitionTriangles(const BoxTreeNode& node, const BuildState& s, const uint16_t* source, uint16_t* target,
                        int32_t first, int32_t last, int32_t& leftEnd, int32_t& rightStart)
{
    const int32_t stop = (first + last) / 2;
    for (int k = 0; k < 3; ++k) {
        // Both ends restart outside the range for each axis, since a failed attempt has put
        // everything on one side. The source is only read, so nothing has to be restored.
        leftEnd = first - 1;
        rightStart = last + 1;
        // With range 0..3 and sides +, -, 0, - the triangles land in slots 0, 3, 2 and 1, so
        // leftEnd is 0 and rightStart is 1. The third lies on the plane and past stop = 1, hence
        // the back part.
        for (int32_t i = first; i <= last; ++i) {
            const uint16_t t = source[i];
            const float side = Dot(Sub(s.m_akCentroid[t], node.m_kModelBox.m_kCenter), node.m_kModelBox.m_akAxis[k]);
            if (side > 0.0f)
                target[++leftEnd] = t;
            else if (side < 0.0f)
                target[--rightStart] = t;
            // On the plane (or not a number): by position, so every
            // triangle lands on exactly one side.
            else if (i <= stop)
                target[++leftEnd] = t;
            else
                target[--rightStart] = t;
        }
        if (leftEnd >= first && rightStart <= last)
            return;
    }
    // Each axis left one part empty. Halving by position gives two non-empty parts for two or more
    // triangles (0..4 becomes 0..2 and 3..4), so ranges keep shrinking and the build ends.
    leftEnd = stop;
    rightStart = stop + 1;
    for (int32_t i = first; i <= last; ++i)
        target[i] = source[i];
}

// A pending range of at least two triangles. Its node is already linked to its parent or is the
// root; the two arrays are borrowed from the BoxTree constructor.
struct BuildItem {
    BoxTreeNode* m_pkNode;
    int32_t m_iFirst;
    int32_t m_iLast;
    uint16_t* m_pusSource;
    uint16_t* m_pusTarget;
};

void BuildSubtrees(const BuildState& s, std::vector<BuildItem>& work)
{
    // The order in which items are taken does not matter: pending ranges are disjoint, and an item
    // reads and writes both arrays only inside its own range.
    while (!work.empty()) {
        const BuildItem item = work.back();
        work.pop_back();
        BoxTreeNode* node = item.m_pkNode;
        FitBox(*node, s, item.m_pusSource, item.m_iFirst, item.m_iLast);
        // Queries reach the velocity through the owner, so inner nodes need it too; a leaf gets it
        // from its constructor.
        node->m_pkOwner = s.m_pkTree;
        // A range this short ends in an inner node without children, which keeps its box but no
        // record of the triangles it covers.
        if (item.m_iLast - item.m_iFirst < s.m_iMinSpan)
            continue;
        int32_t leftEnd = 0, rightStart = 0;
        PartitionTriangles(*node, s, item.m_pusSource, item.m_pusTarget, item.m_iFirst, item.m_iLast, leftEnd,
                           rightStart);
        // The two lists exchange roles at every level.
        if (item.m_iFirst < leftEnd) {
            // The new node reads its range from the array just filled, and may overwrite the old
            // one. A part with a single triangle becomes a leaf at once and never enters the work
            // list.
            node->m_apkChild[0] = new BoxTreeNode;
            work.push_back({node->m_apkChild[0], item.m_iFirst, leftEnd, item.m_pusTarget, item.m_pusSource});
        } else if (item.m_iFirst == leftEnd) {
            node->m_apkChild[0] =
                new BoxTreeLeaf(s.m_pkTree, s.m_pusList, s.m_pkModel, s.m_pkWorld, item.m_pusTarget[item.m_iFirst]);
        }
        if (rightStart == item.m_iLast) {
            node->m_apkChild[1] =
                new BoxTreeLeaf(s.m_pkTree, s.m_pusList, s.m_pkModel, s.m_pkWorld, item.m_pusTarget[item.m_iLast]);
        } else if (rightStart < item.m_iLast) {
            node->m_apkChild[1] = new BoxTreeNode;
            work.push_back({node->m_apkChild[1], rightStart, item.m_iLast, item.m_pusTarget, item.m_pusSource});
        }
    }
}

} // namespace

// --- Nodes

BoxTreeNode::~BoxTreeNode()
{
    DestroyChildren();
}

void BoxTreeNode::DestroyChildren()
{
    // Clearing the links lets this be called before the destructor, or twice, without freeing a
    // child again.
    for (BoxTreeNode*& child : m_apkChild) {
        DestroyBoxTreeNodes(child);
        child = nullptr;
    }
}

void DestroyBoxTreeNodes(BoxTreeNode* node)
{
    std::vector<BoxTreeNode*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty()) {
        BoxTreeNode* n = stack.back();
        stack.pop_back();
        for (BoxTreeNode*& child : n->m_apkChild) {
            if (child)
                stack.push_back(child);
            child = nullptr;
        }
        // Childless now, so its destructor does not descend.
        delete n;
    }
}

void BoxTreeNode::RefreshWorldBox(const NiTransform& transform)
{
    NiPoint3 rotated;
    transform.m_Rotate.TransformVector(rotated, m_kModelBox.m_kCenter);
    // Starting from the model box keeps rounding from building up over repeated refreshes. Without
    // rotation, scale 2 and translation (10,0,0) take a centre (1,0,0) to (12,0,0) and an extent
    // of 3 to 6.
    m_kWorldBox.m_kCenter = AddScaled(transform.m_Translate, transform.m_fScale, rotated);
    for (int i = 0; i < 3; ++i) {
        transform.m_Rotate.TransformVector(m_kWorldBox.m_akAxis[i], m_kModelBox.m_akAxis[i]);
        m_kWorldBox.m_afExtent[i] = transform.m_fScale * m_kModelBox.m_afExtent[i];
    }
}

BoxTreeLeaf::BoxTreeLeaf(BoxTree* owner, const uint16_t* triangleList, const NiPoint3* modelVertices,
                         const NiPoint3* worldVertices, uint16_t triangle)
{
    const uint16_t* indices = triangleList + 3 * static_cast<uint32_t>(triangle);
    const NiPoint3& p0 = modelVertices[indices[0]];
    const NiPoint3& p1 = modelVertices[indices[1]];
    const NiPoint3& p2 = modelVertices[indices[2]];
    // Pointers, not copies: when the caller updates its world vertices, the leaf sees the new
    // positions without a refresh.
    for (int i = 0; i < 3; ++i)
        m_apkVertex[i] = worldVertices + indices[i];

    const NiPoint3 c = Scale(kOneThird, Add(Add(p0, p1), p2));
    OrientedBox& box = m_kModelBox;
    // For (0,0,0), (4,0,0), (2,3,0) the first axis is x. Removing the x part of the second edge
    // (2,3,0) leaves (0,3,0), so the second axis is y and the third is the triangle's normal z.
    // The extents come out as 2, 1.5 and 0 about the centre (2,1.5,0).
    box.m_akAxis[0] = Unit(Sub(p1, p0));
    const NiPoint3 e = Sub(p2, p0);
    box.m_akAxis[1] = Unit(Sub(e, Scale(Dot(e, box.m_akAxis[0]), box.m_akAxis[0])));
    box.m_akAxis[2] = Cross(box.m_akAxis[0], box.m_akAxis[1]);
    float minimum[3] = {0, 0, 0}, maximum[3] = {0, 0, 0};
    for (const NiPoint3* p : {&p0, &p1, &p2})
        Widen(Sub(*p, c), box, minimum, maximum);
    FitExtents(box, c, minimum, maximum);
    m_kWorldBox = box;
    m_pkOwner = owner;
}

// --- The tree

BoxTree::BoxTree(uint16_t count, const uint16_t* triangleList, const NiPoint3* modelVertices,
                 const NiPoint3* worldVertices, int32_t minSpan)
{
    // The root stays null, which the tree's queries and its destructor accept.
    if (count == 0 || !triangleList || !modelVertices)
        return;
    if (count < 2) {
        m_pkRoot = new BoxTreeLeaf(this, triangleList, modelVertices, worldVertices, 0);
        return;
    }
    BuildState s{triangleList, modelVertices, worldVertices, this, minSpan, std::make_unique<float[]>(count),
                 std::make_unique<NiPoint3[]>(count)};
    for (uint32_t t = 0; t < count; ++t) {
        const NiPoint3& p0 = Vertex(s, t, 0);
        const NiPoint3& p1 = Vertex(s, t, 1);
        const NiPoint3& p2 = Vertex(s, t, 2);
        s.m_afArea[t] = 0.5f * Cross(Sub(p1, p0), Sub(p2, p0)).Length();
        s.m_akCentroid[t] = Scale(kOneThird, Add(Add(p0, p1), p2));
    }
    // Both index arrays live only until the constructor returns; no node keeps a pointer into
    // them.
    std::unique_ptr<uint16_t[]> order = std::make_unique<uint16_t[]>(count);
    std::unique_ptr<uint16_t[]> scratch = std::make_unique<uint16_t[]>(count);
    for (uint32_t t = 0; t < count; ++t)
        order[t] = static_cast<uint16_t>(t);
    m_pkRoot = new BoxTreeNode;
    std::vector<BuildItem> work;
    work.push_back({m_pkRoot, 0, count - 1, order.get(), scratch.get()});
    BuildSubtrees(s, work);
}

BoxTree::~BoxTree()
{
    DestroyBoxTreeNodes(m_pkRoot);
}
