// The animation module's start-up and shutdown and its table of names.
#include "NiAnimationModule.h"

#include "NiBSplineInterpolators.h"
#include "NiBlendInterpolators.h"
#include "NiControllerManager.h"
#include "NiKeyData.h"
#include "NiKeyInterpolators.h"
#include "NiMorphData.h"
#include "NiMultiTargetTransformController.h"
#include "NiSequence.h"
#include "NiTextKeyExtraData.h"
#include "NiPathInterpolator.h"
#include "NiTransformControllers.h"
#include "NiModules.h"
#include "NiLookAtInterpolator.h"
// The property, texture-transform and UV controllers.
#include "NiFlipController.h"
#include "NiPropertyControllers.h"
#include "NiTextureTransformController.h"
#include "NiUVController.h"
// The morpher, bone level-of-detail and extra-data controllers.
#include "NiBoneLODController.h"
#include "NiExtraDataController.h"
#include "NiGeomMorpherController.h"

namespace {

// Registers a loader for each animation class in the stream system and takes the loaders out
// again, steered by a started flag and a guard count that the whole file shares. Guard objects
// built during static initialisation call Acquire, and the first of them hands the start-up and
// shutdown functions to the engine. Start-up later walks the name table, registers one loader per
// row and installs the post-load hook. Shutdown walks the same table to undo this, so the two must
// keep matching each other.
bool s_bStarted = false;
// Zero is a constant initialiser, so the count is already 0 before a guard constructor in any file
// runs. Acquire can then tell the first caller whatever order the files are initialised in.
int32_t s_iGuardCount = 0;

// Filled in on first use, so classes of other files are reachable whatever
// the order of static initialisation.
const NiAnimationModuleName* Names(uint32_t& count)
{
    // Each row gives the name looked for in a file, the class it stands for and the create
    // function. The first two columns differ in three rows: NiKeyframeController creates an
    // NiTransformController, NiKeyframeData an NiTransformData and NiVisData an NiBoolData. Those
    // classes also have a row under their own name, so both spellings load. A class left out of
    // this table gets no loader from this module.
    static const NiAnimationModuleName names[] = {
        {"NiAlphaController", "NiAlphaController", NiAlphaController::StreamCreate},
        {"NiBlendAccumTransformInterpolator", "NiBlendAccumTransformInterpolator", NiBlendAccumTransformInterpolator::StreamCreate},
        {"NiBlendBoolInterpolator", "NiBlendBoolInterpolator", NiBlendBoolInterpolator::StreamCreate},
        {"NiBlendColorInterpolator", "NiBlendColorInterpolator", NiBlendColorInterpolator::StreamCreate},
        {"NiBlendFloatInterpolator", "NiBlendFloatInterpolator", NiBlendFloatInterpolator::StreamCreate},
        {"NiBlendPoint3Interpolator", "NiBlendPoint3Interpolator", NiBlendPoint3Interpolator::StreamCreate},
        {"NiBlendQuaternionInterpolator", "NiBlendQuaternionInterpolator", NiBlendQuaternionInterpolator::StreamCreate},
        {"NiBlendTransformInterpolator", "NiBlendTransformInterpolator", NiBlendTransformInterpolator::StreamCreate},
        {"NiBoneLODController", "NiBoneLODController", NiBoneLODController::StreamCreate},
        {"NiBoolData", "NiBoolData", NiBoolData::StreamCreate},
        {"NiBoolInterpolator", "NiBoolInterpolator", NiBoolInterpolator::StreamCreate},
        {"NiBoolTimelineInterpolator", "NiBoolTimelineInterpolator", NiBoolTimelineInterpolator::StreamCreate},
        {"NiBSplineBasisData", "NiBSplineBasisData", NiBSplineBasisData::StreamCreate},
        {"NiBSplineData", "NiBSplineData", NiBSplineData::StreamCreate},
        {"NiBSplineColorInterpolator", "NiBSplineColorInterpolator", NiBSplineColorInterpolator::StreamCreate},
        {"NiBSplineCompColorInterpolator", "NiBSplineCompColorInterpolator", NiBSplineCompColorInterpolator::StreamCreate},
        {"NiBSplineCompFloatInterpolator", "NiBSplineCompFloatInterpolator", NiBSplineCompFloatInterpolator::StreamCreate},
        {"NiBSplineCompPoint3Interpolator", "NiBSplineCompPoint3Interpolator", NiBSplineCompPoint3Interpolator::StreamCreate},
        {"NiBSplineCompTransformInterpolator", "NiBSplineCompTransformInterpolator", NiBSplineCompTransformInterpolator::StreamCreate},
        {"NiBSplineFloatInterpolator", "NiBSplineFloatInterpolator", NiBSplineFloatInterpolator::StreamCreate},
        {"NiBSplinePoint3Interpolator", "NiBSplinePoint3Interpolator", NiBSplinePoint3Interpolator::StreamCreate},
        {"NiBSplineTransformInterpolator", "NiBSplineTransformInterpolator", NiBSplineTransformInterpolator::StreamCreate},
        {"NiColorData", "NiColorData", NiColorData::StreamCreate},
        {"NiColorExtraDataController", "NiColorExtraDataController", NiColorExtraDataController::StreamCreate},
        {"NiColorInterpolator", "NiColorInterpolator", NiColorInterpolator::StreamCreate},
        {"NiControllerManager", "NiControllerManager", NiControllerManager::StreamCreate},
        {"NiControllerSequence", "NiControllerSequence", NiControllerSequence::StreamCreate},
        {"NiFlipController", "NiFlipController", NiFlipController::StreamCreate},
        {"NiFloatData", "NiFloatData", NiFloatData::StreamCreate},
        {"NiFloatExtraDataController", "NiFloatExtraDataController", NiFloatExtraDataController::StreamCreate},
        {"NiFloatInterpolator", "NiFloatInterpolator", NiFloatInterpolator::StreamCreate},
        {"NiFloatsExtraDataController", "NiFloatsExtraDataController", NiFloatsExtraDataController::StreamCreate},
        {"NiGeomMorpherController", "NiGeomMorpherController", NiGeomMorpherController::StreamCreate},
        {"NiKeyframeController", "NiTransformController", NiTransformController::StreamCreate},
        {"NiKeyframeData", "NiTransformData", NiTransformData::StreamCreate},
        {"NiKeyframeManager", "NiKeyframeManager", NiKeyframeManager::StreamCreate},
        {"NiLightColorController", "NiLightColorController", NiLightColorController::StreamCreate},
        {"NiLookAtController", "NiLookAtController", NiLookAtController::StreamCreate},
        {"NiLookAtInterpolator", "NiLookAtInterpolator", NiLookAtInterpolator::StreamCreate},
        {"NiMaterialColorController", "NiMaterialColorController", NiMaterialColorController::StreamCreate},
        {"NiMorphData", "NiMorphData", NiMorphData::StreamCreate},
        {"NiMultiTargetTransformController", "NiMultiTargetTransformController", NiMultiTargetTransformController::StreamCreate},
        {"NiPathController", "NiPathController", NiPathController::StreamCreate},
        {"NiPathInterpolator", "NiPathInterpolator", NiPathInterpolator::StreamCreate},
        {"NiPoint3Interpolator", "NiPoint3Interpolator", NiPoint3Interpolator::StreamCreate},
        {"NiPosData", "NiPosData", NiPosData::StreamCreate},
        {"NiQuaternionInterpolator", "NiQuaternionInterpolator", NiQuaternionInterpolator::StreamCreate},
        {"NiRollController", "NiRollController", NiRollController::StreamCreate},
        {"NiRotData", "NiRotData", NiRotData::StreamCreate},
        {"NiSequence", "NiSequence", NiSequence::StreamCreate},
        {"NiSequenceStreamHelper", "NiSequenceStreamHelper", NiSequenceStreamHelper::StreamCreate},
        {"NiStringPalette", "NiStringPalette", NiStringPalette::StreamCreate},
        {"NiTextKeyExtraData", "NiTextKeyExtraData", NiTextKeyExtraData::StreamCreate},
        {"NiTextureTransformController", "NiTextureTransformController", NiTextureTransformController::StreamCreate},
        {"NiTransformController", "NiTransformController", NiTransformController::StreamCreate},
        {"NiTransformData", "NiTransformData", NiTransformData::StreamCreate},
        {"NiTransformInterpolator", "NiTransformInterpolator", NiTransformInterpolator::StreamCreate},
        {"NiUVController", "NiUVController", NiUVController::StreamCreate},
        {"NiUVData", "NiUVData", NiUVData::StreamCreate},
        {"NiVisController", "NiVisController", NiVisController::StreamCreate},
        {"NiVisData", "NiBoolData", NiBoolData::StreamCreate},
    };
    // The count is taken from the array itself, so adding or removing a row needs no second edit.
    // The array is a function-local static, so the returned pointer stays valid after the call.
    count = static_cast<uint32_t>(std::size(names));
    return names;
}

}  // namespace

