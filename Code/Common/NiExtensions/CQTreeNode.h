// Quad-tree scene nodes: a square of the ground plane split into quadrants
// down to a fixed depth, so objects are culled and updated a square at a
// time. Slots 0-3 of a node hold its quadrants (-x-y, +x-y, -x+y, +x+y);
// slots from 4 on, and every slot of a leaf, hold objects.
#pragma once

#include <cstdint>

#include "NiNode.h"
#include "NiPointer.h"
#include "NiTransform.h"

class CQTreeNode;

class CQTreeLeafNode : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    CQTreeLeafNode();
    ~CQTreeLeafNode() override;

    // Children only: the node's own transform and bound stay as set by Init.
    void UpdateDownward(float time, bool runControllers) override;
    void UpdateSelectedDownward(float time) override;
    void UpdateRigidDownward(float time) override;
    void UpdateWorldBound() override {}
    void RefreshBoundUpward() override {}

    // Level, centre, side of the square.
    virtual void Init(int32_t level, float x, float y, float size);
    // The slot the object went to, or -1.
    virtual int32_t InsertObject(NiAVObject* object, const NiBound& bound);
    // False for a negative index.
    virtual bool RemoveObjectAt(NiAVObject* object, int32_t index);
    virtual bool RemoveObject(NiAVObject* object);
    virtual void RemoveAllObjects();
    // Moves the object to the node that takes its new bound: here, below,
    // or through the parents. Out of the tree it is removed (-1); without a
    // quad parent it stays where it was (-1).
    virtual int32_t RelocateObject(NiAVObject* object, const NiBound& bound, int32_t index);
    // Radius within a quarter of the side and centre within the square.
    virtual bool Contains(const NiBound& bound) const;
    virtual int32_t InsertIfContained(NiAVObject* object, const NiBound& bound);

    // Stores the object here (taken from its old parent); its slot, -1 for
    // null.
    int32_t AttachObject(NiAVObject* object);

    float GetHalfSize() const { return m_fHalfSize; }
    float GetQuarterSize() const { return m_fQuarterSize; }
    int32_t GetLevel() const { return m_iLevel; }

protected:
    float m_fHalfSize = 0.0f;
    float m_fQuarterSize = 0.0f;
    int32_t m_iLevel = 0;
};

class CQTreeNode : public CQTreeLeafNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    static constexpr uint32_t QUADRANTS = 4;

    CQTreeNode() = default;

    // Quadrants first, then this node's objects; its own bound is not
    // tested.
    void OnVisible(NiCamera* camera) override;

    // Initialises as a leaf, then builds the four quadrants a level down.
    void Init(int32_t level, float x, float y, float size) override;
    void BuildChildren(int32_t level, float x, float y, float size) { Init(level, x, y, size); }
    // The quadrant first, then here; -1 when neither takes it, and when the
    // quadrant's slot is empty.
    int32_t InsertObject(NiAVObject* object, const NiBound& bound) override;
    void RemoveAllObjects() override;
    int32_t InsertIfContained(NiAVObject* object, const NiBound& bound) override;
    // A child that no longer holds the object asks here: another quadrant
    // or this node, else the parent.
    virtual int32_t InsertFromChild(CQTreeLeafNode* child, NiAVObject* object, const NiBound& bound);
    // 0 to 3; on the centre line x goes to +x, y to -y.
    virtual uint32_t QuadrantIndex(const NiBound& bound) const;

    // A node when the level is not 0, else a leaf, initialised.
    static NiPointer<CQTreeLeafNode> CreateChild(int32_t level, float x, float y, float size);

    CQTreeLeafNode* GetQuadrant(uint32_t index) const;
    // Culls the quadrants and the objects (the override the city tree keeps).
    void CullQuadrantsAndObjects(NiCamera* camera);
};
