// The shared default property of each type index, made by the main
// module's start-up from the create function each kind declares.
#include <cstring>

#include "NiModules.h"
#include "NiProperty.h"

namespace {

NiMainModuleGuard s_kPropertyDefaultsGuard;

// The class of each type index, in index order.
const char* const kDefaultClasses[NiProperty::MAX_TYPES] = {
    "NiAlphaProperty",  "NiDitherProperty",  "NiFogProperty",    "NiMaterialProperty",
    "NiRendererSpecificProperty", "NiShadeProperty", "NiSpecularProperty", "NiStencilProperty",
    "NiTexturingProperty", "NiVertexColorProperty", "NiWireframeProperty", "NiZBufferProperty",
};

NiPointer<NiProperty> s_aspDefaults[NiProperty::MAX_TYPES];

} // namespace

NiProperty* NiProperty::GetDefault(uint32_t type) { return type < MAX_TYPES ? s_aspDefaults[type].Get() : nullptr; }

void NiProperty::CreateDefaults()
{
    for (uint32_t i = 0; i < MAX_TYPES; ++i) {
        NiStream::CreateFunction create = NiFindDeclaredCreateFunction(kDefaultClasses[i]);
        NiObject* object = create ? create() : nullptr;
        s_aspDefaults[i] = static_cast<NiProperty*>(NiObject::CastIfKindOf(&NiProperty::ms_RTTI, object));
        if (object && !s_aspDefaults[i])
            delete object;
    }
}

void NiProperty::ReleaseDefaults()
{
    for (NiPointer<NiProperty>& property : s_aspDefaults)
        property = nullptr;
}
