// Scene objects: the update passes, the selective-update set-up, properties,
// the collision object, the parent link and lookups.
#include "NiAVObject.h"

#include <cstring>
#include <vector>

#include "NiModules.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiRenderer.h"

// Keeps a scene object's controllers, world transform and update flags working together.
// UpdateAtTime and UpdateSelectedAtTime each run a virtual downward pass and then have the parent
// refresh its bounds upward. Inside a pass controllers come first, since they may alter the local
// transform, then the world transform, then the bound. The selective pass does only what the flags
// word allows, so SetSelectiveUpdateFlags has to run again once controllers or properties change.
// World transforms build on the parent's stored one, so a parent must be updated before its
// children.
const NiTypeRecord NiAVObject::ms_RTTI("NiAVObject", &NiObjectNET::ms_RTTI);

namespace {
NiMainModuleGuard s_kAVObjectGuard;
} // namespace

NiAVObject::NiAVObject()
{
    m_kLocal.SetIdentity();
    m_kWorld.SetIdentity();
}

NiAVObject::~NiAVObject()
{
    m_kProperties.RemoveAll();
    m_spCollisionObject = nullptr;
}

// --- Update passes

void NiAVObject::UpdateAtTime(float time, bool runControllers)
{
    UpdateDownward(time, runControllers);
    if (m_pkParent)
        m_pkParent->RefreshBoundUpward();
}

void NiAVObject::UpdateSelectedAtTime(float time)
{
    UpdateSelectedDownward(time);
    if (m_pkParent)
        m_pkParent->RefreshBoundUpward();
}

void NiAVObject::UpdateDownward(float time, bool runControllers)
{
    if (runControllers)
        RunControllers(time, true);
    UpdateWorldTransform();
    UpdateWorldBound();
}

void NiAVObject::UpdateSelectedDownward(float time)
{
    // Own controllers run whatever the transform bit says; that bit only decides whether the world
    // transform and bound are recomputed afterwards.
    RunControllers(time, (m_usFlags & SELECTIVE_PROP_CTLR) != 0);
    if (m_usFlags & SELECTIVE_XFORMS) {
        UpdateWorldTransform();
        UpdateWorldBound();
    }
}

// The qualified name bypasses virtual dispatch, so a subclass's override of UpdateSelectedDownward
// does not run here.
void NiAVObject::UpdateRigidDownward(float time) { NiAVObject::UpdateSelectedDownward(time); }

void NiAVObject::UpdateControllers(float time) { RunControllers(time, true); }

void NiAVObject::RunControllers(float time, bool includeProperties)
{
    if (includeProperties) {
        for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
            if (n->m_element && n->m_element->GetControllers())
                n->m_element->UpdateControllers(time);
        }
    }
    // The next link is read after Update returns, so a controller must stay alive and linked while
    // it updates.
    for (NiTimeController* c = GetControllers(); c; c = c->GetNext())
        c->Update(time);
}

void NiAVObject::UpdateWorldTransform()
{
    if (m_pkParent)
        NiTransform::Compose(m_kWorld, m_pkParent->GetWorldTransform(), m_kLocal);
    else
        m_kWorld = m_kLocal;
    // Comes after m_kWorld is written, so the collision object can read the new transform.
    if (m_spCollisionObject)
        m_spCollisionObject->UpdateWorldData();
}

void NiAVObject::ApplyTransform(const Matrix3x3&, const NiPoint3&, bool) {}

void NiAVObject::PushPropertyState(RenderPropertySet*) {}

void NiAVObject::PushEffectState(DynamicEffectState*) {}

void NiAVObject::OnVisible(NiCamera*) {}

// --- Selective updates

bool NiAVObject::HasTransformController() const
{
    for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) {
        if (c->ChangesTargetTransform())
            return true;
    }
    return false;
}

bool NiAVObject::HasPropertyControllers() const
{
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element && n->m_element->GetControllers())
            return true;
    }
    return false;
}

