// The stateless base of the city's drawable parts (grid, cells, navigation
// graph and its patches, debug lines): the scene render helpers.
#pragma once

#include "SceneRenderHelper.h"

class CCityRenderBase : public SceneRenderHelper {
public:
    CCityRenderBase() = default;
    ~CCityRenderBase() override = default;
};
