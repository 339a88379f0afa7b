// The main module: its class names and their create functions, and its
// start-up and shutdown. Steps for shared objects (default properties, the
// image converter, screen elements, error textures, the renderer) join as
// their classes arrive.
#include <cstring>
#include <vector>

#include "ImageFileConverter.h"
#include "NiPixelData.h"
#include "FastSqrtTable.h"
#include "NiModules.h"
#include "NiProperty.h"
#include "NiRenderer.h"
#include "NiTPointerAllocator.h"
#include "PointRoutines.h"
#include "ScreenElement.h"

namespace {

// Old names load as current classes: several names share a create key.
const NiMainModuleName kNames[] = {
    {"NiAlphaAccumulator", "NiAlphaAccumulator"},
    {"NiAlphaProperty", "NiAlphaProperty"},
    {"NiAmbientLight", "NiAmbientLight"},
    {"NiAutoNormalParticles", "NiParticles"},
    {"NiAutoNormalParticlesData", "NiParticlesData"},
    {"NiBillboardNode", "NiBillboardNode"},
    {"NiBinaryExtraData", "NiBinaryExtraData"},
    {"NiBltSource", "NiBltSource"},
    {"NiBooleanExtraData", "NiBooleanExtraData"},
    {"NiBSPNode", "NiBSPNode"},
    {"NiCamera", "NiCamera"},
    {"NiScreenSpaceCamera", "NiScreenSpaceCamera"},
    {"NiClusterAccumulator", "NiAlphaAccumulator"},
    {"NiCollisionSwitch", "NiNode"},
    {"NiColorExtraData", "NiColorExtraData"},
    {"NiDefaultAVObjectPalette", "NiDefaultAVObjectPalette"},
    {"NiDirectionalLight", "NiDirectionalLight"},
    {"NiDitherProperty", "NiDitherProperty"},
    {"NiExtraData", "NiExtraData"},
    {"NiFloatExtraData", "NiFloatExtraData"},
    {"NiFloatsExtraData", "NiFloatsExtraData"},
    {"NiFogProperty", "NiFogProperty"},
    {"NiIntegerExtraData", "NiIntegerExtraData"},
    {"NiIntegersExtraData", "NiIntegersExtraData"},
    {"NiLODNode", "NiLODNode"},
    {"NiLines", "NiLines"},
    {"NiLinesData", "NiLinesData"},
    {"NiMaterialProperty", "NiMaterialProperty"},
    {"NiNode", "NiNode"},
    {"NiPalette", "NiPalette"},
    {"NiParticleMeshes", "NiParticleMeshes"},
    {"NiParticleMeshesData", "NiParticleMeshesData"},
    {"NiParticles", "NiParticles"},
    {"NiParticlesData", "NiParticlesData"},
    {"NiPixelData", "NiPixelData"},
    {"NiPointLight", "NiPointLight"},
    {"NiRangeLODData", "NiRangeLODData"},
    {"NiRendererSpecificProperty", "NiRendererSpecificProperty"},
    {"NiRotatingParticles", "NiParticles"},
    // A particles data object marked as rotating.
    {"NiRotatingParticlesData", "NiRotatingParticlesData"},
    {"NiScreenLODData", "NiScreenLODData"},
    {"NiScreenGeometry", "NiScreenGeometry"},
    {"NiScreenGeometryData", "NiScreenGeometryData"},
    {"NiScreenPolygon", "NiScreenPolygon"},
    {"NiScreenTexture", "NiScreenTexture"},
    {"NiShadeProperty", "NiShadeProperty"},
    {"NiSkinData", "NiSkinData"},
    {"NiSkinInstance", "NiSkinInstance"},
    {"NiSkinPartition", "NiSkinPartition"},
    {"NiSortAdjustNode", "NiSortAdjustNode"},
    {"NiSourceTexture", "NiSourceTexture"},
    {"NiSourceCubeMap", "NiSourceCubeMap"},
    {"NiSpecularProperty", "NiSpecularProperty"},
    {"NiSpotLight", "NiSpotLight"},
    {"NiStencilProperty", "NiStencilProperty"},
    {"NiStringExtraData", "NiStringExtraData"},
    {"NiStringsExtraData", "NiStringsExtraData"},
    {"NiSwitchNode", "NiSwitchNode"},
    {"NiSwitchStringExtraData", "NiSwitchStringExtraData"},
    {"NiTextureEffect", "NiTextureEffect"},
    {"NiTexturingProperty", "NiTexturingProperty"},
    {"NiTriShape", "NiTriShape"},
    {"NiTriShapeData", "NiTriShapeData"},
    {"NiTriShapeDynamicData", "NiTriShapeDynamicData"},
    {"NiTriStrips", "NiTriStrips"},
    {"NiTriStripsData", "NiTriStripsData"},
    {"NiVectorExtraData", "NiVectorExtraData"},
    {"NiVertexColorProperty", "NiVertexColorProperty"},
    {"NiVertWeightsExtraData", "NiVertWeightsExtraData"},
    {"NiWireframeProperty", "NiWireframeProperty"},
    {"NiZBufferProperty", "NiZBufferProperty"},
};

// Pairs a create key with the function that makes the object. One entry can serve several rows of
// kNames, as NiParticles does for NiAutoNormalParticles and NiRotatingParticles.
struct DeclaredCreateFunction {
    // Only the pointer is kept, so the text must outlive the table; string literals do.
    const char* m_pcKey;
    NiStream::CreateFunction m_pfnCreate;
};

// Filled by static objects of other files: built on first use.
std::vector<DeclaredCreateFunction>& Declared()
{
    // A function-local static is constructed at the first call, so a declaration made from another
    // file's static initialiser never meets an unconstructed vector, whatever order the files
    // initialise in.
    static std::vector<DeclaredCreateFunction> s_kDeclared;
    return s_kDeclared;
}

// Set from a constant, so it is valid even before the dynamic initialisers of this file have run.
bool s_bStarted = false;

// Every file of the library holds a guard; this one stands for the module.
NiMainModuleGuard s_kMainModuleGuard;

} // namespace

