/*
 * Passes the model's picture requests to the toolkit's texture manager by path. Both calls do
 * nothing for an empty path or without a texture manager, so a Release after the toolkit is gone
 * has no effect.
 */
#include "ModelTextureCache.h"

#include "NiTexture.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"

void* ModelTextureCache::Acquire(const std::string& path)
{
    if (path.empty() || !gbuiLib::Exists() || !gbuiLib::Get()->GetTextureManager())
        return nullptr;
    // The manager's entry holds the texture; the handle lives as long.
    NiPointer<NiTexture> texture = gbuiLib::Get()->GetTexture(path.c_str());
    NiTexture* handle = texture;
    return handle;
}

void ModelTextureCache::Release(const std::string& path)
{
    if (path.empty() || !gbuiLib::Exists() || !gbuiLib::Get()->GetTextureManager())
        return;
    gbuiLib::Get()->GetTextureManager()->ReleaseTexture(path.c_str());
}
