// Collision data of a scene object: how collisions propagate and are tested,
// a model-space bounding volume with its world copy, and the world-space
// triangles of a tri shape or strips with the box tree over them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BoxTree.h"
#include "NiCollisionObject.h"
#include "NiPoint3.h"

class BoundingVolume;

class NiCollisionData : public NiCollisionObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    enum PropagationMode : int32_t {
        PROPAGATE_ON_SUCCESS = 0,
        PROPAGATE_ON_FAILURE = 1,
        PROPAGATE_ALWAYS = 2,
        PROPAGATE_NEVER = 3,
    };
    enum CollisionMode : int32_t {
        USE_OBB = 0,
        USE_TRI = 1,
        USE_ABV = 2,
        NOTEST = 3,
        USE_NIBOUND = 4,
    };
    // Answers 0 to let a box-tree find go on, 1 or 2 to stop it.
    using CollisionCallback = std::function<int32_t(const ContactRecord& record)>;

    NiCollisionData() = default;
    // Attaches to the object at once.
    explicit NiCollisionData(NiAVObject* object);
    // Frees the world vertices, the volumes and the box tree.
    ~NiCollisionData() override;
    static NiObject* StreamCreate() { return new NiCollisionData; }
    static NiCollisionData* CastIfCollisionData(const NiObject* object)
    {
        return static_cast<NiCollisionData*>(NiObject::CastIfKindOf(&ms_RTTI, object));
    }

    // --- Files, copies, equivalence and debug lines (NiCollisionDataStream.cpp)
    NiObject* MakeCopy(CloningContext& context) override;
    // A volume record that cannot be read fails the load.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Files before 10.0.1.16 mark the geometry's data for collision too.
    void AfterLinkFixUps(NiStream& stream) override;
    // Equal modes, and volumes of the same kind (or none on both sides).
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void AddOwnDebugStrings(NiDebugStrings& lines) const override;
    // A copy of data with a box tree gets its own tree over its own world
    // vertices, once the copied scene object holds it.
    void FixUpClone(CloningContext& context) override;
    // Old files: the object, the old mode as propagation mode, and the
    // bounding volume that follows in the stream when the flag says so.
    void Initialize(const NiOldCollisionSettings& settings) override;
    // Files before 10.0.1.6 held one old mode (0 to 4): it becomes the two.
    void ConvertOldModes(uint32_t fileVersion, uint32_t reserved) override;

    static std::string FormatCollisionModeDebug(const char* name, int32_t mode);
    static std::string FormatPropagationModeDebug(const char* name, int32_t mode);

    // --- World data (NiCollisionData.cpp)
    void SetSceneObject(NiAVObject* object) override;
    // The world volume follows the scene object; world vertices go stale.
    // Nothing without a scene object.
    void UpdateWorldData() override;
    // Drops the world vertices and the box tree (its leaves point into
    // them): the model data is about to change.
    void RecreateWorldData() override;

    // Takes the volume (null drops both); the world volume is remade.
    void SetModelABV(BoundingVolume* volume);
    BoundingVolume* GetModelABV() const { return m_pkModelABV; }
    BoundingVolume* GetWorldABV() const { return m_pkWorldABV; }
    void SetCollisionMode(int32_t mode);
    int32_t GetCollisionMode() const { return m_eCollisionMode; }
    void SetPropagationMode(int32_t mode) { m_ePropagationMode = mode; }
    int32_t GetPropagationMode() const { return m_ePropagationMode; }
    const NiPoint3& GetLocalVelocity() const { return m_kLocalVelocity; }
    const NiPoint3& GetWorldVelocity() const { return m_kWorldVelocity; }

    // One world vertex per model vertex of a triangle shape, made once.
    void AllocateWorldVertices();
    // When stale: the model vertices carried by the world transform (never
    // more than the array holds); the tree's world boxes follow.
    void UpdateWorldVertices();
    // The box tree over a tri shape's or strips' triangles (strip triangles
    // with a repeated index dropped); none when one exists, for other
    // objects, or without triangles.
    void CreateOBBTree(int32_t buildArgument);
    BoxTree* GetOBBTree() const { return m_pkOBBTree; }
    NiPoint3* GetWorldVertices() const { return m_pkWorldVertices; }
    uint16_t GetVertexCount() const { return m_usVertexCount; }
    uint16_t GetTriangleCount() const { return m_usTriangleCount; }
    bool AreWorldVerticesStale() const { return m_bWorldVerticesStale; }

    CollisionCallback m_kCollisionCallback;

private:
    void CopyIntoClone(NiCollisionData* clone, CloningContext& context);

    NiPoint3 m_kLocalVelocity;
    NiPoint3 m_kWorldVelocity;
    int32_t m_ePropagationMode = PROPAGATE_ALWAYS;
    int32_t m_eCollisionMode = NOTEST;
    BoundingVolume* m_pkModelABV = nullptr;
    BoundingVolume* m_pkWorldABV = nullptr;
    BoxTree* m_pkOBBTree = nullptr;
    NiPoint3* m_pkWorldVertices = nullptr;
    bool m_bWorldVerticesStale = false;
    uint16_t m_usVertexCount = 0;
    uint16_t m_usTriangleCount = 0;
};

// Modes USE_OBB and USE_TRI mark a geometry's model data to keep what
// collision reads (bits 0x33); other modes change nothing.
void KeepGeometryForCollision(NiAVObject* object, int32_t mode);