// Tells the caller through `rigid` whether this object itself moves, while `transforms` comes in
// by value to say something above it does. With `transforms` true and no controllers at all, flags
// of 0x0010 become 0x0016: visited, transforms updated, rigid.
void NiAVObject::SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid)
{
    const bool moving = HasTransformController();
    rigid = !moving;
    transforms = transforms || moving;
    const bool propertyControllers = HasPropertyControllers();
    // A controller that leaves the transform alone still selects the object, but with
    // SELECTIVE_XFORMS clear unless an ancestor moves.
    if (propertyControllers || transforms || GetControllers()) {
        selected = true;
        m_usFlags |= SELECTIVE_UPDATE;
        if (transforms)
            m_usFlags |= SELECTIVE_XFORMS;
        else
            m_usFlags &= ~SELECTIVE_XFORMS;
    } else {
        selected = false;
        m_usFlags &= ~(SELECTIVE_UPDATE | SELECTIVE_XFORMS);
    }
    if (propertyControllers)
        m_usFlags |= SELECTIVE_PROP_CTLR;
    else
        m_usFlags &= ~SELECTIVE_PROP_CTLR;
    // Set even when `rigid` is false: the bit speaks of what lies below, and this class has no
    // children.
    m_usFlags |= SELECTIVE_RIGID;
}

// --- Flags and tree

void NiAVObject::SetAppCulled(bool culled)
{
    if (culled)
        m_usFlags |= APP_CULLED;
    else
        m_usFlags &= ~APP_CULLED;
}

void NiAVObject::AttachToParent(NiNode* parent)
{
    // A null parent is accepted and simply detaches the object.
    if (m_pkParent) {
        // The old parent may hold the last reference: keep one until the
        // new parent is recorded (the caller stores the object after).
        NiPointer<NiAVObject> held(this);
        m_pkParent->RemoveChildNode(this);
        m_pkParent = parent;
        return;
    }
    m_pkParent = parent;
}

// --- Properties and collision

void NiAVObject::AttachProperty(NiProperty* property) { m_kProperties.AppendAtTail(property); }

NiProperty* NiAVObject::FindPropertyByType(uint32_t type) const
{
    for (const NiPropertyList::Node* n = m_kProperties.GetHead(); n; n = n->m_pkNext) {
        if (n->m_element && static_cast<uint32_t>(n->m_element->GetType()) == type)
            return n->m_element;
    }
    return nullptr;
}

void NiAVObject::AssignCollisionObject(NiCollisionObject* object)
{
    // The back pointer is checked apart from the assignment, so passing the object already held
    // still restores its link to this one. Null just empties the holder.
    if (object != m_spCollisionObject)
        m_spCollisionObject = object;
    if (m_spCollisionObject && m_spCollisionObject->GetSceneObject() != this)
        m_spCollisionObject->SetSceneObject(this);
}

// --- Lookup and renderer data

NiAVObject* NiAVObject::FindObjectNamed(const char* name)
{
    const char* own = NameText();
    if (!name || !own || std::strcmp(own, name) != 0)
        return nullptr;
    return this;
}

void NiAVObject::PurgeRendererData(NiRenderer* renderer)
{
    if (!renderer)
        return;
    // The type index alone does not prove the class, so the run-time type is checked before the
    // static cast.
    NiObject* material = NiObject::CastIfKindOf(&NiMaterialProperty::ms_RTTI, FindPropertyByType(NiProperty::MATERIAL));
    if (material)
        renderer->PurgeMaterial(static_cast<NiMaterialProperty*>(material));
}

void NiAVObject::MarkOldFileTree(NiAVObject* root)
{
    // Iterative: the tree's depth was checked when it was linked, but this
    // walk need not rely on it.
    std::vector<NiAVObject*> pending{root};
    // Visiting order does not matter, because each object's flags are set independently of the
    // others. Empty child slots are pushed as null and skipped when popped.
    while (!pending.empty()) {
        NiAVObject* object = pending.back();
        pending.pop_back();
        if (!object)
            continue;
        // Other bits survive: a culled object with 0x0011 ends as 0x000F.
        object->m_usFlags = static_cast<uint16_t>((object->m_usFlags | SELECTIVE_UPDATE | SELECTIVE_XFORMS |
                                                   SELECTIVE_PROP_CTLR) & ~SELECTIVE_RIGID);
        if (NiNode* node = NiNode::CastIfNode(object)) {
            for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
                pending.push_back(node->GetAt(i));
        }
    }
}
