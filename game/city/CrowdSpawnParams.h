// What a crowd spawn makes: how many people of which models, in which
// formation, facing where, with which destination, path and behaviour.
// Passed by value: the spawner never changes the caller's copy.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "NiPoint3.h"

class CAgentState;

// Formations of CPedestrianPopulation::SpawnCrowd.
enum CrowdFormation : int32_t {
    kCrowdBox = 0,
    kCrowdOutline = 1,
    kCrowdLine = 2,
    kCrowdRing = 3,
    kCrowdArc = 4,
    kCrowdDiagonalGroups = 5,
    kCrowdScatteredGroups = 6,
};

struct CrowdSpawnParams {
    // Centre and turn (radians) of the whole layout.
    float originX = 0.0f;
    float originY = 0.0f;
    float heading = 0.0f;
    // People to make; for an outline, the total spread over its sides.
    int32_t count = 0;
    // A named model, or a random one of a distribution column (0 to 9).
    bool modelByName = false;
    int32_t modelColumn = 0;
    std::string modelName;
    // Centre of the formation.
    float areaX = 0.0f;
    float areaY = 0.0f;
    int32_t formation = kCrowdBox;
    // Box width, line length, ring and arc inner radius, outline and group
    // area width.
    float sizeA = 0.0f;
    // Box depth, ring and arc outer radius, outline and group area depth
    // (a float); for a line, whether it runs along y (the low byte).
    uint32_t sizeBBits = 0;
    // Ring: evenly spaced and box: single attempt (the low byte); groups:
    // the group count; outline: band thickness and arc: start angle (a
    // float). A group's ring reads the group count as its flag.
    uint32_t extraBits = 0;
    float arcEnd = 0.0f;
    bool arcEvenlySpaced = false;
    // False: face the look point; true: face along the look direction.
    bool lookAlong = false;
    bool faceAway = false;
    float lookX = 0.0f;
    float lookY = 0.0f;
    // Ignore the look: face and aim in a random direction.
    bool wander = false;
    // Navigation ground kinds a person may stand on.
    std::vector<int32_t> allowedKinds;
    // The state every person enters last, with its parameter.
    CAgentState* state = nullptr;
    int32_t behaviourParam = 0;
    // A look vector to or from the offset point (turned with the layout).
    bool offsetMode = false;
    NiPoint3 offsetPoint{0.0f, 0.0f, 0.0f};
    bool offsetToward = false;
    // A destination drawn in a sector around the sector centre (turned with
    // the layout); its angles are added to the heading.
    bool sectorTarget = false;
    float sectorInner = 0.0f;
    float sectorOuter = 0.0f;
    float sectorStart = 0.0f;
    float sectorEnd = 0.0f;
    float sectorCentreX = 0.0f;
    float sectorCentreY = 0.0f;
    // A destination at a random door near the goal point.
    bool goalSearch = false;
    float goalX = 0.0f;
    float goalY = 0.0f;
    float goalRadius = 0.0f;
    // A path to the destination, left waiting as the person's newPath.
    bool requestPath = false;

    float SizeB() const { return std::bit_cast<float>(sizeBBits); }
    void SetSizeB(float value) { sizeBBits = std::bit_cast<uint32_t>(value); }
    bool LineAlongY() const { return (sizeBBits & 0xFF) != 0; }
    void SetLineAlongY(bool value) { sizeBBits = value ? 1u : 0u; }
    bool ExtraFlag() const { return (extraBits & 0xFF) != 0; }
    void SetExtraFlag(bool value) { extraBits = value ? 1u : 0u; }
    int32_t ExtraInt() const { return static_cast<int32_t>(extraBits); }
    void SetExtraInt(int32_t value) { extraBits = static_cast<uint32_t>(value); }
    float ExtraFloat() const { return std::bit_cast<float>(extraBits); }
    void SetExtraFloat(float value) { extraBits = std::bit_cast<uint32_t>(value); }
};

// Whether a person may stand on ground of the kind.
bool AllowsGroundKind(int32_t kind, const CrowdSpawnParams& params);
