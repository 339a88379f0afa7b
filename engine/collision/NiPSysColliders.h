// Colliders: planes and spheres particles bounce off, stop at, die at or
// spawn at, chained under one collider manager, the modifier that finds
// each particle's earliest hit in a step and resolves it.
#pragma once

#include <cfloat>

#include "NiAVObject.h"
#include "NiPSysModifier.h"
#include "NiTransform.h"

class NiPSysColliderManager;
class NiPSysSpawnModifier;

class NiPSysCollider : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // What a collider's own test found for one particle.
    enum Hit { NO_HIT, HIT, HIT_AT_ONCE };

    // Bounce, the two flags, the spawn modifier, manager and next links.
    void LoadFromStream(NiStream& stream) override;
    // A next link that closes a loop fails the load (and is dropped, so
    // nothing leaks).
    void LinkAfterLoad(NiStream& stream) override;
    // A manager that does not hold the collider, or a spawn modifier no
    // system holds, fails the load: neither is counted.
    void AfterLinkFixUps(NiStream& stream) override;
    // This collider and the rest of its chain.
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void FixUpClone(CloningContext& context) override;

    // --- The collision step
    // Tests this collider alone: a hit counts when start + t is below
    // `earliest`, which it then lowers, and sets the collision time and
    // point. HIT_AT_ONCE ends the search (a particle lying on a plane).
    virtual Hit FindCollision(float start, float& earliest, NiPSysData* data, uint16_t index) = 0;
    // Sets the velocity after the hit, then moves the particle to the
    // collision point, spawns and removes it as the flags say.
    virtual void Resolve(float time, NiPSysData* data, uint16_t index);
    // Brings this collider's placement up to date for the system.
    virtual void UpdateCache(const NiParticleSystem* system) = 0;

    // Walks the chain from this collider: the collider whose hit is the
    // earliest (a later hit in the chain must come sooner to count), or
    // null.
    NiPSysCollider* FindEarliestCollision(float start, float& earliest, NiPSysData* data, uint16_t index);
    // UpdateCache on this collider and every one after it.
    void UpdateChainCaches(const NiParticleSystem* system);

    float GetBounce() const { return m_fBounce; }
    void SetBounce(float bounce) { m_fBounce = bounce; }
    bool GetSpawnOnCollide() const { return m_bSpawnOnCollide; }
    void SetSpawnOnCollide(bool spawn) { m_bSpawnOnCollide = spawn; }
    bool GetDieOnCollide() const { return m_bDieOnCollide; }
    void SetDieOnCollide(bool die) { m_bDieOnCollide = die; }
    // Not counted: a system holds the spawn modifier.
    NiPSysSpawnModifier* GetSpawnModifier() const { return m_pkSpawnModifier; }
    void SetSpawnModifier(NiPSysSpawnModifier* modifier) { m_pkSpawnModifier = modifier; }
    // Not counted: the manager holds the chain.
    NiPSysColliderManager* GetManager() const { return m_pkManager; }
    void SetManager(NiPSysColliderManager* manager) { m_pkManager = manager; }
    NiPSysCollider* GetNext() const { return m_spNext; }
    void SetNext(NiPSysCollider* next) { m_spNext = next; }
    const NiPoint3& GetCollisionPoint() const { return m_kCollisionPoint; }
    float GetCollisionTime() const { return m_fCollisionTime; }

protected:
    NiPSysCollider() = default;
    // For a derived MakeCopy: bounce, flags and a copy of the next collider.
    void CopyIntoClone(NiPSysCollider* copy, CloningContext& context);
    void AddColliderDebugStrings(NiDebugStrings& lines) const;
    // The next collider's lines, after this collider's own.
    void AddNextDebugStrings(NiDebugStrings& lines) const;
    // The collider object must share the manager's system's scene.
    void CheckColliderObject(NiStream& stream, NiAVObject*& object) const;
    // Records a hit at start + t.
    bool TakeHit(float start, float t, float& earliest, const NiPoint3& position, const NiPoint3& velocity);

    float m_fBounce = 1.0f;
    bool m_bSpawnOnCollide = false;
    bool m_bDieOnCollide = false;
    NiPSysSpawnModifier* m_pkSpawnModifier = nullptr;
    NiPoint3 m_kCollisionPoint;
    float m_fCollisionTime = 0.0f;
    NiPSysColliderManager* m_pkManager = nullptr;
    NiPointer<NiPSysCollider> m_spNext;
};

