// The scene render helpers: the frame bracket around the views' culling and
// drawing, with the sorter saved and given back.
#include "SceneRenderHelper.h"

#include "NiAccumulator.h"
#include "NiCamera.h"
#include "NiGeometry.h"
#include "NiRenderer.h"
#include "NiScreenPolygon.h"

NiCamera* CurrentSceneCamera = nullptr;
NiRenderer* SceneRenderer = nullptr;
NiPointer<NiAccumulator> SavedSorter;

SceneRenderHelper::~SceneRenderHelper() { SavedSorter = nullptr; }

void SceneRenderHelper::BeginSceneRender()
{
    NiCamera* camera = CurrentSceneCamera;
    NiRenderer* renderer = SceneRenderer;
    // EndSceneRender makes the same test, so without a renderer both halves of the bracket do
    // nothing.
    if (!renderer)
        return;
    if (camera)
        renderer->SetCameraData(camera->GetWorldLocation(), camera->GetWorldDirection(),
                                camera->GetWorldUpVector(), camera->GetWorldRightVector(), camera->GetViewFrustum(),
                                camera->GetViewPort());
    renderer->BeginFrame();
    // Saved before sorting starts, because StartSorting may take the accumulator off the renderer
    // and this is then the reference EndSceneRender gives back.
    SavedSorter = renderer->GetAccumulator();
    StartSorting();
}

void SceneRenderHelper::StartSorting()
{
    if (SavedSorter && !SavedSorter->StartAccumulating(CurrentSceneCamera))
        SceneRenderer->SetAccumulator<NiAccumulator>(nullptr);
}

void SceneRenderHelper::FinishSorting()
{
    // Call this before EndSceneRender, which does not flush the sorter itself. The renderer is
    // asked rather than SavedSorter, so an accumulator that refused to start is not finished.
    if (!SceneRenderer)
        return;
    if (NiAccumulator* accumulator = SceneRenderer->GetAccumulator())
        accumulator->FinishAccumulating();
}

void SceneRenderHelper::EndSceneRender()
{
    NiRenderer* renderer = SceneRenderer;
    if (!renderer)
        return;
    // The renderer gets the accumulator before the saved reference is dropped; the other way
    // round, the pointer would already be null here.
    renderer->SetAccumulator(SavedSorter.Get());
    SavedSorter = nullptr;
    if (CurrentSceneCamera) {
        // Screen items are drawn after the sorter is back in place but still inside the frame, so
        // EndFrame must stay last.
        CurrentSceneCamera->DrawScreenPolygons();
        CurrentSceneCamera->DrawScreenTextures();
    }
    renderer->EndFrame();
}

void SceneRenderHelper::CullAgainstCamera(NiAVObject* object)
{
    if (object && CurrentSceneCamera)
        object->CullAgainstCamera(CurrentSceneCamera);
}

void SceneRenderHelper::DrawGeometry(NiGeometry* geometry)
{
    if (geometry && SceneRenderer)
        geometry->RenderImmediate(SceneRenderer);
}

void SceneRenderHelper::DrawScreenObject(NiScreenPolygon* polygon)
{
    if (SceneRenderer)
        SceneRenderer->RenderScreenPolygon(polygon);
}