const NiMainModuleName* GetMainModuleNames(uint32_t& count)
{
    // Taken from the array itself, so a new row in kNames needs no second edit. The returned table
    // is static and must not be freed.
    count = static_cast<uint32_t>(sizeof(kNames) / sizeof(kNames[0]));
    return kNames;
}

// Adds a key or, if it is already there, replaces its function, so each key has one entry and the
// last declaration wins. It does not register a loader: a key declared after start-up takes effect
// only when NiMainModuleStartup next runs its loop. The result is always true, which lets callers
// use it to initialise a static bool.
bool NiDeclareCreateFunction(const char* key, NiStream::CreateFunction create)
{
    for (DeclaredCreateFunction& entry : Declared()) {
        if (std::strcmp(entry.m_pcKey, key) == 0) {
            entry.m_pfnCreate = create;
            return true;
        }
    }
    Declared().push_back({key, create});
    return true;
}

// Linear search by text; null means that no class declared the key, and start-up then skips the
// name.
NiStream::CreateFunction NiFindDeclaredCreateFunction(const char* key)
{
    for (const DeclaredCreateFunction& entry : Declared()) {
        if (std::strcmp(entry.m_pcKey, key) == 0)
            return entry.m_pfnCreate;
    }
    return nullptr;
}

bool NiMainModuleIsStarted() { return s_bStarted; }

void NiMainModuleStartup()
{
    if (s_bStarted)
        return;
    // Set before the work begins, so a nested call during start-up returns at once instead of
    // running the steps again.
    s_bStarted = true;
    NiProperty::CreateDefaults();
    // The registries have to exist before the loop below registers loaders in them.
    NiStream::CreateRegistries();
    for (const NiMainModuleName& name : kNames) {
        // The file's class name is registered with the function found under the create key. For
        // example, NiCollisionSwitch is looked up as NiNode, so such an object loads as a NiNode.
        // Names whose key was not declared are left out without an error.
        if (NiStream::CreateFunction create = NiFindDeclaredCreateFunction(name.m_pcCreateKey))
            NiStream::RegisterLoader(name.m_pcName, create);
    }
    CreateSqrtTable();
    InitPointRoutines();
    SetErrorTextureFormat(PixelFormat::RGBA32());
    ImageFileConverter::InstallDefault();
    ScreenElementPool::Create();
}

// Undoes start-up and does nothing unless the module is started. The declared create functions
// stay in their table, so a later start-up can register the same loaders again.
void NiMainModuleShutdown()
{
    if (!s_bStarted)
        return;
    s_bStarted = false;
    // Walks every name, including those that start-up skipped, and must come before
    // DestroyRegistries removes what it works on.
    for (const NiMainModuleName& name : kNames)
        NiStream::UnregisterLoader(name.m_pcName);
    // Runs while the current renderer is still set, so a material destroyed here can still be
    // reported through NiRenderer::OnMaterialDeleted.
    NiProperty::ReleaseDefaults();
    NiStream::DestroyRegistries();
    NiRenderer::ClearCurrentRenderer();
    ReleaseErrorTextures();
    ImageFileConverter::ReleaseInstance();
    FreeSqrtTable();
    NiTPointerAllocator::FreeAllBlocks();
    ScreenElementPool::Destroy();
}
