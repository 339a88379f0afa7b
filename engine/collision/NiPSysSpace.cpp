// The scene-reference helpers of the particle modifiers.
#include "NiPSysSpace.h"

#include "NiParticleSystem.h"

namespace {
// Compares and names the scene objects that particle modifiers refer to, and searches a system's
// list for a modifier. The flag is per thread and marks a comparison in progress, so a nested call
// returns true instead of descending again.
thread_local bool t_bComparingSceneRef = false;
}  // namespace

bool PSysSceneObjectsEquivalent(const NiAVObject* a, const NiAVObject* b)
{
    if (!a || !b)
        return !a && !b;
    if (t_bComparingSceneRef)
        return true;
    t_bComparingSceneRef = true;
    const bool same = a->IsEquivalent(b);
    t_bComparingSceneRef = false;
    return same;
}

const char* PSysObjectName(const NiObjectNET* object)
{
    if (!object)
        return "None";
    return object->NameText() ? object->NameText() : "";
}

bool PSysModifierIsHeld(const NiPSysModifier* modifier)
{
    const NiParticleSystem* system = modifier ? modifier->GetSystem() : nullptr;
    if (!system)
        return false;
    // Matches by address, so an equal copy of the modifier does not count.
    for (const auto* n = system->GetModifiers().GetHead(); n; n = n->m_pkNext) {
        if (n->m_element == modifier)
            return true;
    }
    return false;
}
