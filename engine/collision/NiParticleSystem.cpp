// Particle systems: the modifier list and name map, the simulation step and
// reset, world-space placement, the stream form and copies.
#include "NiParticleSystem.h"

#include <cstring>

#include "CloningContext.h"
#include "NiParticleModule.h"
#include "NiStream.h"

namespace {
// Steps a particle system by running an ordered list of modifiers over its particle data.
// RunModifiers settles reserved particles, resets if asked or if time went back, updates the
// active modifiers, then marks the data changed and stores the time. The list owns the modifiers;
// the name map is a second, uncounted view that must be kept in line with it. AddModifier fills
// both at once, while a copy gets its list in CopyIntoClone and its map later in FixUpClone. In
// world space the transform and bound leave out the system's own rotation and translation.
NiParticleModuleGuard s_kParticleSystemGuard;

// Modifier links are 4 bytes each.
constexpr uint32_t LINK_BYTES = 4;
}  // namespace

const NiTypeRecord NiParticleSystem::ms_RTTI("NiParticleSystem", &NiParticles::ms_RTTI);

NiParticleSystem::NiParticleSystem() = default;

NiParticleSystem::NiParticleSystem(NiPSysData* data, bool worldSpace) : NiParticles(data), m_bWorldSpace(worldSpace)
{
}

NiParticleSystem::~NiParticleSystem()
{
    m_kModifierMap.RemoveAll();
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext) {
        // A modifier since added to another system has that one as its target, and clearing it
        // would cut it off from a living system.
        if (n->m_element && n->m_element->GetSystem() == this)
            n->m_element->SetSystem(nullptr);
    }
}

NiPSysData* NiParticleSystem::GetPSysData() const
{
    return static_cast<NiPSysData*>(NiObject::CastIfKindOf(&NiPSysData::ms_RTTI, GetModelData()));
}

// --- Modifiers

void NiParticleSystem::AddModifier(NiPSysModifier* modifier)
{
    if (!modifier)
        return;
    NiPointer<NiPSysModifier> hold(modifier);
    NiPSysModifierList::Node* before = m_kModifierList.GetHead();
    // With orders 1, 3, 3, 5 and a new 3, the walk passes both 3s and stops at 5, so the new one
    // goes in behind its equals.
    while (before && before->m_element->GetOrder() <= modifier->GetOrder())
        before = before->m_pkNext;
    m_kModifierList.InsertBefore(before, modifier);
    // An older modifier of the same name stays in the list and goes on running; only the lookup by
    // name moves to the new one.
    m_kModifierMap.Store(modifier->GetName(), modifier);
    modifier->SetSystem(this);
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const char* name) const
{
    NiPSysModifier* modifier = nullptr;
    return m_kModifierMap.Lookup(name, modifier) ? modifier : nullptr;
}

void NiParticleSystem::InitializeNewParticle(uint16_t index)
{
    NiPSysData* data = GetPSysData();
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext)
        n->m_element->InitializeNewParticle(data, index);
}

void NiParticleSystem::ResetSystem()
{
    if (NiPSysData* data = GetPSysData())
        data->ClearParticles();
    m_fLastTime = NO_TIME;
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext)
        n->m_element->Reset();
    // The modifier controllers' reset hooks do nothing, so the controller
    // chain is left alone.
}

void NiParticleSystem::RunModifiers(float time)
{
    NiPSysData* data = GetPSysData();
    if (!data)
        return;
    // Comes before the reset test so that neither a reset nor a modifier meets particles still
    // waiting to be taken in.
    data->ResolveAddedParticles();
    if (m_bResetSystem || m_fLastTime > time) {
        ResetSystem();
        m_bResetSystem = false;
    }
    // On a first step the elapsed time must come out as zero; left at NO_TIME, a modifier
    // subtracting GetLastTime would get an enormous interval. The exact comparison holds because
    // NO_TIME is stored as it is.
    if (m_fLastTime == NO_TIME)
        m_fLastTime = time;
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element->GetActive())
            n->m_element->Update(time, data);
    }
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK | NiGeometryData::COLOR_MASK);
    // Stored after the loop so modifiers can still read the previous step's time: going from 1.0
    // to 1.5, GetLastTime gives 1.0 during their updates.
    m_fLastTime = time;
}

// --- Scene-graph update

void NiParticleSystem::SetSelectiveUpdateFlags(bool& selected, bool, bool& rigid)
{
    selected = true;
    rigid = false;
    SetFlags(static_cast<uint16_t>((GetFlags() | SELECTIVE_UPDATE | SELECTIVE_XFORMS | SELECTIVE_PROP_CTLR) &
                                   ~SELECTIVE_RIGID));
}

void NiParticleSystem::UpdateDownward(float time, bool runControllers)
{
    UpdateWorldTransform();
    NiParticles::UpdateDownward(time, runControllers);
}

void NiParticleSystem::UpdateSelectedDownward(float time)
{
    if (GetFlags() & SELECTIVE_XFORMS)
        UpdateWorldTransform();
    NiParticles::UpdateSelectedDownward(time);
}

void NiParticleSystem::UpdateWorldTransform()
{
    NiParticles::UpdateWorldTransform();
    // The base runs first because its world scale is kept. Particles in world space already hold
    // world positions, so the system's rotation and translation would move them a second time.
    if (m_bWorldSpace) {
        SetWorldRotate(Matrix3x3());
        SetWorldTranslate(NiPoint3::ZERO);
    }
}

