// A node's dynamic effects: attaching and detaching them (each side tells
// the other), and re-attaching the copies of effects after a clone.
#include "CloningContext.h"
#include "NiDynamicEffect.h"
#include "NiNode.h"

bool NiNode::HoldsEffect(const NiDynamicEffect* effect) const
{
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element == effect)
            return true;
    }
    return false;
}

void NiNode::AddDynamicEffect(NiDynamicEffect* effect)
{
    if (!effect || HoldsEffect(effect))
        return;
    m_kEffects.AddHead(effect);
    effect->AddAffectedNode(this);
}

void NiNode::RemoveDynamicEffect(NiDynamicEffect* effect)
{
    if (!effect || !HoldsEffect(effect))
        return;
    m_kEffects.Remove(effect);
    effect->RemoveAffectedNode(this);
}

void NiNode::DetachAllEffects()
{
    while (const NiDynamicEffectList::Node* head = m_kEffects.GetHead())
        RemoveDynamicEffect(head->m_element);
}

void NiNode::RelinkClonedEffects(CloningContext& context)
{
    if (m_kEffects.IsEmpty())
        return;
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    NiNode* copy = static_cast<NiNode*>(found);
    // Tail first, so the copy's list (each added at the head) keeps the order.
    for (const NiDynamicEffectList::Node* n = m_kEffects.GetTail(); n; n = n->m_pkPrev) {
        NiObject* effectCopy = nullptr;
        if (context.m_kCopies.Lookup(n->m_element, effectCopy) && effectCopy)
            copy->AddDynamicEffect(static_cast<NiDynamicEffect*>(effectCopy));
        else
            copy->AddDynamicEffect(n->m_element);
    }
}
