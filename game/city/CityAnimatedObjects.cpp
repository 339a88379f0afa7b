// Animated city objects: a clone of their kind's model with its controllers
// set up, shown in the city's scene, and the city's set of them.
#include "CityAnimatedObjects.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "CityAgentHost.h"
#include "CityAgentIndex.h"
#include "Matrix3x3.h"
#include "NiDynamicEffect.h"
#include "NiNode.h"
#include "NiProperty.h"
#include "NiTimeController.h"
#include "PathPlanner.h"

namespace {

constexpr int kAnimatedObjectKind = 5;

// Serials let FindBySerial tell a deleted object from a new one that happens to occupy the same
// address.
std::atomic<uint64_t> g_nextAnimatedSerial{0};

} // namespace

// Recurses by type: a property adds just its own chain, a scene object also its properties, and a
// node also its children and effects. Empty child slots arrive as null and end at the first test.
void CollectControllers(NiObjectNET* object, std::vector<NiTimeController*>& out)
{
    if (!object)
        return;
    for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext())
        out.push_back(c);
    auto* av = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, object));
    if (!av)
        return;
    for (const NiPropertyList::Node* n = av->GetPropertyList().GetHead(); n; n = n->m_pkNext)
        CollectControllers(n->m_element, out);
    auto* node = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, object));
    if (!node)
        return;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
        CollectControllers(node->GetAt(i), out);
    for (const NiDynamicEffectList::Node* n = node->GetEffectList().GetHead(); n; n = n->m_pkNext)
        CollectControllers(n->m_element, out);
}

// The object finds its city through the agent once it is added.
CCityAnimatedObject::CCityAnimatedObject(CCityAnimationEntry* entryIn, ICityAgentHost*)
    : entry(entryIn), serial(g_nextAnimatedSerial.fetch_add(1))
{
    if (entry)
        model = entry->CreateModel();
    // Past this point the entry is known to be set, since a model can only come from one.
    if (!model)
        return;
    CollectControllers(model, controllers);
    SetControllerCycle(entry->cycle);
    ScaleControllerFrequency(entry->speed);
    model->SetScale(std::fabs(entry->scale));
    // Runs after scaling so that the model's world transforms already include the scale before it
    // is first shown.
    model->UpdateAtTime(0.0f, false);
    model->RefreshPropertyState();
    model->RefreshEffectState();
}

CCityAnimatedObject::~CCityAnimatedObject()
{
    if (ICitySceneHost* scene = GetSceneHost(); scene && cityNode != kNoCityObject)
        scene->DetachSceneNode(cityNode);
    cityNode = kNoCityObject;
    node = nullptr;
    model = nullptr;
    // Leaving the set here is what shortens its list, and DeleteAll relies on that to finish.
    if (set)
        set->Forget(this);
    set = nullptr;
    controllers.clear();
}

void CCityAnimatedObject::SetControllerCycle(int32_t cycleType)
{
    for (NiTimeController* c : controllers)
        c->SetCycleType(static_cast<NiTimeController::CycleType>(cycleType));
}

void CCityAnimatedObject::ScaleControllerFrequency(float factor)
{
    // Multiplies the frequency the model came with, so 2 with a factor of 0.5 becomes 1. Repeated
    // calls compound.
    for (NiTimeController* c : controllers)
        c->SetFrequency(c->GetFrequency() * factor);
}

void CCityAnimatedObject::SetWorldPosition(const NiPoint3& v)
{
    // The caller passes the height without the offset: 3 with an offset of 1.5 is placed at 4.5,
    // and passing 4.5 back in would give 6.
    CCityAgent::SetWorldPosition(NiPoint3(v.x, v.y, v.z + (entry ? entry->zOffset : 0.0f)));
}

void CCityAnimatedObject::SetWorldHeading(const NiPoint3& v)
{
    Matrix3x3 turn;
    turn.RotationAboutZ(entry ? entry->rotation : 0.0f);
    NiPoint3 turned;
    NiPoint3::TimesMatrix(turned, v, turn);
    CCityAgent::SetWorldHeading(turned);
}

void CCityAnimatedObject::OnAddedToCity()
{
    if (model) {
        StartControllersInTree(model, 0.0f);
        // The handle test keeps the model from being attached twice.
        if (ICitySceneHost* scene = GetSceneHost(); scene && cityNode == kNoCityObject)
            cityNode = scene->AttachSceneNode(model, 0);
        // From here on SyncToScene moves the model, as it does nothing to the scene while this
        // pointer is null.
        node = model;
    }
    if (CCityAgentIndex* index = GetAgentIndex())
        index->Register(this);
    SetKind(kAnimatedObjectKind);
    // Turns whatever heading the object has now, so an object given no heading still shows the
    // entry's rotation. A second call would turn it again.
    TurnBy(entry ? entry->rotation : 0.0f);
}

// ---------------------------------------------------------------------------

CCityAnimatedObjectSet::~CCityAnimatedObjectSet() { DeleteAll(); }

CCityAnimatedObject* CCityAnimatedObjectSet::Create(const std::string& name)
{
    CCityAnimationEntry* entry = FindCrowdAnimation(name);
    if (!entry || !m_pPlanner)
        return nullptr;
    auto* object = new CCityAnimatedObject(entry, m_pPlanner->GetCity());
    // Listed and given its set before it joins the planner. If the planner refuses it, deleting
    // the object takes it off the list again through Forget.
    m_kObjects.push_back(object);
    object->SetSet(this);
    if (!m_pPlanner->AddAgent(object)) {
        delete object;
        return nullptr;
    }
    return object;
}

void CCityAnimatedObjectSet::DeleteAll()
{
    // Each object leaves the list as it goes.
    while (!m_kObjects.empty())
        delete m_kObjects.back();
}

void CCityAnimatedObjectSet::Forget(CCityAnimatedObject* object)
{
    // Keeps the others in the order made, and changes nothing when the object is not listed.
    m_kObjects.erase(std::remove(m_kObjects.begin(), m_kObjects.end(), object), m_kObjects.end());
}

CCityAnimatedObject* CCityAnimatedObjectSet::FindBySerial(uint64_t serial) const
{
    // A linear search that compares serials of listed objects only, so a serial kept after its
    // object was deleted gives null.
    for (CCityAnimatedObject* object : m_kObjects)
        if (object->GetSerial() == serial)
            return object;
    return nullptr;
}
