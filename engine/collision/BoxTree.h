// Box trees over the triangles of one shape: inner nodes with boxes fitted to
// the triangles below them, one leaf box per triangle; the contact record the
// queries hand to collision callbacks.
#pragma once

#include <cstdint>

#include "NiPoint3.h"
#include "OrientedBox.h"

class BoxTree;
class NiAVObject;
class NiTransform;
class RayPicker;
struct TrianglePlane;

// One contact, built afresh for each and handed to the parties' callbacks.
struct ContactRecord {
    NiAVObject* m_pkObject0 = nullptr;
    NiAVObject* m_pkObject1 = nullptr;
    // Whose collision data answers when an object has none; their world
    // transforms place the trees.
    NiAVObject* m_pkOwner0 = nullptr;
    NiAVObject* m_pkOwner1 = nullptr;
    float m_fTime = 0.0f;
    NiPoint3 m_kPoint;
    NiPoint3 m_kNormal0;
    NiPoint3 m_kNormal1;
    // The leaves' three world vertices for a triangle contact; null for a
    // contact of boxes.
    const NiPoint3* const* m_ppkTriangle0 = nullptr;
    const NiPoint3* const* m_ppkTriangle1 = nullptr;
};

class BoxTreeNode {
public:
    BoxTreeNode() = default;
    BoxTreeNode(const BoxTreeNode&) = delete;
    BoxTreeNode& operator=(const BoxTreeNode&) = delete;
    // Destroys the subtree below without recursion.
    virtual ~BoxTreeNode();
    virtual bool IsLeaf() const { return false; }

    // --- Queries (BoxTreeQueries.cpp). Depths count down per level in each
    // tree; 0 stops the descent there, a negative depth never does.
    virtual bool TestCollision(BoxTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA,
                               int32_t depthB, int32_t revisionA, int32_t revisionB);
    // 0 when every contact's callbacks answered 0; otherwise the first 1 or
    // 2, which stops the walk. `found` is set when any contact is reported.
    virtual int32_t FindIntersections(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1,
                                      NiAVObject* ownerA, NiAVObject* ownerB, int32_t depthA, int32_t depthB,
                                      int32_t revisionA, int32_t revisionB, bool& found);
    // Appends a pick record to the picker for every leaf triangle the ray
    // meets; `hit` is set when there is one. Always answers 0.
    virtual int32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                            NiAVObject* object, int32_t revision);

    // Reports one contact of this node's box with the other's.
    int32_t ReportBoxContact(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* ownerA,
                             NiAVObject* ownerB, bool& found);
    // The unit normal of the world box at a point (a flat box answers its
    // flat axis, so a leaf answers its triangle's normal).
    NiPoint3 ContactNormal(const NiPoint3& point) const;

    bool HasChildren() const { return m_apkChild[0] || m_apkChild[1]; }
    void DestroyChildren();
    // World box = the model box carried by the transform; axes are rotated
    // only, extents scaled.
    void RefreshWorldBox(const NiTransform& transform);
    // The world box for this revision of the object's transform.
    void RefreshIfStale(int32_t revision, const NiAVObject* object);

    OrientedBox m_kModelBox;
    OrientedBox m_kWorldBox;
    BoxTree* m_pkOwner = nullptr;
    BoxTreeNode* m_apkChild[2] = {nullptr, nullptr};
    int32_t m_iRevision = 0;
};

class BoxTreeLeaf : public BoxTreeNode {
public:
    // The box is fitted to the triangle's edges in model space; the vertex
    // pointers point into the world vertices at the same indices.
    BoxTreeLeaf(BoxTree* owner, const uint16_t* triangleList, const NiPoint3* modelVertices,
                const NiPoint3* worldVertices, uint16_t triangle);
    bool IsLeaf() const override { return true; }

    bool TestCollision(BoxTreeNode* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA, int32_t depthB,
                       int32_t revisionA, int32_t revisionB) override;
    int32_t FindIntersections(BoxTreeNode* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* ownerA,
                              NiAVObject* ownerB, int32_t depthA, int32_t depthB, int32_t revisionA,
                              int32_t revisionB, bool& found) override;
    int32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                    NiAVObject* object, int32_t revision) override;

    // A contact of the two leaves' triangles, moving with their trees; with
    // `plane`, this leaf's plane is kept there for its next contacts.
    int32_t ReportTriangleContact(BoxTreeLeaf* other, NiAVObject* object0, NiAVObject* object1,
                                  NiAVObject* ownerA, NiAVObject* ownerB, bool& found, TrianglePlane* plane = nullptr);

    const NiPoint3* m_apkVertex[3] = {nullptr, nullptr, nullptr};
};

class BoxTree {
public:
    // Builds the whole tree over `count` triangles of the list (three
    // indices each; the list may be freed afterwards). The world vertices
    // stay the caller's and must outlive the tree. No triangles, no root.
    BoxTree(uint16_t count, const uint16_t* triangleList, const NiPoint3* modelVertices, const NiPoint3* worldVertices,
            int32_t minSpan);
    BoxTree(const BoxTree&) = delete;
    BoxTree& operator=(const BoxTree&) = delete;
    virtual ~BoxTree();

    // --- Queries (BoxTreeQueries.cpp); a tree against itself answers false
    // or 0, a tree without a root false, 0 and no hit.
    virtual bool TestCollision(BoxTree* other, NiAVObject* objectA, NiAVObject* objectB, int32_t depthA,
                               int32_t depthB);
    virtual int32_t FindIntersections(BoxTree* other, NiAVObject* object0, NiAVObject* object1, NiAVObject* ownerA,
                                      NiAVObject* ownerB, int32_t depthA, int32_t depthB, bool& found);
    virtual int32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, RayPicker& picker, bool& hit,
                            NiAVObject* object, int32_t revision);

    BoxTreeNode* GetRoot() const { return m_pkRoot; }
    float GetTimeInterval() const { return m_fTimeInterval; }
    void SetTimeInterval(float interval) { m_fTimeInterval = interval; }
    const NiPoint3& GetVelocity() const { return m_kVelocity; }
    void SetVelocity(const NiPoint3& velocity) { m_kVelocity = velocity; }
    // Raising it makes every node recompute its world box on its next test.
    int32_t GetRevision() const { return m_iRevision; }
    void SetRevision(int32_t revision) { m_iRevision = revision; }

private:
    float m_fTimeInterval = 0.0f;
    BoxTreeNode* m_pkRoot = nullptr;
    NiPoint3 m_kVelocity;
    int32_t m_iRevision = 0;
};

// Hands the record to party 0's collision callback, then, with objects and
// normals exchanged, to party 1's (each the object's collision data, else
// its owner's). 2 when party 0 answered 2; 0 when both answered 0 or had no
// callback; else 2 when party 1 answered 2, else 1.
int32_t ReportContact(ContactRecord& record);

// Frees a node and everything below it without recursion.
void DestroyBoxTreeNodes(BoxTreeNode* node);
