// Pictures of the records a scenario's CSV form creates: taken from the
// texture cache in the game, names only in the editor.
#include "Building.h"
#include "Character.h"
#include "Group.h"
#include "ModelServices.h"
#include "PoliticalOrg.h"

void Character::AcquireFaceTexture()
{
    if (model::IsEditorFlavour())
        return;
    FaceTexture = m_faceTexture.Acquire(FaceFilename);
}

void Group::AcquireImageTextures()
{
    if (model::IsEditorFlavour())
        return;
    ImageTexture = m_imageTexture.Acquire(ImageFilename);
    ImageTextureSmall = m_imageTextureSmall.Acquire(ImageFilenameSmall);
}

void Building::AcquireImageTexture()
{
    if (model::IsEditorFlavour())
        return;
    ImageTexture = m_image.Acquire(ImageFilename);
}

void PoliticalOrg::AcquireImageTextures()
{
    if (model::IsEditorFlavour())
        return;
    LoadTextures();
}
