// Emitters: modifiers that create particles when the emitter controller
// asks. The base draws speed, direction, life span, colour and radius; the
// volume emitters (box, cylinder, sphere) place particles inside a volume
// set by an emitter object, the mesh emitter on meshes' vertices, edges or
// faces.
#pragma once

#include <cstdint>

#include "NiGeometry.h"
#include "NiPSysModifier.h"
#include "NiPoint3.h"
#include "NiSkinPartition.h"
#include "PointerArrays.h"

class ParticleRecord;

// One random value in 0..1 (rand() / 32767), one draw per call.
float ParticleRandom01();
// One random value in -1..1, one draw per call.
float ParticleRandom11();

class NiPSysEmitter : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Emitting happens only when the controller calls EmitParticles.
    void Update(float /*time*/, NiPSysData* /*data*/) override {}

    // Up to `count` particles into the target system's data; ages[i] is
    // the age particle i already has at `time`. Particles older than their
    // drawn life span are skipped; emitting stops when no slot is free.
    virtual void EmitParticles(float time, uint32_t count, const float* ages);
    // Sets the new particle's position; may change its velocity.
    virtual void ComputeInitialPositionAndVelocity(NiPoint3& position, ParticleRecord& record) = 0;

    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float value) { m_fSpeed = value; }
    float GetSpeedVar() const { return m_fSpeedVar; }
    void SetSpeedVar(float value) { m_fSpeedVar = value; }
    float GetDeclination() const { return m_fDeclination; }
    void SetDeclination(float value) { m_fDeclination = value; }
    float GetDeclinationVar() const { return m_fDeclinationVar; }
    void SetDeclinationVar(float value) { m_fDeclinationVar = value; }
    float GetPlanarAngle() const { return m_fPlanarAngle; }
    void SetPlanarAngle(float value) { m_fPlanarAngle = value; }
    float GetPlanarAngleVar() const { return m_fPlanarAngleVar; }
    void SetPlanarAngleVar(float value) { m_fPlanarAngleVar = value; }
    const NiColorA& GetInitialColor() const { return m_kInitialColor; }
    void SetInitialColor(const NiColorA& color) { m_kInitialColor = color; }
    float GetInitialRadius() const { return m_fRadius; }
    void SetInitialRadius(float value) { m_fRadius = value; }
    float GetLifeSpan() const { return m_fLifeSpan; }
    void SetLifeSpan(float value) { m_fLifeSpan = value; }
    float GetLifeSpanVar() const { return m_fLifeSpanVar; }
    void SetLifeSpanVar(float value) { m_fLifeSpanVar = value; }

protected:
    NiPSysEmitter() = default;
    void CopyIntoClone(NiPSysEmitter* copy, CloningContext& context);
    void AddEmitterDebugStrings(NiDebugStrings& lines) const;

    float m_fSpeed = 0.0f;
    float m_fSpeedVar = 0.0f;
    float m_fDeclination = 0.0f;
    float m_fDeclinationVar = 0.0f;
    float m_fPlanarAngle = 0.0f;
    float m_fPlanarAngleVar = 0.0f;
    NiColorA m_kInitialColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fRadius = 1.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;
};

// --- Volume emitters (NiPSysVolumeEmitters.cpp)

class NiPSysVolumeEmitter : public NiPSysEmitter {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // The emitter part, then the emitter object link.
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    // The emitter object must share the system's scene tree: it is not
    // counted.
    void AfterLinkFixUps(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The copy's emitter object: the copy of it when the clone made one.
    void FixUpClone(CloningContext& context) override;

    // A point drawn in the volume, placed by the emitter object's transform
    // in system space; the velocity turns with it.
    void ComputeInitialPositionAndVelocity(NiPoint3& position, ParticleRecord& record) override;
    // Draws a point of the volume in its own space.
    virtual void ComputeVolumePoint(NiPoint3& point) = 0;

    // Not counted: the scene holds it. Null places the volume at the
    // system's origin.
    NiAVObject* GetEmitterObject() const { return m_pkEmitterObj; }
    void SetEmitterObject(NiAVObject* object) { m_pkEmitterObj = object; }

protected:
    NiPSysVolumeEmitter() = default;
    void CopyIntoClone(NiPSysVolumeEmitter* copy, CloningContext& context);
    void AddVolumeDebugStrings(NiDebugStrings& lines) const;

    NiAVObject* m_pkEmitterObj = nullptr;
};

class NiPSysBoxEmitter : public NiPSysVolumeEmitter {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysBoxEmitter; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Three draws: y, then x, then z.
    void ComputeVolumePoint(NiPoint3& point) override;

    float m_fEmitterWidth = 0.0f;
    float m_fEmitterHeight = 0.0f;
    float m_fEmitterDepth = 0.0f;
};

class NiPSysCylinderEmitter : public NiPSysVolumeEmitter {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysCylinderEmitter; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Distance from the axis, angle, height: uniform in the distance.
    void ComputeVolumePoint(NiPoint3& point) override;

    float m_fEmitterRadius = 0.0f;
    float m_fEmitterHeight = 0.0f;
};

class NiPSysSphereEmitter : public NiPSysVolumeEmitter {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysSphereEmitter; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Distance, then two angles each over a full turn.
    void ComputeVolumePoint(NiPoint3& point) override;

    float m_fEmitterRadius = 0.0f;
};

// --- Mesh emitter (NiPSysMeshEmitter.cpp)

class NiPSysMeshEmitter : public NiPSysEmitter {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysMeshEmitter; }

    enum InitVelocityType : uint32_t {
        NI_VELOCITY_USE_NORMALS = 0,
        NI_VELOCITY_USE_RANDOM = 1,
        NI_VELOCITY_USE_DIRECTION = 2,
    };
    enum EmissionType : uint32_t {
        NI_EMIT_FROM_VERTICES = 0,
        NI_EMIT_FROM_FACE_CENTER = 1,
        NI_EMIT_FROM_EDGE_CENTER = 2,
        NI_EMIT_FROM_FACE_SURFACE = 3,
        NI_EMIT_FROM_EDGE_SURFACE = 4,
    };

    NiPSysMeshEmitter();
    ~NiPSysMeshEmitter() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    // Mesh links must name geometry that is not a particle system (whose
    // modifiers could hold this emitter: a loop nothing would free).
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    void ComputeInitialPositionAndVelocity(NiPoint3& position, ParticleRecord& record) override;

    // Null is ignored. Takes the first empty place; keeps the arrays the
    // emission reads from being dropped by the renderer.
    void AddEmitterMesh(NiGeometry* mesh);
    uint32_t GetEmitterMeshCount() const { return m_kGeomEmitterArray.GetSize(); }
    NiGeometry* GetEmitterMesh(uint32_t index) const { return m_kGeomEmitterArray.GetAt(index); }

    uint32_t m_eInitVelocityType = NI_VELOCITY_USE_NORMALS;
    uint32_t m_eEmissionType = NI_EMIT_FROM_VERTICES;
    NiPoint3 m_kEmitAxis{1.0f, 0.0f, 0.0f};

private:
    // The partition skinned emission reads; null for meshes it cannot build
    // one for.
    NiSkinPartition* PrepareSkinPartition(uint32_t index);

    PointerArray<NiGeometry> m_kGeomEmitterArray{0, 1};
    PointerArray<NiSkinPartition> m_kSkinPartitions{0, 1};
};
