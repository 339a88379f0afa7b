// The property base: its type record, the old flags word of older files and
// the controller run.
#include "NiProperty.h"

#include "NiModules.h"
#include "NiTimeController.h"

const NiTypeRecord NiProperty::ms_RTTI("NiProperty", &NiObjectNET::ms_RTTI);

namespace {

NiMainModuleGuard s_kPropertyGuard;

} // namespace

void NiProperty::LoadFromStream(NiStream& stream)
{
    NiObjectNET::LoadFromStream(stream);
    m_usOldFlags = stream.GetFileVersion() < OLD_FLAGS_VERSION_END ? stream.ReadUInt16() : 0;
}

void NiProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObjectNET::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiProperty"));
}

void NiProperty::UpdateControllers(float time)
{
    for (NiTimeController* c = GetControllers(); c; c = c->GetNext())
        c->Update(time);
}
