// A small world-space particle system under a root node for the modifier,
// collider and controller tests: particles placed by hand, scene objects
// placed under the root, and steps run one modifier at a time.
#pragma once

#include <gtest/gtest.h>

#include "NiNode.h"
#include "NiPSysData.h"
#include "NiPSysModifier.h"
#include "NiParticleSystem.h"

struct PSysTestScene {
    NiPointer<NiNode> m_spRoot = new NiNode;
    NiPSysData* m_pkData;
    NiPointer<NiParticleSystem> m_spSystem;

    explicit PSysTestScene(uint16_t maxCount, bool colors = false, bool sizes = false, bool rotations = false)
        : m_pkData(new NiPSysData(maxCount, colors, sizes, rotations)), m_spSystem(new NiParticleSystem(m_pkData))
    {
        m_spRoot->AddChildNode(m_spSystem);
        Refresh();
    }

    // A live particle; its last update time is `lastUpdate`.
    uint16_t Add(const NiPoint3& position, const NiPoint3& velocity, float lastUpdate = 0.0f, float age = 0.0f,
                 float lifeSpan = 1.0f)
    {
        const uint16_t slot = m_pkData->AddParticle();
        EXPECT_NE(slot, NiPSysData::NO_SLOT);
        m_pkData->GetVertices()[slot] = position;
        ParticleRecord& record = m_pkData->GetParticleInfo()[slot];
        record = ParticleRecord();
        record.m_kVelocity = velocity;
        record.m_fLastUpdate = lastUpdate;
        record.m_fAge = age;
        record.m_fLifeSpan = lifeSpan;
        m_pkData->ResolveAddedParticles();
        return slot;
    }

    // A node under the root at the translation (and uniform scale).
    NiNode* AddObject(const NiPoint3& translation, float scale = 1.0f)
    {
        auto* node = new NiNode;
        node->SetTranslate(translation);
        node->SetScale(scale);
        m_spRoot->AddChildNode(node);
        Refresh();
        return node;
    }

    void Refresh() { m_spRoot->UpdateAtTime(0.0f, false); }

    // Added to the system (so the modifier's target is set).
    template <class T>
    T* Adopt(T* modifier, const char* name = "m", uint32_t order = 0)
    {
        modifier->SetName(name);
        modifier->SetOrder(order);
        m_spSystem->AddModifier(modifier);
        return modifier;
    }

    ParticleRecord& Record(uint16_t i) { return m_pkData->GetParticleInfo()[i]; }
    const NiPoint3& Velocity(uint16_t i) { return Record(i).m_kVelocity; }
    NiPoint3& Position(uint16_t i) { return m_pkData->GetVertices()[i]; }
    uint16_t Live() const { return m_pkData->GetActiveVertexCount(); }
};

inline void ExpectNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
