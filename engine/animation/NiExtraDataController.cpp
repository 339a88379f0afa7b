// The extra-data controller base: finding the named item on the target.
#include "NiExtraDataController.h"

#include "NiAnimationModule.h"
#include "NiObjectNET.h"

namespace {
// Ties a controller to an extra data item of its target by name. FindNamedTarget looks the item
// up, SetNamedTarget caches it, and AcceptsTarget tells whether an object holds such an item.
NiAnimationModuleGuard s_kExtraDataControllerGuard;
}

const NiTypeRecord NiExtraDataController::ms_RTTI("NiExtraDataController", &NiSingleInterpController::ms_RTTI);

NiExtraDataController::~NiExtraDataController() = default;

NiObject* NiExtraDataController::FindNamedTarget() const
{
    // A target that is not an NiObjectNET has no extra data to search, so the result is null.
    const NiObjectNET* target = static_cast<const NiObjectNET*>(CastIfKindOf(&NiObjectNET::ms_RTTI, m_pkTarget));
    return target ? target->FindExtraData(m_pcTargetName) : nullptr;
}

void NiExtraDataController::SetNamedTarget(NiObject* item)
{
    // An item of another kind is cached as null, replacing the earlier one.
    m_spExtraData = static_cast<NiExtraData*>(CastIfKindOf(&NiExtraData::ms_RTTI, item));
}

bool NiExtraDataController::AcceptsTarget(const NiObject* object) const
{
    const NiObjectNET* named = static_cast<const NiObjectNET*>(CastIfKindOf(&NiObjectNET::ms_RTTI, object));
    // Without a name no object is accepted.
    if (!named || !m_pcTargetName)
        return false;
    for (uint32_t i = 0; i < named->GetExtraDataCount(); ++i) {
        const NiExtraData* item = named->GetExtraDataAt(i);
        // Empty slots are skipped.
        if (item && NameMatches(item->GetName()))
            return true;
    }
    return false;
}

void NiExtraDataController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiExtraDataController"));
    AddTargetNameDebugString(lines, "Extra Data Name");
}