class NiPSysSphericalCollider : public NiPSysCollider {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysSphericalCollider; }

    // Files carry the radius from here on; older ones keep 1.0.
    static constexpr uint32_t VERSION_RADIUS = (10u << 24) | (0u << 16) | (1u << 8) | 19u;

    NiPSysSphericalCollider();
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AfterLinkFixUps(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // A particle on the surface (within 0.001) is not hit.
    Hit FindCollision(float start, float& earliest, NiPSysData* data, uint16_t index) override;
    void Resolve(float time, NiPSysData* data, uint16_t index) override;
    void UpdateCache(const NiParticleSystem* system) override;

    NiAVObject* GetColliderObject() const { return m_pkColliderObject; }
    void SetColliderObject(NiAVObject* object) { m_pkColliderObject = object; }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius) { m_fRadius = radius; }
    const NiPoint3& GetCenter() const { return m_kCenter; }
    float GetScaledRadius() const { return m_fScaledRadius; }

private:
    NiAVObject* m_pkColliderObject = nullptr;
    float m_fRadius = 1.0f;
    float m_fScaledRadius = 1.0f;
    float m_fRadiusSqr = 1.0f;
    NiPoint3 m_kCenter;
    NiTransform m_kLastColliderTransform;
    NiTransform m_kLastSystemTransform;
};

class NiPSysPlanarCollider : public NiPSysCollider {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysPlanarCollider; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    void AfterLinkFixUps(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Only inside the width × height rectangle. Parallel axes give no
    // plane: such a collider never hits.
    Hit FindCollision(float start, float& earliest, NiPSysData* data, uint16_t index) override;
    // Slides a particle that hits at the step's time while hardly moving
    // into the plane; bounces it otherwise.
    void Resolve(float time, NiPSysData* data, uint16_t index) override;
    // Without a collider object the plane is computed once.
    void UpdateCache(const NiParticleSystem* system) override;

    NiAVObject* GetColliderObject() const { return m_pkColliderObject; }
    void SetColliderObject(NiAVObject* object) { m_pkColliderObject = object; }
    float GetWidth() const { return m_fWidth; }
    void SetWidth(float width) { m_fWidth = width; }
    float GetHeight() const { return m_fHeight; }
    void SetHeight(float height) { m_fHeight = height; }
    const NiPoint3& GetXAxis() const { return m_kXAxis; }
    void SetXAxis(const NiPoint3& axis) { m_kXAxis = axis; }
    const NiPoint3& GetYAxis() const { return m_kYAxis; }
    void SetYAxis(const NiPoint3& axis) { m_kYAxis = axis; }
    const Plane& GetPlane() const { return m_kPlane; }

private:
    bool InsideRectangle(const NiPoint3& point) const;

    NiAVObject* m_pkColliderObject = nullptr;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    NiPoint3 m_kXAxis{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kYAxis{0.0f, 1.0f, 0.0f};
    float m_fHalfWidthSqr = 0.5f;
    float m_fHalfHeightSqr = 0.5f;
    Plane m_kPlane;
    NiPoint3 m_kOrigin;
    Matrix3x3 m_kRotation;
    NiTransform m_kLastColliderTransform;
    NiTransform m_kLastSystemTransform;
};

// The modifier that runs the collision step over its chain of colliders.
class NiPSysColliderManager : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysColliderManager; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Each particle's earliest hit is resolved, and its last update time
    // becomes the hit time (else the system's last step time), so the
    // position modifier moves it on from there.
    void Update(float time, NiPSysData* data) override;

    NiPSysCollider* GetCollider() const { return m_spCollider; }
    // The first collider of the chain; every collider of the chain takes
    // this manager.
    void SetCollider(NiPSysCollider* collider);
    // Whether the collider is in this manager's chain.
    bool HoldsCollider(const NiPSysCollider* collider) const;

private:
    NiPointer<NiPSysCollider> m_spCollider;
};
