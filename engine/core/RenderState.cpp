// The property set and the effect state, and the passes that gather them
// from the ancestors and push them down a subtree.
#include "RenderState.h"

#include "NiDynamicEffect.h"
#include "NiNode.h"
#include "NiTextureEffect.h"

// --- RenderPropertySet

RenderPropertySet::RenderPropertySet()
{
    // A type whose default is null leaves its slot null, so every use of a slot checks it first.
    // The set holds one reference on each property it points to.
    for (uint32_t i = 0; i < SLOTS; ++i) {
        m_apkProperties[i] = NiProperty::GetDefault(i);
        if (m_apkProperties[i])
            m_apkProperties[i]->IncRefCount();
    }
}

// The base is default-constructed, so the copy begins as a counted object of its own. The
// properties are shared with the source, not cloned, and each gains one more reference.
RenderPropertySet::RenderPropertySet(const RenderPropertySet& other) : NiRefObject()
{
    for (uint32_t i = 0; i < SLOTS; ++i) {
        m_apkProperties[i] = other.m_apkProperties[i];
        if (m_apkProperties[i])
            m_apkProperties[i]->IncRefCount();
    }
}

RenderPropertySet::~RenderPropertySet()
{
    for (uint32_t i = SLOTS; i-- > 0;) {
        if (m_apkProperties[i])
            m_apkProperties[i]->DecRefCount();
    }
}

void RenderPropertySet::StoreProperty(NiProperty* property)
{
    if (!property)
        return;
    const uint32_t type = property->GetType();
    // A type index of 12 or more has no slot and is dropped silently. Storing the property already
    // held changes no count.
    if (type >= SLOTS || m_apkProperties[type] == property)
        return;
    // The new reference is taken and the slot rewritten before the old property is released, so
    // the slot never points to something this set has let go.
    property->IncRefCount();
    NiProperty* old = m_apkProperties[type];
    m_apkProperties[type] = property;
    if (old)
        old->DecRefCount();
}

// --- DynamicEffectState

DynamicEffectState* DynamicEffectState::Copy() const
{
    DynamicEffectState* copy = new DynamicEffectState;
    copy->m_bHasTextureEffects = m_bHasTextureEffects;
    copy->m_kLights = m_kLights;
    copy->m_kProjectedLights = m_kProjectedLights;
    copy->m_kProjectedShadows = m_kProjectedShadows;
    copy->m_pkEnvironmentMap = m_pkEnvironmentMap;
    copy->m_pkFogMap = m_pkFogMap;
    return copy;
}

// Keeps the list ascending by effect index and treats an equal index as the same effect. With
// indices 2, 5, 9, inserting 7 stops at 9 and goes before it; inserting 5 changes nothing.
void DynamicEffectState::Insert(EffectList& list, NiDynamicEffect* effect)
{
    const uint32_t index = effect->GetIndex();
    auto at = list.begin();
    while (at != list.end() && (*at)->GetIndex() < index)
        ++at;
    if (at != list.end() && (*at)->GetIndex() == index)
        return;
    list.insert(at, effect);
}

void DynamicEffectState::Erase(EffectList& list, const NiDynamicEffect* effect)
{
    for (auto at = list.begin(); at != list.end(); ++at) {
        if ((*at)->GetIndex() == effect->GetIndex()) {
            list.erase(at);
            return;
        }
    }
}

void DynamicEffectState::Add(NiDynamicEffect* effect)
{
    if (!effect)
        return;
    // The order of the type values matters: everything up to SPOT_LIGHT is a light, and everything
    // above it is cast to a texture effect without a further check.
    if (effect->GetEffectType() <= NiDynamicEffect::SPOT_LIGHT) {
        Insert(m_kLights, effect);
        return;
    }
    NiTextureEffect* texture = static_cast<NiTextureEffect*>(effect);
    switch (texture->GetTextureType()) {
    case NiTextureEffect::PROJECTED_LIGHT:
        Insert(m_kProjectedLights, effect);
        break;
    case NiTextureEffect::PROJECTED_SHADOW:
        Insert(m_kProjectedShadows, effect);
        break;
    // Each map field holds one effect, so the last one added wins. States are merged from the root
    // down, which lets a node's map replace that of its ancestor.
    case NiTextureEffect::ENVIRONMENT_MAP:
        m_pkEnvironmentMap = texture;
        break;
    case NiTextureEffect::FOG_MAP:
        m_pkFogMap = texture;
        break;
    default:
        // A type read from a file outside the four: no slot takes it.
        return;
    }
    m_bHasTextureEffects = true;
}

void DynamicEffectState::Remove(NiDynamicEffect* effect)
{
    if (!effect)
        return;
    if (effect->GetEffectType() <= NiDynamicEffect::SPOT_LIGHT) {
        Erase(m_kLights, effect);
        return;
    }
    // The texture type is not consulted: every place a texture effect can sit is searched.
    // Clearing a map field leaves it null; a map it replaced earlier does not come back.
    Erase(m_kProjectedLights, effect);
    Erase(m_kProjectedShadows, effect);
    if (m_pkEnvironmentMap == effect)
        m_pkEnvironmentMap = nullptr;
    if (m_pkFogMap == effect)
        m_pkFogMap = nullptr;
    // Other texture effects may remain, so the flag is worked out again from what is left instead
    // of being cleared.
    RecomputeTextureFlag();
}

