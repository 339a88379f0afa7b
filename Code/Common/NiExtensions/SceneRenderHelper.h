// The frame bracket and forwarding operations the city and map views draw
// through: the scene camera in use, the renderer, and the renderer's sorter
// saved for the frame.
#pragma once

#include "NiPointer.h"

class NiAVObject;
class NiAccumulator;
class NiCamera;
class NiGeometry;
class NiRenderer;
class NiScreenPolygon;

// Set by the city code when a city becomes current; not counted.
extern NiCamera* CurrentSceneCamera;
// Set by the game application at initialisation; not counted.
extern NiRenderer* SceneRenderer;
// The renderer's accumulator while a frame runs; null outside one.
extern NiPointer<NiAccumulator> SavedSorter;

class SceneRenderHelper {
public:
    SceneRenderHelper() = default;
    // Clears the saved sorter: never destroy one between the two calls of
    // a frame.
    virtual ~SceneRenderHelper();

    // Camera data, begin frame, saves the accumulator and starts sorting;
    // an accumulator that refuses to start is taken off the renderer for
    // the frame, which then draws unsorted.
    static void BeginSceneRender();
    // Draws what the renderer's accumulator collected.
    static void FinishSorting();
    // Gives the accumulator back, draws the camera's screen polygons and
    // textures, ends the frame.
    static void EndSceneRender();
    static void CullAgainstCamera(NiAVObject* object);
    static void DrawGeometry(NiGeometry* geometry);
    static void DrawScreenObject(NiScreenPolygon* polygon);

private:
    static void StartSorting();
};
