// A tactic's scene request reaching a vignette: the table of scene classes
// by name, the vignette made from a request, and the handles tactics keep
// instead of pointers (a day step may delete a vignette at any time).
#pragma once

#include <string>

#include "ModelServices.h"

class CCity;
class CVignette;

// Makes a vignette of one class and sets the fields of its own class from
// the request (the speaker, and the support of classes outside the protest
// bases). `predecessor` is the running scene a SameAs request names (null
// otherwise): the aftermaths keep it until their start.
using SceneVignetteFactory = CVignette* (*)(const model::SceneRequest& request, CVignette* predecessor);

// False, changing nothing, for a null factory or a name already taken.
bool RegisterSceneVignette(const std::string& sceneClass, SceneVignetteFactory factory);
// False when the name was not registered.
bool UnregisterSceneVignette(const std::string& sceneClass);

// The vignette of the request's class with the request's outcome, size,
// casualties, responders, press and caption (and, for the protest bases,
// the crowd's support and enthusiasm, dock workers and farmers); null for
// a class not in the table. Not placed and not started.
CVignette* MakeSceneVignette(const model::SceneRequest& request, CVignette* predecessor = nullptr);

// The running vignette of the city with that handle; null for 0, a stale
// handle or one of another city.
CVignette* FindSceneVignette(const CCity* city, model::SceneHandle handle);
