// The emitter base: the draws every new particle takes, and its stream form.
#include "NiPSysEmitter.h"

#include <cmath>

#include "platform/crt/CrtRand.h"
#include "NiPSysData.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiStream.h"

namespace {
// Turns a request for a number of particles, each with an age, into filled slots of the target
// system's particle data. For each particle the code draws a life span, takes a slot, draws speed
// and direction, and lets the derived emitter choose the position before the system finishes the
// particle. The other methods carry the same ten settings through cloning, streaming, comparison
// and debug output, so a new setting has to be added to each of them.
NiParticleModuleGuard s_kPSysEmitterGuard;

// rand() / 32767 and 2 · rand() / 32767 - 1, as single-precision products.
constexpr float RAND_TO_01 = 3.0518509e-05f;
// Twice the factor above, so once ParticleRandom11 subtracts 1, a draw of 0 gives -1 and a draw of
// 32767 gives about 1.
constexpr float RAND_TO_02 = 6.103702e-05f;
}  // namespace

float ParticleRandom01()
{
    const int draw = crt::rand();
    return static_cast<float>(draw) * RAND_TO_01;
}

float ParticleRandom11()
{
    const int draw = crt::rand();
    return static_cast<float>(draw) * RAND_TO_02 - 1.0f;
}

const NiTypeRecord NiPSysEmitter::ms_RTTI("NiPSysEmitter", &NiPSysModifier::ms_RTTI);

// Life span and speed spread by half their variation to either side, because 0.5 is taken from a
// 0..1 draw, while both angles spread by the full variation. A life span of 2 with a variation of
// 1 gives 1.5..2.5; a declination of 0 with a variation of 1 gives -1..1.
void NiPSysEmitter::EmitParticles(float time, uint32_t count, const float* ages)
{
    NiParticleSystem* system = GetSystem();
    NiPSysData* data = system ? system->GetPSysData() : nullptr;
    // Returns before any random draw. Colours, radii and sizes are optional and are tested one by
    // one further down.
    if (!data || !ages || !data->GetParticleInfo() || !data->GetVertices())
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // Drawn first because it decides whether the particle needs a slot. Reordering the draws
        // changes which random number each setting receives.
        const float lifeDraw = ParticleRandom01();
        const float life = (lifeDraw - 0.5f) * m_fLifeSpanVar + m_fLifeSpan;
        // Already dead at its age: no slot and no further draws.
        if (ages[i] > life)
            continue;
        // When no slot is left the loop ends and the remaining ages are dropped.
        const uint16_t slot = data->AddParticle();
        if (slot == NiPSysData::NO_SLOT)
            break;
        const float speedDraw = ParticleRandom01();
        const float speed = (speedDraw - 0.5f) * m_fSpeedVar + m_fSpeed;
        const float declinationDraw = ParticleRandom11();
        const float declination = declinationDraw * m_fDeclinationVar + m_fDeclination;
        const float planarDraw = ParticleRandom11();
        const float planar = planarDraw * m_fPlanarAngleVar + m_fPlanarAngle;

        ParticleRecord& record = data->GetParticleInfo()[slot];
        // Clears whatever an earlier particle may have left in this slot.
        record = ParticleRecord();
        const float sinDeclination = std::sin(declination);
        // Declination is measured from +z: 0 points straight along it and a quarter turn lies in
        // the xy plane, where the planar angle turns from +x towards +y.
        record.m_kVelocity = NiPoint3(std::cos(planar) * sinDeclination * speed,
                                      std::sin(planar) * sinDeclination * speed, std::cos(declination) * speed);
        record.m_fAge = ages[i];
        record.m_fLifeSpan = life;
        // Has to follow the velocity, age and life span, since an override may read the record or
        // turn the velocity just built.
        ComputeInitialPositionAndVelocity(data->GetVertices()[slot], record);
        if (NiColorA* colors = data->GetColors())
            colors[slot] = m_kInitialColor;
        if (float* radii = data->GetRadii())
            radii[slot] = m_fRadius;
        if (float* sizes = data->GetSizes())
            sizes[slot] = 1.0f;
        // This is the moment of birth: at time 10 an age of 0.2 gives 9.8.
        record.m_fLastUpdate = time - ages[i];
        system->InitializeNewParticle(slot);
    }
}

