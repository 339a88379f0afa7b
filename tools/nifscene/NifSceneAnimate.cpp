// Playing a scene file's controllers and printing what they drive.
#include "NifSceneAnimate.h"

#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "NiAVObject.h"
#include "NiLight.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "NiTimeController.h"

namespace {

// Plays a loaded scene and writes its state as text. A run starts the controllers of the top-level
// scene objects at time 0, then, for each asked time in turn, updates each root and walks its
// tree, adding lines to one output string. Named objects get a line with their local transform,
// followed by lines from registered describers and from properties that have controllers.
// Describers live in a list shared by the whole process, so they must be registered before the run
// that needs them.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Adds at most 255 characters per call. vsnprintf returns the length the whole text would have
// had, so the count is clamped before it is used to read the buffer; a negative result adds
// nothing.
void Append(std::string& out, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n > 0)
        out.append(buffer, static_cast<size_t>(n) < sizeof(buffer) ? static_cast<size_t>(n) : sizeof(buffer) - 1);
}

void AppendColor(std::string& out, const char* label, const ColorRGB& c)
{
    Append(out, " %s %g %g %g", label, c.r, c.g, c.b);
}

void DescribeTexturing(std::string& out, const NiTexturingProperty& texturing)
{
    const auto& maps = texturing.GetMaps();
    // Empty slots are skipped but still counted, so a printed number is the slot's index: maps in
    // slots 0 and 4 print as "map 0" and "map 4".
    for (uint32_t slot = 0; slot < maps.GetSize(); ++slot) {
        const NiTexturingProperty::Map* map = maps.GetAt(slot);
        if (!map)
            continue;
        Append(out, "    map %u", slot);
        const NiTexture* texture = map->GetTexture();
        const auto* source =
            static_cast<const NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, texture));
        // A source texture's file name wins over the object's own name. "(unnamed)" means a
        // texture with neither, "none" a map without a texture.
        if (source && source->GetFileName())
            Append(out, " texture \"%s\"", source->GetFileName());
        else if (texture && texture->NameText())
            Append(out, " texture \"%s\"", texture->NameText());
        else
            Append(out, " texture %s", texture ? "(unnamed)" : "none");
        // The transform is optional, so a map without one ends after its texture.
        if (const NiTextureTransform* t = map->GetTextureTransform()) {
            Append(out, " translate %g %g rotate %g scale %g %g", t->GetTranslate().u, t->GetTranslate().v,
                   t->GetRotate(), t->GetScale().u, t->GetScale().v);
        }
        out += '\n';
    }
    for (uint32_t i = 0; i < texturing.GetShaderMapArraySize(); ++i) {
        const NiTexturingProperty::ShaderMap* map = texturing.GetShaderMap(i);
        if (!map)
            continue;
        Append(out, "    shader map %u", i);
        if (const NiTextureTransform* t = map->GetTextureTransform())
            Append(out, " translate %g %g rotate %g scale %g %g", t->GetTranslate().u, t->GetTranslate().v,
                   t->GetRotate(), t->GetScale().u, t->GetScale().v);
        out += '\n';
    }
}

void DescribeProperty(std::string& out, const NiProperty& property)
{
    Append(out, "  property %s", property.GetTypeRecord()->GetName());
    if (const char* name = property.NameText())
        Append(out, " \"%s\"", name);
    if (const auto* material = static_cast<const NiMaterialProperty*>(
            NiObject::CastIfKindOf(&NiMaterialProperty::ms_RTTI, &property))) {
        AppendColor(out, "ambient", material->GetAmbientColor());
        AppendColor(out, "diffuse", material->GetDiffuseColor());
        AppendColor(out, "specular", material->GetSpecularColor());
        AppendColor(out, "emissive", material->GetEmittance());
        Append(out, " alpha %g", material->GetAlpha());
    }
    // The property's line must end here, because each texture map below writes a line of its own.
    out += '\n';
    if (const auto* texturing = static_cast<const NiTexturingProperty*>(
            NiObject::CastIfKindOf(&NiTexturingProperty::ms_RTTI, &property)))
        DescribeTexturing(out, *texturing);
}

std::vector<NifSceneDescriber>& Describers()
{
    // A static inside the function is built on first call, so a registration made while other
    // files' statics are being set up still finds a ready list.
    static std::vector<NifSceneDescriber> describers;
    return describers;
}