void DynamicEffectState::RecomputeTextureFlag()
{
    m_bHasTextureEffects =
        !m_kProjectedLights.empty() || !m_kProjectedShadows.empty() || m_pkEnvironmentMap || m_pkFogMap;
}

bool DynamicEffectState::Holds(const NiDynamicEffect* effect) const
{
    for (const EffectList* list : {&m_kLights, &m_kProjectedLights, &m_kProjectedShadows}) {
        for (const NiDynamicEffect* held : *list) {
            if (held == effect)
                return true;
        }
    }
    // The null test keeps a null argument from matching an empty map field. Unlike Erase, this
    // compares pointers, not indices.
    return effect && (m_pkEnvironmentMap == effect || m_pkFogMap == effect);
}

DynamicEffectState::EffectList DynamicEffectState::AllEffects() const
{
    EffectList all = m_kLights;
    all.insert(all.end(), m_kProjectedLights.begin(), m_kProjectedLights.end());
    all.insert(all.end(), m_kProjectedShadows.begin(), m_kProjectedShadows.end());
    if (m_pkEnvironmentMap)
        all.push_back(m_pkEnvironmentMap);
    if (m_pkFogMap)
        all.push_back(m_pkFogMap);
    return all;
}

// --- Gathering and pushing

RenderPropertySetPtr NiAVObject::MergeOwnProperties(RenderPropertySet* state, bool copy) const
{
    // An object without properties hands back the very state it was given, so whole subtrees can
    // share one set. With copy the given set stays untouched, because siblings may hold it;
    // without copy it is written in place.
    if (m_kProperties.IsEmpty())
        return state;
    RenderPropertySetPtr out = copy ? new RenderPropertySet(*state) : state;
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext)
        out->StoreProperty(n->m_element);
    return out;
}

// Recurses to the root, which starts from a fresh set of defaults; each level then stores its own
// properties on the way back, so the nearest one wins. No one else holds that set yet, so merging
// in place is fine.
RenderPropertySetPtr NiAVObject::GatherPropertyState() const
{
    RenderPropertySetPtr inherited = m_pkParent ? m_pkParent->GatherPropertyState() : RenderPropertySetPtr(new RenderPropertySet);
    return MergeOwnProperties(inherited, false);
}

void NiAVObject::RefreshPropertyState()
{
    // Gathers from the parent, not from this object, because the push merges this object's own
    // properties itself.
    RenderPropertySetPtr inherited = m_pkParent ? m_pkParent->GatherPropertyState() : RenderPropertySetPtr(new RenderPropertySet);
    PushPropertyState(inherited);
}

DynamicEffectStatePtr NiAVObject::MergeOwnEffects(DynamicEffectState* state, bool copy) const
{
    // Only nodes hold effects or are named as unaffected.
    const NiNode* node = NiNode::CastIfNode(const_cast<NiAVObject*>(this));
    if (!node)
        return state;
    DynamicEffectStatePtr out = state;
    bool copied = false;
    if (state) {
        // AllEffects returns a separate list, so removing from the state cannot disturb this loop.
        // Exclusions run before the node's own effects are added and therefore filter only
        // inherited ones.
        for (NiDynamicEffect* effect : state->AllEffects()) {
            if (!effect->IsNodeExcluded(node))
                continue;
            // The first exclusion makes the copy, even when copy is false, and later ones reuse
            // it. Two excluded effects cost one copy, and the step for own effects below does not
            // copy again.
            if (!copied) {
                out = state->Copy();
                copied = true;
            }
            out->Remove(effect);
        }
    }
    const NiDynamicEffectList& own = node->GetEffectList();
    if (!own.IsEmpty()) {
        // A null state means no effects reach this far; a state is created only once a node has
        // some to add.
        if (!state)
            out = new DynamicEffectState;
        else if (copy && !copied)
            out = state->Copy();
        for (const NiDynamicEffectList::Node* n = own.GetHead(); n; n = n->m_pkNext)
            out->Add(n->m_element);
    }
    return out;
}

DynamicEffectStatePtr NiAVObject::GatherEffectState() const
{
    DynamicEffectStatePtr inherited = m_pkParent ? m_pkParent->GatherEffectState() : nullptr;
    return MergeOwnEffects(inherited, false);
}

void NiAVObject::RefreshEffectState()
{
    DynamicEffectStatePtr inherited = m_pkParent ? m_pkParent->GatherEffectState() : nullptr;
    PushEffectState(inherited);
}

void NiNode::PushPropertyState(RenderPropertySet* state)
{
    // Merged once and then handed to every child, so children without changes of their own share
    // it. Empty child slots are skipped.
    RenderPropertySetPtr merged = MergeOwnProperties(state, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->PushPropertyState(merged);
    }
}

void NiNode::PushEffectState(DynamicEffectState* state)
{
    DynamicEffectStatePtr merged = MergeOwnEffects(state, true);
    for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) {
        if (NiAVObject* child = m_kChildren.GetAt(i))
            child->PushEffectState(merged);
    }
}
