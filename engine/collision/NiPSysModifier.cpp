// The modifier base: stream form, copies, the view of outside objects from
// the system, and the position modifier.
#include "NiPSysModifier.h"

#include <cstring>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiPSysData.h"
#include "NiParticleModule.h"
#include "NiParticleSystem.h"
#include "NiStream.h"

namespace {
// Keeps the state every modifier shares (name, order, target system, active flag) through loading,
// saving, comparing and cloning, and moves particles in the position modifier. Loading runs in
// three steps: LoadFromStream reads the fields, LinkAfterLoad resolves the target, and
// AfterLinkFixUps checks that the target lists this modifier. Cloning runs in two: CopyIntoClone
// records the pair and copies the plain fields, then FixUpClone sets the copy's target from the
// recorded pairs.
NiParticleModuleGuard s_kPSysModifierGuard;

// The caller owns the result and frees it with delete[]. Null stays null, while an empty text
// still gets one byte for its terminator; "abc" takes 4.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = new char[length];
    std::memcpy(copy, text, length);
    return copy;
}

// The object must not be null; one without a parent is its own root.
const NiAVObject* RootOf(const NiAVObject* object)
{
    while (object->GetParent())
        object = object->GetParent();
    return object;
}
}  // namespace

const NiTypeRecord NiPSysModifier::ms_RTTI("NiPSysModifier", &NiObject::ms_RTTI);
const NiTypeRecord NiPSysPositionModifier::ms_RTTI("NiPSysPositionModifier", &NiPSysModifier::ms_RTTI);

// --- NiPSysModifier

NiPSysModifier::~NiPSysModifier() { delete[] m_pcName; }

void NiPSysModifier::SetName(const char* name)
{
    // Copied before the old text is freed, so passing in the modifier's own GetName() works.
    char* copy = CopyText(name);
    delete[] m_pcName;
    m_pcName = copy;
}

void NiPSysModifier::CopyIntoClone(NiPSysModifier* copy, CloningContext& context)
{
    // FixUpClone finds the copy through this record. The target is not copied here, since the
    // system's own copy may not exist yet.
    RecordCloneMapping(this, copy, context);
    copy->SetName(m_pcName);
    copy->m_uiOrder = m_uiOrder;
    copy->m_bActive = m_bActive;
}

void NiPSysModifier::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    delete[] m_pcName;
    // The modifier owns the returned buffer and later frees it with delete[].
    m_pcName = stream.ReadText();
    m_uiOrder = stream.ReadUInt32();
    // Only the target's index is taken in here, in the same place SaveToStream writes it;
    // LinkAfterLoad turns it into a pointer.
    stream.ReadObjectIndex();
    m_bActive = stream.ReadBool();
}

void NiPSysModifier::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    // Resolved even when the target is already set, because the link must be used up before a
    // derived class asks for its own.
    auto* target = stream.ResolveNextLinkAs<NiParticleSystem>();
    // A system that lists this modifier has set itself already.
    if (!m_pkTarget)
        m_pkTarget = target;
}

void NiPSysModifier::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    if (!m_pkTarget)
        return;
    for (const auto* n = m_pkTarget->GetModifiers().GetHead(); n; n = n->m_pkNext) {
        if (n->m_element == this)
            return;
    }
    // Cleared before the failure is reported, so nothing later follows a target that does not list
    // this modifier.
    m_pkTarget = nullptr;
    stream.Fail("a particle modifier whose system does not hold it");
}

void NiPSysModifier::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteText(m_pcName);
    stream.WriteUInt32(m_uiOrder);
    stream.WriteObjectIndex(m_pkTarget);
    stream.WriteBool(m_bActive);
}

bool NiPSysModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysModifier*>(other);
    if (!m_pcName || !o->m_pcName || std::strcmp(m_pcName, o->m_pcName) != 0)
        return false;
    return m_uiOrder == o->m_uiOrder && m_bActive == o->m_bActive;
}

void NiPSysModifier::AddModifierDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysModifier"));
    lines.push_back(FormatDebugText("Name", m_pcName));
    lines.push_back(FormatDebugUnsigned("Order", m_uiOrder));
    lines.push_back(FormatDebugBool("Active", m_bActive));
}

void NiPSysModifier::AddDebugStrings(NiDebugStrings& lines) const { AddModifierDebugStrings(lines); }

void NiPSysModifier::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    NiObject* found = nullptr;
    // Without a separate copy there is nothing to redirect.
    if (!context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    auto* copy = static_cast<NiPSysModifier*>(found);
    NiObject* system = nullptr;
    // Only the copy's pointer is set; the system's modifier list is not touched here.
    if (m_pkTarget && context.m_kCopies.Lookup(m_pkTarget, system) && system)
        copy->m_pkTarget = static_cast<NiParticleSystem*>(system);
    else
        copy->m_pkTarget = m_pkTarget;
}

NiTransform NiPSysModifier::ObjectToSystem(const NiParticleSystem* system, const NiAVObject* object)
{
    NiTransform result;
    if (!object)
        return result;
    if (!system)
        return object->GetWorldTransform();
    NiTransform inverse;
    system->GetWorldTransform().Invert(inverse);
    // With no rotation and unit scales, a system at x = 10 and an object at x = 13 give a
    // translation of x = 3.
    NiTransform::Compose(result, inverse, object->GetWorldTransform());
    return result;
}

bool NiPSysModifier::SharesSceneWithTarget(const NiAVObject* object) const
{
    // The null tests come first because RootOf reads its argument at once.
    return object && m_pkTarget && RootOf(object) == RootOf(m_pkTarget);
}

// --- NiPSysPositionModifier

NiObject* NiPSysPositionModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysPositionModifier;
    CopyIntoClone(copy, context);
    return copy;
}

void NiPSysPositionModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysPositionModifier"));
}

void NiPSysPositionModifier::Update(float time, NiPSysData* data)
{
    if (!data)
        return;
    // Must run before the active count is read below, so that newly added particles are covered by
    // the loop.
    data->ResolveAddedParticles();
    NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    if (!positions || !records)
        return;
    const uint16_t active = data->GetActiveVertexCount();
    for (uint16_t i = 0; i < active; ++i) {
        ParticleRecord& record = records[i];
        // Each particle has its own interval: at time 2.0 with a last update of 1.5, dt is 0.5 and
        // a velocity of 4 moves it by 2. Since the last update is then set to `time`, a second
        // call at the same time moves nothing.
        const float dt = time - record.m_fLastUpdate;
        positions[i].x += dt * record.m_kVelocity.x;
        positions[i].y += dt * record.m_kVelocity.y;
        positions[i].z += dt * record.m_kVelocity.z;
        record.m_fLastUpdate = time;
    }
}
