// The recording renderer's log lines and configured answers.
#include "FakeRenderer.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "NiPoint3.h"

namespace fakes {

namespace {

std::string Bool(bool value) { return value ? "true" : "false"; }

// %g keeps six significant digits and drops trailing zeros: 1.0 gives "1", 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06". Values that differ only beyond the sixth digit therefore log the
// same text.
std::string Num(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

// Both are appended piece by piece: a literal joined to a temporary string
// makes GCC's release builds warn falsely (-Wrestrict).
std::string Point(const NiPoint3& p)
{
    // Commas inside a point have no space after them, while arguments are joined with ", ". A
    // point (1, 0.5, 0) appears as "(1,0.5,0)".
    std::string text = "(";
    text += Num(p.x);
    text += ',';
    text += Num(p.y);
    text += ',';
    text += Num(p.z);
    text += ')';
    return text;
}

// Writes the values in the order left, right, top, bottom, not as corner and size. Left 0, right
// 640, top 0 and bottom 480 give "(0,640,0,480)".
std::string Rect(const NiPixelRect* rect)
{
    if (!rect)
        return "null";
    std::string text = "(";
    for (const int32_t value : {rect->m_iLeft, rect->m_iRight, rect->m_iTop, rect->m_iBottom}) {
        // A size of 1 means only the opening bracket is there, so the first value gets no comma
        // before it.
        if (text.size() > 1)
            text += ',';
        text += std::to_string(value);
    }
    text += ')';
    return text;
}

} // namespace

// Null gets a fixed word because the text %p prints for it differs between C libraries. Other
// addresses vary from run to run, so expected text should be built with this function, not written
// out by hand.
std::string RecordingRenderer::Ptr(const void* object)
{
    if (!object)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", object);
    return buffer;
}

std::vector<std::string> RecordingRenderer::CallsNamed(const std::string& name) const
{
    std::vector<std::string> found;
    for (const std::string& call : m_kCalls) {
        // The bracket is part of the compared prefix, so asking for "SetBackgroundColor" doesn't
        // also find "SetBackgroundColorAlpha(...)". An entry shorter than the prefix simply
        // compares unequal.
        if (call.compare(0, name.size() + 1, name + "(") == 0)
            found.push_back(call);
    }
    return found;
}

// Builds one entry per call, such as "ClearBuffer(null, 7)", or "EndFrame()" when there are no
// arguments. Const getters log through here too, so a test comparing the whole list must count its
// own queries.
void RecordingRenderer::Log(const char* name, const std::string& args) const
{
    m_kCalls.push_back(std::string(name) + "(" + args + ")");
}

const char* RecordingRenderer::GetDriverInfo() const
{
    Log("GetDriverInfo");
    // Points into m_kDriverInfo, so the text is valid only until that string is changed or the
    // renderer is destroyed.
    return m_kDriverInfo.c_str();
}

uint32_t RecordingRenderer::GetFlags() const
{
    Log("GetFlags");
    return m_uiFlags;
}

const TextureFormatEntry* RecordingRenderer::ChooseTextureFormat(const FormatPrefs& prefs)
{
    // Only the address of the preferences is logged; their contents have no influence on the
    // configured format returned.
    Log("ChooseTextureFormat", Ptr(&prefs));
    return m_pkFormat;
}

bool RecordingRenderer::SetRenderTarget(NiRenderedTexture* target)
{
    Log("SetRenderTarget", Ptr(target));
    // m_bAnswer is one setting shared by all the overrides that return it, so a test can't make
    // one succeed and another fail without changing it between the calls.
    return m_bAnswer;
}

bool RecordingRenderer::DisplayFrame()
{
    Log("DisplayFrame");
    return m_bAnswer;
}

bool RecordingRenderer::ClearBuffer(const ViewportRect* rect, uint32_t flags)
{
    // The viewport rectangle is logged by address, unlike the pixel rectangles below, which are
    // logged by value.
    Log("ClearBuffer", Ptr(rect) + ", " + std::to_string(flags));
    return m_bAnswer;
}

uint32_t RecordingRenderer::GetScreenWidth() const
{
    Log("GetScreenWidth");
    return m_uiWidth;
}

uint32_t RecordingRenderer::GetScreenHeight() const
{
    Log("GetScreenHeight");
    return m_uiHeight;
}

uint32_t RecordingRenderer::GetColorDepth() const
{
    Log("GetColorDepth");
    return m_uiColorDepth;
}

NiPixelData* RecordingRenderer::TakeScreenShot(const NiPixelRect* rect)
{
    Log("TakeScreenShot", Rect(rect));
    // No image is ever made, so callers get null whatever m_bAnswer says.
    return nullptr;
}

void RecordingRenderer::CopyBltSource(NiBltSource* source, const NiPixelRect* rect, uint32_t x, uint32_t y)
{
    Log("CopyBltSource", Ptr(source) + ", " + Rect(rect) + ", " + std::to_string(x) + ", " + std::to_string(y));
}

void RecordingRenderer::SetBackgroundColorAlpha(const NiColorA& color)
{
    Log("SetBackgroundColorAlpha", Num(color.r) + ", " + Num(color.g) + ", " + Num(color.b) + ", " + Num(color.a));
    m_afBackground[0] = color.r;
    m_afBackground[1] = color.g;
    m_afBackground[2] = color.b;
    m_afBackground[3] = color.a;
}

void RecordingRenderer::SetBackgroundColor(float r, float g, float b)
{
    Log("SetBackgroundColor", Num(r) + ", " + Num(g) + ", " + Num(b));
    m_afBackground[0] = r;
    m_afBackground[1] = g;
    m_afBackground[2] = b;
    // The three-value form also resets alpha to 1, replacing any alpha left by
    // SetBackgroundColorAlpha.
    m_afBackground[3] = 1.0f;
}

void RecordingRenderer::GetBackgroundColor(NiColorA& color) const
{
    // The colour is an output, so the entry has no arguments; the values come from whichever
    // setter ran last.
    Log("GetBackgroundColor");
    color = NiColorA(m_afBackground[0], m_afBackground[1], m_afBackground[2], m_afBackground[3]);
}

bool RecordingRenderer::PrecacheTexture(NiTexture* texture)
{
    Log("PrecacheTexture", Ptr(texture));
    return m_bAnswer;
}

bool RecordingRenderer::PurgeAllTextures()
{
    Log("PurgeAllTextures");
    return m_bAnswer;
}

bool RecordingRenderer::PurgeTextureRendererData(NiTexture* texture)
{
    Log("PurgeTextureRendererData", Ptr(texture));
    return m_bAnswer;
}

bool RecordingRenderer::SetMipmapSkipLevel(uint32_t level)
{
    Log("SetMipmapSkipLevel", std::to_string(level));
    // Stored even when m_bAnswer is false, so a refused level is still what GetMipmapSkipLevel
    // reports.
    m_uiMipmapSkipLevel = level;
    return m_bAnswer;
}

uint32_t RecordingRenderer::GetMipmapSkipLevel() const
{
    Log("GetMipmapSkipLevel");
    return m_uiMipmapSkipLevel;
}

void RecordingRenderer::SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                                      const NiPoint3& right, const NiFrustum& frustum, const ViewportRect& viewport)
{
    // The four points are logged by value, but the frustum and viewport only by address, so their
    // contents can't be checked from the log.
    Log("SetCameraData", Point(location) + ", " + Point(direction) + ", " + Point(up) + ", " + Point(right) + ", " +
                             Ptr(&frustum) + ", " + Ptr(&viewport));
}

// Like the draw and purge calls that follow, this only logs the pointer and never reads the
// object, so null is accepted and appears as "null".
void RecordingRenderer::RenderShape(NiTriShape* shape) { Log("RenderShape", Ptr(shape)); }

void RecordingRenderer::RenderTristrips(NiTriStrips* strips) { Log("RenderTristrips", Ptr(strips)); }

void RecordingRenderer::RenderParticles(NiParticles* particles) { Log("RenderParticles", Ptr(particles)); }

void RecordingRenderer::RenderLines(NiLines* lines) { Log("RenderLines", Ptr(lines)); }

void RecordingRenderer::RenderScreenPolygon(NiScreenPolygon* polygon) { Log("RenderScreenPolygon", Ptr(polygon)); }

void RecordingRenderer::RenderScreenTexture(NiScreenTexture* texture) { Log("RenderScreenTexture", Ptr(texture)); }

void RecordingRenderer::PurgeGeometryData(NiGeometryData* data) { Log("PurgeGeometryData", Ptr(data)); }

void RecordingRenderer::PurgeMaterial(NiMaterialProperty* material) { Log("PurgeMaterial", Ptr(material)); }

void RecordingRenderer::PurgeEffect(NiDynamicEffect* effect) { Log("PurgeEffect", Ptr(effect)); }

void RecordingRenderer::PurgeScreenTextureRendererData(NiScreenTexture* texture)
{
    Log("PurgeScreenTextureRendererData", Ptr(texture));
}

void RecordingRenderer::PurgeSkinPartitionRendererData(NiSkinPartition* partition)
{
    Log("PurgeSkinPartitionRendererData", Ptr(partition));
}

void RecordingRenderer::PurgeSkinInstance(NiSkinInstance* instance) { Log("PurgeSkinInstance", Ptr(instance)); }

void RecordingRenderer::PurgeScreenPolygonRendererData(NiScreenPolygon* polygon)
{
    Log("PurgeScreenPolygonRendererData", Ptr(polygon));
}

bool RecordingRenderer::PrepareSourceTexture(NiSourceTexture* texture)
{
    Log("PrepareSourceTexture", Ptr(texture));
    return m_bAnswer;
}

bool RecordingRenderer::PrepareRenderedTexture(NiRenderedTexture* texture)
{
    Log("PrepareRenderedTexture", Ptr(texture));
    return m_bAnswer;
}

void RecordingRenderer::PreparePalette(NiPalette* palette) { Log("PreparePalette", Ptr(palette)); }

// --- Logged base behaviour

bool RecordingRenderer::GetLeftRightSwap() const
{
    // From here on each override logs first and then runs the base version, so entries caused by
    // the base call come after this one. The base class must be named in the call, or the override
    // would call itself without end.
    Log("GetLeftRightSwap");
    return NiRenderer::GetLeftRightSwap();
}

bool RecordingRenderer::SetLeftRightSwap(bool swap)
{
    Log("SetLeftRightSwap", Bool(swap));
    // The result comes from the base class, not from m_bAnswer, as in the other overrides of this
    // section that return a value.
    return NiRenderer::SetLeftRightSwap(swap);
}

bool RecordingRenderer::SetUseWBuffer(bool use)
{
    Log("SetUseWBuffer", Bool(use));
    return NiRenderer::SetUseWBuffer(use);
}

void RecordingRenderer::SetDepthClear(float depth)
{
    Log("SetDepthClear", Num(depth));
    NiRenderer::SetDepthClear(depth);
}

void RecordingRenderer::SetStencilClear(uint32_t value)
{
    Log("SetStencilClear", std::to_string(value));
    NiRenderer::SetStencilClear(value);
}

float RecordingRenderer::GetMaxFogValue() const
{
    Log("GetMaxFogValue");
    return NiRenderer::GetMaxFogValue();
}

void RecordingRenderer::SetMaxFogValue(float value)
{
    Log("SetMaxFogValue", Num(value));
    NiRenderer::SetMaxFogValue(value);
}

bool RecordingRenderer::PrecacheGeometry(NiGeometry* geometry, uint32_t unused, NiRendererSpecificProperty* property,
                                         bool first, bool second)
{
    // Every argument is logged, even the one named unused, so a call with nulls, 0, true and false
    // reads "PrecacheGeometry(null, 0, null, true, false)".
    Log("PrecacheGeometry", Ptr(geometry) + ", " + std::to_string(unused) + ", " + Ptr(property) + ", " +
                                Bool(first) + ", " + Bool(second));
    return NiRenderer::PrecacheGeometry(geometry, unused, property, first, second);
}

void RecordingRenderer::BeginBatch(RenderPropertySet* properties, DynamicEffectState* effects)
{
    // Logs the two addresses as the batch opens; the shapes and strips batched afterwards add
    // entries of their own, so the log shows their order up to EndBatch.
    Log("BeginBatch", Ptr(properties) + ", " + Ptr(effects));
    NiRenderer::BeginBatch(properties, effects);
}

void RecordingRenderer::EndBatch()
{
    Log("EndBatch");
    NiRenderer::EndBatch();
}

void RecordingRenderer::BatchRenderShape(NiTriShape* shape)
{
    Log("BatchRenderShape", Ptr(shape));
    NiRenderer::BatchRenderShape(shape);
}

void RecordingRenderer::BatchRenderStrips(NiTriStrips* strips)
{
    Log("BatchRenderStrips", Ptr(strips));
    NiRenderer::BatchRenderStrips(strips);
}

void RecordingRenderer::BeginFrame()
{
    Log("BeginFrame");
    NiRenderer::BeginFrame();
}

void RecordingRenderer::EndFrame()
{
    Log("EndFrame");
    NiRenderer::EndFrame();
}

bool RecordingRenderer::PrepareRenderedCubeMap(NiRenderedCubeMap* cubeMap)
{
    Log("PrepareRenderedCubeMap", Ptr(cubeMap));
    return NiRenderer::PrepareRenderedCubeMap(cubeMap);
}

bool RecordingRenderer::PrepareSourceCubeMap(NiSourceCubeMap* cubeMap)
{
    Log("PrepareSourceCubeMap", Ptr(cubeMap));
    return NiRenderer::PrepareSourceCubeMap(cubeMap);
}

bool RecordingRenderer::PrepareBltSource(NiBltSource* source)
{
    Log("PrepareBltSource", Ptr(source));
    return NiRenderer::PrepareBltSource(source);
}

} // namespace fakes
