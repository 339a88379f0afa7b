/*
 * Builds a switch node with one slot per tile state and fills the slots with placed models. The
 * constructor puts empty nodes in the slots of the states the tile data has; AddModel later
 * replaces a slot's child with a model, shifts it to the tile's origin and passes its update flags
 * up the parent chain. The texture search stands apart and works on any object tree.
 */
#include "CTileObjectSwitch.h"

#include "CCityTileData.h"
#include "CCityTileInstance.h"
#include "CCityTileObjectData.h"
#include "CObject3D.h"
#include "NiTexturingProperty.h"

CTileObjectSwitch::CTileObjectSwitch(CCityTileInstance* instance, const CCityTileObjectData* object)
    : m_pkInstance(instance), m_pkObject(object), m_spNode(new NiSwitchNode())
{
    const CCityTileData* data = instance ? instance->GetTileData() : nullptr;
    bool any = false;
    for (uint32_t state = 0; state < kTileStateCount; ++state) {
        NiNode* child = nullptr;
        if (data && data->m_bStates[state]) {
            child = new NiNode();
            any = true;
        }
        // A missing state still gets its slot, with a null child, so the slot number stays equal
        // to the state: with states 0 and 2 present, slot 1 is null.
        m_spNode->ReplaceChildAt(state, child);
    }
    if (any)
        m_spNode->SetIndex(0);
    uint16_t flags = m_spNode->GetFlags();
    // The transform and property bits start clear because PropagateSelectiveFlags only adds them,
    // from the models put in later. The rigid bit it can only remove, so that one stays off.
    flags &= static_cast<uint16_t>(~(NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_PROP_CTLR |
                                     NiAVObject::SELECTIVE_RIGID | NiAVObject::APP_CULLED));
    flags |= NiAVObject::SELECTIVE_UPDATE;
    if (object && (object->m_nFlags & SCENE_TAG_HIDE))
        flags |= NiAVObject::APP_CULLED;
    m_spNode->SetFlags(flags);
}

CTileObjectSwitch::~CTileObjectSwitch() = default;

bool CTileObjectSwitch::AddModel(uint32_t state, NiAVObject* model)
{
    if (state >= kTileStateCount || !m_pkObject)
        return false;
    // Holds a reference until the slot has the model, so it cannot be freed in between.
    NiPointer<NiAVObject> held(model);
    if (model) {
        m_pkObject->ApplyTo(model);
    } else {
        auto* object = const_cast<CCityTileObjectData*>(m_pkObject);
        if (!object->LoadModel(true))
            return false;
        held = object->CreateInstance().Get();
        if (!held)
            return false;
    }
    // Ground objects keep their own translation. Others are shifted: a model at x 3 in a tile with
    // origin x 100 ends at 103.
    if (!(m_pkObject->m_nFlags & SCENE_TAG_GROUND) && m_pkInstance) {
        const NiPoint3& origin = m_pkInstance->GetOrigin();
        NiPoint3 at = held->GetTranslate();
        at.x += origin.x;
        at.y += origin.y;
        at.z += origin.z;
        held->SetTranslate(at);
    }
    // The model must be attached before the flags are propagated: the climb goes through GetParent
    // and would end at once on a model without a parent.
    m_spNode->ReplaceChildAt(state, held);
    PropagateSelectiveFlags(held);
    held->RefreshPropertyState();
    held->RefreshEffectState();
    held->UpdateAtTime(0.0f, true);
    return true;
}

void PropagateSelectiveFlags(NiAVObject* child)
{
    constexpr uint16_t kUp = NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_PROP_CTLR;
    // Each pass reads flags the pass before may have changed, which is how a model's bits reach
    // the root and not just its direct parent.
    for (NiAVObject* at = child; at && at->GetParent(); at = at->GetParent()) {
        NiNode* parent = at->GetParent();
        uint16_t flags = parent->GetFlags();
        if (!(at->GetFlags() & NiAVObject::SELECTIVE_RIGID))
            flags &= static_cast<uint16_t>(~NiAVObject::SELECTIVE_RIGID);
        flags |= at->GetFlags() & kUp;
        parent->SetFlags(flags);
    }
}

NiTexturingProperty* FindFirstTexturingProperty(NiAVObject* object)
{
    for (NiAVObject* at = object; at;) {
        if (auto* found = static_cast<NiTexturingProperty*>(at->FindPropertyByType(NiProperty::TEXTURING)))
            return found;
        // Only the first child is followed, so a property held by a second child alone is not
        // found. An empty node or a null first child ends the search.
        NiNode* node = NiNode::CastIfNode(at);
        at = node && node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
    }
    return nullptr;
}
