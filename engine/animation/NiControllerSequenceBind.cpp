// Binding a controller sequence to its manager's subtree: transform tags go
// to one multi-target controller after the manager, the other items to
// blend interpolators installed in the controllers their tags name.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "NiAVObjectPalette.h"
#include "NiControllerManager.h"
#include "NiControllerSequence.h"
#include "NiMultiTargetTransformController.h"
#include "NiNode.h"
#include "NiTransformControllers.h"

namespace {

constexpr const char* kTransformType = "NiTransformController";

// Two absent texts match, so a tag without a controller ID finds a controller that has none
// either; one absent text never matches a present one.
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Moves a controller of the chain to just after the manager, so it runs
// after the manager has written the sequences' weights and times.
void MoveAfterManager(NiObjectNET* root, NiTimeController* controller, NiControllerManager* manager)
{
    if (!manager || controller == manager)
        return;
    // Unlinking can release the chain's reference, so this one keeps the controller alive until it
    // is linked again.
    NiPointer<NiTimeController> held(controller);
    root->UnlinkController(controller);
    // The manager's next link is read after the unlinking, so it cannot be the controller itself.
    // It must also be copied before the manager's link is overwritten, or the rest of the chain
    // would be lost.
    controller->SetNextInChain(manager->GetNext());
    manager->SetNextInChain(controller);
}

// Having the object as its target does not prove that the manager is in its chain, since the
// manager's AttachToTarget does nothing. Moving a controller behind a manager outside the chain
// would take it out of the object's own chain.
bool ManagerIsIn(NiObjectNET* root, const NiControllerManager* manager)
{
    for (NiTimeController* c = root->GetControllers(); c; c = c->GetNext()) {
        if (c == manager)
            return true;
    }
    return false;
}

// The recomputation of the selective-update flags counts only controllers
// in an object's own chain, so the objects the multi-target controller
// drives from the root would lose their selection and never move: they,
// and the path down to them, stay selected and are not rigid above them.
void KeepDrivenObjectsSelected(NiAVObject* root)
{
    auto* multi = static_cast<NiMultiTargetTransformController*>(
        root->FindControllerOfKind(&NiMultiTargetTransformController::ms_RTTI));
    if (!multi)
        return;
    constexpr uint16_t kSelected = NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS;
    for (uint16_t i = 0; i < multi->InterpolatorCount(); ++i) {
        // Walks from the driven object up to the root, root included. The object itself keeps its
        // rigid flag; its ancestors lose theirs, because something below them moves on its own.
        for (NiAVObject* o = multi->GetTargetAt(i); o; o = o->GetParent()) {
            uint16_t flags = static_cast<uint16_t>(o->GetFlags() | kSelected);
            if (o != multi->GetTargetAt(i))
                flags = static_cast<uint16_t>(flags & ~NiAVObject::SELECTIVE_RIGID);
            o->SetFlags(flags);
            if (o == root)
                break;
        }
    }
}

}  // namespace

// Returns true only when it created and attached a new multi-target controller, which tells
// BindToScene to recompute the update flags. Finding no transform tags or reusing a controller
// gives false.
bool NiControllerSequence::BindTransformTargets(NiAVObject* root, NiAVObjectPalette* palette)
{
    NiControllerManager* manager = m_pkOwner;
    bool attached = false;
    // An existing controller is reused, so sequences bound to the same root share one slot and one
    // blend interpolator per target.
    auto* multi = static_cast<NiMultiTargetTransformController*>(
        root->FindControllerOfKind(&NiMultiTargetTransformController::ms_RTTI));
    if (!multi) {
        uint32_t count = 0;
        for (uint32_t i = 0; i < m_uiArraySize; ++i) {
            const char* type = m_pkIdTags[i].CtlrType();
            if (type && strcasecmp(type, kTransformType) == 0)
                ++count;
        }
        if (count == 0)
            return false;
        NiPointer<NiMultiTargetTransformController> made = new NiMultiTargetTransformController;
        // The cap keeps the 16-bit cast from wrapping: 65536 would otherwise become 0 slots.
        made->SetSlotCount(static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFE)));
        made->AttachToTarget(root);
        made->SetManagerControlled(true);
        if (manager && manager->GetTarget() == root && ManagerIsIn(root, manager))
            MoveAfterManager(root, made, manager);
        multi = made;
        attached = true;
    }
    const bool accumulates = manager && manager->GetCumulative();
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        if (!SameText(m_pkIdTags[i].CtlrType(), kTransformType))
            continue;
        const char* name = m_pkIdTags[i].ObjectName();
        NiAVObject* target = palette && name ? palette->GetAVObject(name) : nullptr;
        // With a cumulative manager the accumulation root gets no slot here. Its item stays
        // unbound, so the general pass in BindToScene can still handle it.
        if (!target || (target == m_pkAccumRoot && accumulates))
            continue;
        uint16_t slot = NiInterpController::NO_INDEX;
        for (uint16_t s = 0; s < multi->InterpolatorCount() && slot == NiInterpController::NO_INDEX; ++s) {
            if (multi->GetTargetAt(s) == target)
                slot = s;
        }
        // A target without a slot gets a new one. If none can be given, the item stays unbound and
        // the loop goes on.
        if (slot == NiInterpController::NO_INDEX)
            slot = multi->AddTarget(target);
        if (slot == NiInterpController::NO_INDEX)
            continue;
        // The object's own transform controller leaves the chain, since the multi-target
        // controller now drives the same transform.
        if (NiTimeController* own = target->FindControllerOfKind(&NiTransformController::ms_RTTI))
            target->UnlinkController(own);
        m_pkItems[i].m_spController = multi;
        auto* blend = static_cast<NiBlendInterpolator*>(multi->InterpolatorAt(slot));
        blend->SetManagerControlled(true);
        // Setting the blend interpolator marks the item as bound, so the later loop in BindToScene
        // skips it.
        m_pkItems[i].m_pkBlendInterp = blend;
    }
    return attached;
}

