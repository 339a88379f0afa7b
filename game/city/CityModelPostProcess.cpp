/*
 * Evens out the material colours of a loaded city model and then brings its derived state up to
 * date. The walk takes objects from a work list, skips those whose extra data opts out, rewrites
 * the properties of the others in place and queues their children. The load hook runs this walk
 * before its refresh calls, so they work on the changed properties.
 */
#include "CityModelPostProcess.h"

#include <cstring>

#include "CObject3D.h"
#include "NiExtraData.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "platform/win32/Path.h"

namespace {

constexpr const char* kOptOutToken = "NOMATCONVERT";

bool OptsOut(const NiAVObject* object)
{
    const auto* text = static_cast<const NiStringExtraData*>(
        NiObject::CastIfKindOf(&NiStringExtraData::ms_RTTI, object->FindExtraData("UserPropBuffer")));
    if (!text)
        return false;
    std::vector<std::string> pieces;
    SplitExtraDataString(text, pieces);
    // A piece must match as a whole, in any letter case: "nomatconvert" opts out, "NOMATCONVERT=1"
    // does not.
    for (const std::string& piece : pieces)
        if (platform::StrICmp(piece.c_str(), kOptOutToken) == 0)
            return true;
    return false;
}

void ConvertProperties(NiAVObject* object)
{
    // The property objects themselves are changed, not copies, so another object that shares one
    // changes with it.
    for (const NiPropertyList::Node* n = object->GetPropertyList().GetHead(); n; n = n->m_pkNext) {
        NiProperty* property = n->m_element;
        if (!property)
            continue;
        if (property->GetType() == NiProperty::MATERIAL) {
            auto* material = static_cast<NiMaterialProperty*>(property);
            material->SetEmittance(ColorRGB(0.0f, 0.0f, 0.0f));
            material->SetAmbientColor(ColorRGB(1.0f, 1.0f, 1.0f));
            material->SetDiffuseColor(ColorRGB(1.0f, 1.0f, 1.0f));
            material->SetSpecularColor(ColorRGB(1.0f, 1.0f, 1.0f));
        } else if (property->GetType() == NiProperty::VERTEX_COLOR) {
            auto* colours = static_cast<NiVertexColorProperty*>(property);
            colours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
            colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
        }
    }
}

}  // namespace

int SplitExtraDataString(const NiStringExtraData* data, std::vector<std::string>& pieces)
{
    const char* text = data ? data->GetValue() : nullptr;
    if (text) {
        // For " a b " the passes add "a" and "b"; a last pass skips the trailing blank, finds
        // length 0 and adds nothing. Tabs do not separate pieces.
        const char* p = text;
        while (*p) {
            const size_t skip = std::strspn(p, " \n\r");
            p += skip;
            const size_t len = std::strcspn(p, " \n\r");
            if (len > 0)
                pieces.emplace_back(p, len);
            p += len;
        }
    }
    return static_cast<int>(pieces.size());
}

void PostProcessCityModel(NiObject* object)
{
    // Iterative, so a deep scene cannot exhaust the stack; children are
    // visited in order.
    std::vector<NiObject*> todo{object};
    while (!todo.empty()) {
        NiObject* next = todo.back();
        todo.pop_back();
        auto* av = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, next));
        // Leaving before the children are queued is what spares the whole subtree; siblings
        // already queued are still converted.
        if (!av || OptsOut(av))
            continue;
        ConvertProperties(av);
        if (NiNode* node = NiNode::CastIfNode(av)) {
            // The list is popped from its back, so children go in last to first: 2, 1, 0 are
            // pushed and 0 comes out next. Testing before the decrement keeps the unsigned index
            // from wrapping when there are no children.
            for (uint32_t i = node->GetArrayCount(); i-- > 0;)
                if (NiAVObject* child = node->GetAt(i))
                    todo.push_back(child);
        }
    }
}

void CityModelLoadHook(CObject3D* object)
{
    if (!object)
        return;
    PostProcessCityModel(object);
    bool selected = false;
    bool rigid = false;
    object->SetSelectiveUpdateFlags(selected, true, rigid);
    object->UpdateAtTime(0.0f, true);
    object->RefreshPropertyState();
    object->RefreshEffectState();
    // Comes after the update at time 0, so the bound is taken from the updated model.
    object->ComputeModelBound();
}
