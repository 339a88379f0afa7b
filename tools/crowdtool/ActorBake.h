// Baking a jointed figure into actor atlases: the figure posed by one of its
// controller sequences at each frame's time and drawn from the 8 directions
// through the renderer on the OpenGL back end, off screen, four times the
// cell's size, then reduced to the cell with its coverage as alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ActorFiles.h"
#include "ActorSpec.h"
#include "NiCamera.h"
#include "NiLight.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "SceneRender.h"

class NiControllerManager;
class NiControllerSequence;

namespace crowdtool {

// Drawn pixels per atlas pixel, each way.
constexpr uint32_t kActorSupersample = 4;

class ActorBaker {
public:
    ActorBaker() = default;
    ~ActorBaker();
    ActorBaker(const ActorBaker&) = delete;
    ActorBaker& operator=(const ActorBaker&) = delete;

    // The off-screen renderer; false with the reason when OpenGL cannot
    // start.
    bool Start(std::string& error);
    // The figure from its scene text, with the spec's tints on its
    // materials. False for a text that does not build or load, a figure
    // without a root node or a controller manager, or a tint naming no
    // material of the figure.
    bool LoadFigure(const std::string& sceneText, const ActorSpec& spec, std::string& error);
    // The sequence's atlas: its frames along u (the pose's key time range
    // split evenly, the first at its start), the directions along v; a
    // pose the figure lacks fails.
    bool Bake(const ActorSequenceSpec& sequence, float pixel, ActorAtlas& atlas, std::string& error);

private:
    struct BindPose {
        NiAVObject* object;
        NiTransform local;
    };

    void ReleaseFigure();
    NiAVObject* FindNamed(const char* name) const;
    void Pose(NiControllerSequence& sequence, float time);
    bool DrawCell(uint32_t direction, float pixel, ActorAtlas& atlas, uint32_t cellX, uint32_t cellY,
                  std::string& error);

    OffscreenSceneRenderer m_offscreen;
    bool m_bStarted = false;
    NiPointer<NiNode> m_spScene;
    NiPointer<NiNode> m_spFigure;
    NiPointer<NiDirectionalLight> m_spLight;
    NiPointer<NiCamera> m_spCamera;
    NiControllerManager* m_pkManager = nullptr;
    std::vector<BindPose> m_kBind;
};

}  // namespace crowdtool