// Fills a copy the caller has made; this class is abstract and cannot create one itself.
void NiPSysEmitter::CopyIntoClone(NiPSysEmitter* copy, CloningContext& context)
{
    NiPSysModifier::CopyIntoClone(copy, context);
    copy->m_fSpeed = m_fSpeed;
    copy->m_fSpeedVar = m_fSpeedVar;
    copy->m_fDeclination = m_fDeclination;
    copy->m_fDeclinationVar = m_fDeclinationVar;
    copy->m_fPlanarAngle = m_fPlanarAngle;
    copy->m_fPlanarAngleVar = m_fPlanarAngleVar;
    copy->m_kInitialColor = m_kInitialColor;
    copy->m_fRadius = m_fRadius;
    copy->m_fLifeSpan = m_fLifeSpan;
    copy->m_fLifeSpanVar = m_fLifeSpanVar;
}

// The read order is the stream layout and must mirror SaveToStream, or every later field shifts.
void NiPSysEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    m_fSpeed = stream.ReadFloat();
    m_fSpeedVar = stream.ReadFloat();
    m_fDeclination = stream.ReadFloat();
    m_fDeclinationVar = stream.ReadFloat();
    m_fPlanarAngle = stream.ReadFloat();
    m_fPlanarAngleVar = stream.ReadFloat();
    stream.ReadColorA(m_kInitialColor);
    m_fRadius = stream.ReadFloat();
    m_fLifeSpan = stream.ReadFloat();
    m_fLifeSpanVar = stream.ReadFloat();
}

void NiPSysEmitter::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteFloat(m_fSpeed);
    stream.WriteFloat(m_fSpeedVar);
    stream.WriteFloat(m_fDeclination);
    stream.WriteFloat(m_fDeclinationVar);
    stream.WriteFloat(m_fPlanarAngle);
    stream.WriteFloat(m_fPlanarAngleVar);
    stream.WriteColorA(m_kInitialColor);
    stream.WriteFloat(m_fRadius);
    stream.WriteFloat(m_fLifeSpan);
    stream.WriteFloat(m_fLifeSpanVar);
}

bool NiPSysEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysEmitter*>(other);
    // Floats are compared exactly, without tolerance, so a NaN setting makes the test fail even
    // against an identical emitter.
    return m_fSpeed == o->m_fSpeed && m_fSpeedVar == o->m_fSpeedVar && m_fDeclination == o->m_fDeclination &&
           m_fDeclinationVar == o->m_fDeclinationVar && m_fPlanarAngle == o->m_fPlanarAngle &&
           m_fPlanarAngleVar == o->m_fPlanarAngleVar && m_kInitialColor.r == o->m_kInitialColor.r &&
           m_kInitialColor.g == o->m_kInitialColor.g && m_kInitialColor.b == o->m_kInitialColor.b &&
           m_kInitialColor.a == o->m_kInitialColor.a && m_fRadius == o->m_fRadius &&
           m_fLifeSpan == o->m_fLifeSpan && m_fLifeSpanVar == o->m_fLifeSpanVar;
}

// Derived emitters can call this for the shared lines without going through the virtual
// AddDebugStrings.
void NiPSysEmitter::AddEmitterDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysEmitter"));
    lines.push_back(FormatDebugFloat("Speed", m_fSpeed));
    lines.push_back(FormatDebugFloat("Speed Variation", m_fSpeedVar));
    lines.push_back(FormatDebugFloat("Declination", m_fDeclination));
    lines.push_back(FormatDebugFloat("Declination Variation", m_fDeclinationVar));
    lines.push_back(FormatDebugFloat("Planar Angle", m_fPlanarAngle));
    lines.push_back(FormatDebugFloat("Planar Angle Variation", m_fPlanarAngleVar));
    lines.push_back(m_kInitialColor.FormatDebug("Initial Color"));
    lines.push_back(FormatDebugFloat("Initial Radius", m_fRadius));
    lines.push_back(FormatDebugFloat("Life Span", m_fLifeSpan));
    lines.push_back(FormatDebugFloat("Life Span Variation", m_fLifeSpanVar));
}

void NiPSysEmitter::AddDebugStrings(NiDebugStrings& lines) const { AddEmitterDebugStrings(lines); }
