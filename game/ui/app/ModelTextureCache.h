// The model's pictures (faces, alliance and group images) taken from the UI
// toolkit's texture manager: a handle is the manager's NiTexture*, held by
// its cache entry until the model gives its use back.
#pragma once

#include <string>

#include "ModelServices.h"

class ModelTextureCache : public model::ITextureCache {
public:
    // Null when the toolkit has no texture manager or the picture cannot be
    // found (the manager then keeps no entry).
    void* Acquire(const std::string& path) override;
    void Release(const std::string& path) override;
};
