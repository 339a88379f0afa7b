// Shared helpers of the particle tests: the modules a particle file needs
// for a scope, a modifier that records what the system asks of it, and
// small systems built in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NiAnimationModule.h"
#include "NiModules.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "SceneBytes.h"

// Starts the main, animation and particle modules; shuts them down in the
// opposite order.
class ScopedParticleModule {
public:
    ScopedParticleModule()
    {
        NiMainModuleStartup();
        NiAnimationModuleStartup();
        NiParticleModuleStartup();
    }
    ~ScopedParticleModule()
    {
        NiParticleModuleShutdown();
        NiAnimationModuleShutdown();
        NiMainModuleShutdown();
    }
    ScopedParticleModule(const ScopedParticleModule&) = delete;
    ScopedParticleModule& operator=(const ScopedParticleModule&) = delete;
};

// Writes "<name>:<what>" into a shared log for each call the system makes.
class RecordingModifier : public NiPSysModifier {
public:
    RecordingModifier(const char* name, uint32_t order, std::vector<std::string>* log) : m_pkLog(log)
    {
        SetName(name);
        SetOrder(order);
    }
    void Update(float time, NiPSysData* data) override
    {
        m_kSeenActive.push_back(data ? data->GetActiveVertexCount() : 0);
        m_kTimes.push_back(time);
        Note("update");
    }
    void InitializeNewParticle(NiPSysData*, uint16_t index) override { Note("init " + std::to_string(index)); }
    void Reset() override { Note("reset"); }

    std::vector<uint16_t> m_kSeenActive;
    std::vector<float> m_kTimes;

private:
    void Note(const std::string& what)
    {
        if (m_pkLog)
            m_pkLog->push_back(std::string(GetName() ? GetName() : "?") + ":" + what);
    }
    std::vector<std::string>* m_pkLog;
};

// A box emitter of the given size, speed along +z, fixed life span.
inline NiPSysBoxEmitter* MakeBoxEmitter(const char* name, float width, float height, float depth, float speed,
                                        float lifeSpan)
{
    auto* emitter = new NiPSysBoxEmitter;
    emitter->SetName(name);
    emitter->SetOrder(1000);
    emitter->m_fEmitterWidth = width;
    emitter->m_fEmitterHeight = height;
    emitter->m_fEmitterDepth = depth;
    emitter->SetSpeed(speed);
    emitter->SetLifeSpan(lifeSpan);
    return emitter;
}

inline NiPSysPositionModifier* MakePositionModifier(uint32_t order = 5000)
{
    auto* modifier = new NiPSysPositionModifier;
    modifier->SetName("Position");
    modifier->SetOrder(order);
    return modifier;
}