void NiParticleSystem::UpdateWorldBound()
{
    NiParticles::UpdateWorldBound();
    if (!m_bWorldSpace || !GetModelData())
        return;
    const NiBound& model = GetModelData()->GetBound();
    const float scale = GetWorldScale();
    NiBound world;
    // A model centre of (2, 0, 0) with radius 3 under scale 2 gives centre (4, 0, 0) and radius 6.
    world.m_kCenter = NiPoint3(model.m_kCenter.x * scale, model.m_kCenter.y * scale, model.m_kCenter.z * scale);
    world.m_fRadius = model.m_fRadius * scale;
    SetWorldBound(world);
}

// --- Stream

void NiParticleSystem::LoadFromStream(NiStream& stream)
{
    NiParticles::LoadFromStream(stream);
    m_bWorldSpace = stream.ReadBool();
    stream.ReadObjectIndexList();
}

void NiParticleSystem::LinkAfterLoad(NiStream& stream)
{
    NiParticles::LinkAfterLoad(stream);
    if (!stream.HasFailed() && !GetPSysData())
        stream.Fail("a particle system whose data is not particle-system data");
    // Links are taken in the order LoadFromStream read them, the base's before the modifiers', so
    // the two methods must change together.
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        // An empty link adds nothing.
        if (auto* modifier = stream.ResolveNextLinkAs<NiPSysModifier>())
            AddModifier(modifier);
    }
}

bool NiParticleSystem::RegisterForSave(NiStream& stream)
{
    if (!NiParticles::RegisterForSave(stream))
        return false;
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext)
        n->m_element->RegisterForSave(stream);
    return true;
}

void NiParticleSystem::SaveToStream(NiStream& stream)
{
    NiParticles::SaveToStream(stream);
    stream.WriteBool(m_bWorldSpace);
    // The count followed by the indices is the form ReadObjectIndexList takes when loading.
    stream.WriteUInt32(m_kModifierList.GetSize());
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext)
        stream.WriteObjectIndex(n->m_element);
}

// --- Copies, equivalence, debug lines

void NiParticleSystem::CopyIntoClone(NiParticleSystem* copy, CloningContext& context)
{
    NiParticles::CopyIntoClone(copy, context);
    copy->m_bWorldSpace = m_bWorldSpace;
    copy->m_fLastTime = m_fLastTime;
    // A modifier or data shared with a system copied before keeps one copy.
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext) {
        auto* modifier = static_cast<NiPSysModifier*>(CloneOrReuse(n->m_element, context));
        // Appended directly because the source list is already in order. The copy's name map stays
        // empty until FixUpClone, which finds the modifiers' copies through the context.
        copy->m_kModifierList.AppendAtTail(modifier);
    }
    if (GetModelData())
        copy->SetModelData(static_cast<NiGeometryData*>(CloneOrReuse(GetModelData(), context)));
}

NiObject* NiParticleSystem::MakeCopy(CloningContext& context)
{
    auto* copy = new NiParticleSystem;
    CopyIntoClone(copy, context);
    return copy;
}

void NiParticleSystem::FixUpClone(CloningContext& context)
{
    NiParticles::FixUpClone(context);
    NiObject* found = nullptr;
    if (context.m_kCopies.Lookup(this, found) && found && found != this) {
        auto* copy = static_cast<NiParticleSystem*>(found);
        // The source's map is walked, not its list, because it knows which of two modifiers with
        // one name answers. If order 5 was added before order 1, the map holds order 1, while
        // storing in list order would end with order 5.
        NiMapPosition position = m_kModifierMap.FirstNode();
        while (position) {
            const char* name = nullptr;
            NiPSysModifier* modifier = nullptr;
            m_kModifierMap.GetNext(position, name, modifier);
            NiObject* modifierCopy = nullptr;
            if (modifier && context.m_kCopies.Lookup(modifier, modifierCopy) && modifierCopy)
                copy->m_kModifierMap.Store(name, static_cast<NiPSysModifier*>(modifierCopy));
        }
    }
    // Shared ones are fixed up once.
    bool done = false;
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext) {
        if (!context.m_kProcessed.Lookup(n->m_element, done))
            n->m_element->FixUpClone(context);
    }
    if (GetModelData() && !context.m_kProcessed.Lookup(GetModelData(), done))
        GetModelData()->FixUpClone(context);
}

bool NiParticleSystem::IsEquivalent(const NiObject* other) const
{
    if (!NiParticles::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiParticleSystem*>(other);
    if (m_bWorldSpace != o->m_bWorldSpace)
        return false;
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext) {
        const NiPSysModifier* theirs = o->GetModifierByName(n->m_element->GetName());
        if (!theirs || !n->m_element->IsEquivalent(theirs))
            return false;
    }
    NiMapPosition position = m_kModifierMap.FirstNode();
    while (position) {
        const char* name = nullptr;
        NiPSysModifier* modifier = nullptr;
        m_kModifierMap.GetNext(position, name, modifier);
        const NiPSysModifier* theirs = o->GetModifierByName(name);
        if (!theirs || !modifier->IsEquivalent(theirs))
            return false;
    }
    return true;
}

void NiParticleSystem::AddSystemDebugStrings(NiDebugStrings& lines, const char* title) const
{
    // The qualified call matters: an unqualified one would dispatch to the override, which calls
    // this method again without end.
    NiParticles::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle(title));
    lines.push_back(FormatDebugBool("World Space", m_bWorldSpace));
    for (auto* n = m_kModifierList.GetHead(); n; n = n->m_pkNext)
        n->m_element->AddDebugStrings(lines);
}

void NiParticleSystem::AddDebugStrings(NiDebugStrings& lines) const
{
    AddSystemDebugStrings(lines, "NiParticleSystem");
}