// Gives outside callers the very table that start-up and shutdown walk, since Names itself is
// visible only in this file.
const NiAnimationModuleName* GetAnimationModuleNames(uint32_t& count) { return Names(count); }

void NiAnimationModuleStartup()
{
    if (s_bStarted)
        return;
    // Set before the work begins, so a nested call made while loaders are being registered returns
    // at the test above.
    s_bStarted = true;
    uint32_t count = 0;
    const NiAnimationModuleName* names = Names(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The key is m_pcName and not m_pcClassName. For the row NiVisData the loader is entered
        // under "NiVisData" but runs NiBoolData::StreamCreate, which is how an old name turns into
        // a present class.
        if (names[i].m_pfnCreate)
            NiStream::RegisterLoader(names[i].m_pcName, names[i].m_pfnCreate);
    }
    // Sits behind the started flag like the loaders, so repeated start-up calls do not add the
    // hook a second time.
    NiStream::AddPostLoadCallback(AnimationPostLoadHook);
}

void NiAnimationModuleShutdown()
{
    // Without a start-up before it there is nothing to take out, so the call ends here.
    if (!s_bStarted)
        return;
    // Clearing the flag lets a later start-up register everything again. The guard count is left
    // alone, because it decides only when the functions are handed to the engine.
    s_bStarted = false;
    uint32_t count = 0;
    const NiAnimationModuleName* names = Names(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The same test as in start-up, so a row that was skipped there is not unregistered here.
        if (names[i].m_pfnCreate)
            NiStream::UnregisterLoader(names[i].m_pcName);
    }
    // Must name the same function that start-up added, otherwise the hook would outlive the
    // loaders.
    NiStream::RemovePostLoadCallback(AnimationPostLoadHook);
}

bool NiAnimationModuleIsStarted() { return s_bStarted; }

void NiAnimationModuleGuard::Acquire()
{
    // The old value is compared and the count then goes up: the first guard sees 0 and adds the
    // function pair, the second sees 1 and only counts. Several files hold a guard of their own,
    // and without this test each would add the pair again.
    if (s_iGuardCount++ == 0)
        AddModuleStartupShutdown(NiAnimationModuleStartup, NiAnimationModuleShutdown);
}

// Returns the number of acquisitions so far. Nothing lowers it, so it does not show whether the
// module is running.
int32_t NiAnimationModuleGuard::Count() { return s_iGuardCount; }

// The module joins the engine's start-up table with the program.
static NiAnimationModuleGuard s_kAnimationModuleGuard;