// Writes the object, then goes down depth first, so a parent's lines come before its children's.
void DescribeObject(std::string& out, const NiAVObject& object)
{
    // Only the printing depends on a name. The descent below is outside this test, so named
    // children of an unnamed node still appear.
    if (object.NameText()) {
        const NiPoint3& t = object.GetTranslate();
        const auto& r = object.GetRotate().m;
        Append(out, "%s \"%s\" translate %g %g %g rotate %g %g %g %g %g %g %g %g %g scale %g culled %d",
               object.GetTypeRecord()->GetName(), object.NameText(), t.x, t.y, t.z, r[0][0], r[0][1], r[0][2],
               r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2], object.GetScale(), object.GetAppCulled() ? 1 : 0);
        if (const auto* light = static_cast<const NiLight*>(NiObject::CastIfKindOf(&NiLight::ms_RTTI, &object))) {
            Append(out, " dimmer %g", light->GetDimmer());
            AppendColor(out, "ambient", light->GetAmbientColor());
            AppendColor(out, "diffuse", light->GetDiffuseColor());
            AppendColor(out, "specular", light->GetSpecularColor());
        }
        out += '\n';
        // Describers run in the order they were registered. One must not register another from
        // here, as growing the vector would invalidate this loop.
        for (NifSceneDescriber describer : Describers())
            describer(out, object);
        const NiPropertyList& properties = object.GetPropertyList();
        for (const NiPropertyList::Node* n = properties.GetHead(); n; n = n->m_pkNext) {
            const NiProperty* property = n->m_element;
            // Properties without controllers are left out, since playing the scene does not drive
            // them.
            if (property && property->GetControllers())
                DescribeProperty(out, *property);
        }
    }
    if (const auto* node = static_cast<const NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, &object))) {
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
            // A node's child array can have empty slots, so null entries are passed over.
            if (const NiAVObject* child = node->GetAt(i))
                DescribeObject(out, *child);
        }
    }
}

}  // namespace

void AddNifSceneDescriber(NifSceneDescriber describer)
{
    // Registering the same function twice has no effect; otherwise its lines would be printed
    // twice per object.
    for (NifSceneDescriber known : Describers()) {
        if (known == describer)
            return;
    }
    Describers().push_back(describer);
}

bool ParseAnimateTimes(const std::string& text, std::vector<float>& times)
{
    times.clear();
    size_t start = 0;
    // The test is <= so that a trailing comma is caught: for "1,2," the last pass starts at the
    // end of the text, finds an empty item and returns false. An empty text fails the same way.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        errno = 0;
        char* end = nullptr;
        const float value = std::strtof(item.c_str(), &end);
        // *end rejects leftovers such as "1s", ERANGE rejects numbers outside float's range, and
        // isfinite rejects "inf" and "nan", which strtof accepts. On failure, times keeps the
        // items read before the bad one.
        if (item.empty() || *end || errno == ERANGE || !std::isfinite(value))
            return false;
        times.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !times.empty();
}

std::string AnimateLoadedScene(NiStream& stream, const std::vector<float>& times)
{
    std::vector<NiAVObject*> roots;
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i) {
        auto* object =
            static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, stream.GetTopObjectAt(i)));
        // Top-level objects that are not scene objects have no transform to update or print, so
        // they are dropped here.
        if (object) {
            roots.push_back(object);
            // All roots are started before the first update, each exactly once however many times
            // are asked.
            StartControllersInTree(object, 0.0f);
        }
    }
    std::string out;
    // Times are played in the order given, without sorting, and a repeated time is updated and
    // printed again.
    for (float time : times) {
        Append(out, "time %g\n", time);
        for (NiAVObject* root : roots) {
            root->UpdateAtTime(time, true);
            DescribeObject(out, *root);
        }
    }
    return out;
}

bool AnimateNifScene(const uint8_t* data, uint32_t size, const std::vector<float>& times, std::string& text,
                     std::string& error)
{
    NiStream stream;
    if (!stream.LoadFromBuffer(data, size)) {
        error = "error " + std::to_string(stream.GetErrorCode()) + ": " + stream.GetErrorText();
        return false;
    }
    // The stream is still alive while its objects are walked; only the finished text leaves this
    // function. On failure text is left untouched.
    text = AnimateLoadedScene(stream, times);
    return true;
}
