// Birth and death after emission: the age/death modifier that ages
// particles and removes those past their life span, and the spawn modifier
// that gives a dying or colliding particle children.
#pragma once

#include "NiPSysModifier.h"

class NiPSysSpawnModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysSpawnModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Spawning happens only when a parent dies or collides.
    void Update(float /*time*/, NiPSysData* /*data*/) override {}

    // Children of the parent (a live particle of the parent system) born at
    // `spawnTime`: between the minimum and maximum number, when the
    // parent's generation may still spawn and the percentage draw allows.
    virtual void SpawnParticles(float time, float spawnTime, uint16_t parentIndex, NiParticleSystem* parentSystem);
    // One child in this modifier's own system. A modifier outside any
    // system spawns nothing.
    virtual void SpawnParticle(float time, float spawnTime, uint16_t parentIndex, NiParticleSystem* parentSystem);

    uint16_t m_usNumSpawnGenerations = 1;
    float m_fPercentageSpawned = 1.0f;
    uint16_t m_usMinNumToSpawn = 1;
    uint16_t m_usMaxNumToSpawn = 1;
    float m_fSpawnSpeedChaos = 0.0f;
    float m_fSpawnDirChaos = 0.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;
};

class NiPSysAgeDeathModifier : public NiPSysModifier {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiPSysAgeDeathModifier; }

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    // The spawn modifier is not counted: a system must hold it.
    void AfterLinkFixUps(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Ages every live particle by its interval; one past its life span
    // (strictly) spawns, when asked, at its moment of death and is removed.
    // The particle moved into a freed slot waits for the next step.
    void Update(float time, NiPSysData* data) override;

    bool m_bSpawnOnDeath = false;
    NiPSysSpawnModifier* m_pkSpawnModifier = nullptr;
};