// Works in a fixed order: old items become tagged ones, the accumulation root is looked up,
// transform items are bound, then the remaining items, and last the flags and item order are
// updated. Both binding passes depend on the tags and the accumulation root being ready.
bool NiControllerSequence::BindToScene(NiAVObject* root)
{
    if (!root)
        return true;
    ConvertOldItems();
    NiControllerManager* manager = m_pkOwner;
    NiAVObjectPalette* palette = manager ? manager->GetObjectPalette() : nullptr;
    if (palette && m_pcAccumRootName)
        m_pkAccumRoot = palette->GetAVObject(m_pcAccumRootName);
    bool attached = BindTransformTargets(root, palette);

    const bool accumulates = manager && manager->GetCumulative();
    for (uint32_t i = 0; i < m_uiArraySize; ++i) {
        InterpItem& item = m_pkItems[i];
        const IdTag& tag = m_pkIdTags[i];
        // BindTargets comes last in the condition, so it is called only for items that have an
        // interpolator and are still unbound. If it fails, the item is skipped.
        if (!item.m_spInterpolator || item.m_pkBlendInterp || !item.m_spInterpolator->BindTargets(palette))
            continue;
        NiAVObject* av = palette && tag.ObjectName() ? palette->GetAVObject(tag.ObjectName()) : nullptr;
        if (!av)
            continue;
        // The first property whose type name matches the tag replaces the object. Without a match,
        // the search goes on with the object's own controllers.
        NiObjectNET* object = av;
        if (const char* property = tag.PropertyType()) {
            for (const NiPropertyList::Node* n = av->GetPropertyList().GetHead(); n; n = n->m_pkNext) {
                if (n->m_element && std::strcmp(n->m_element->GetTypeRecord()->GetName(), property) == 0) {
                    object = n->m_element;
                    break;
                }
            }
        }
        NiInterpController* controller = nullptr;
        // Both the type name and the controller ID must match, and the first such controller in
        // the chain is taken.
        for (NiTimeController* c = object->GetControllers(); c && !controller; c = c->GetNext()) {
            if (!SameText(c->GetTypeRecord()->GetName(), tag.CtlrType()))
                continue;
            auto* interp = static_cast<NiInterpController*>(NiObject::CastIfKindOf(&NiInterpController::ms_RTTI, c));
            if (interp && SameText(interp->ControllerId(), tag.CtlrId()))
                controller = interp;
        }
        // With no match in the chain, the controller the item already carries is attached to the
        // object instead, and placed after the manager when both are in the same chain.
        if (!controller && item.m_spController) {
            controller = item.m_spController;
            controller->AttachToTarget(object);
            attached = true;
            if (manager && object == manager->GetTarget() && ManagerIsIn(object, manager))
                MoveAfterManager(object, controller, manager);
        }
        if (!controller)
            continue;
        const uint16_t index = controller->InterpolatorIndex(tag.InterpId());
        if (index == NiInterpController::NO_INDEX)
            continue;
        NiInterpolator* current = controller->InterpolatorAt(index);
        // A blend interpolator already in place is reused, so several sequences can feed the same
        // value.
        auto* blend = static_cast<NiBlendInterpolator*>(NiObject::CastIfKindOf(&NiBlendInterpolator::ms_RTTI, current));
        if (!blend) {
            NiPointer<NiBlendInterpolator> made = controller->MakeBlendInterpolator(
                index, true, object == m_pkAccumRoot && accumulates, 0.0f, 2);
            if (made)
                controller->SetInterpolatorAt(made, index);
            // A controller that refused it keeps its own interpolator.
            if (made && controller->InterpolatorAt(index) == made)
                blend = made;
        }
        if (!blend)
            continue;
        controller->SetManagerControlled(true);
        item.m_spController = controller;
        item.m_pkBlendInterp = blend;
    }

    // Flags are recomputed only when a controller was attached. KeepDrivenObjectsSelected must
    // come after the recomputation, which would otherwise undo its work.
    if (attached && manager && manager->GetTarget()) {
        if (NiAVObject* target = static_cast<NiAVObject*>(
                NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, manager->GetTarget()))) {
            bool selected = false;
            bool rigid = true;
            target->SetSelectiveUpdateFlags(selected, false, rigid);
            KeepDrivenObjectsSelected(target);
        }
    }
    SortItemsByBlend();
    return true;
}

void NiControllerSequence::SortItemsByBlend()
{
    // Keyed by the blend interpolators' creation serials, so a bound
    // sequence lists (and saves) its items in the same order every run.
    auto key = [this](uint32_t i) -> uint64_t {
        // Unbound items get key 0, the lowest possible, and so come first.
        return m_pkItems[i].m_pkBlendInterp ? m_pkItems[i].m_pkBlendInterp->GetCreationSerial() : 0;
    };
    // An insertion sort that leaves equal keys in their order: keys 7, 0, 3 become 0, 7, 3 and
    // then 0, 3, 7. Items and tags are swapped together to stay paired. Indices returned by
    // AddItem may no longer fit after binding.
    for (uint32_t i = 1; i < m_uiArraySize; ++i) {
        for (uint32_t j = i; j > 0 && key(j - 1) > key(j); --j) {
            std::swap(m_pkItems[j - 1], m_pkItems[j]);
            std::swap(m_pkIdTags[j - 1], m_pkIdTags[j]);
        }
    }
}
