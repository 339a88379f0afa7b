// An actor to bake, as written in its readable spec:
//
//   # a comment
//   figure figure.txt          the jointed figure, a scene text (beside the spec)
//   tint shirt 170 92 60       the material named "shirt" takes this colour
//   files Civilian             sequence files are Civilian_<sequence>.nif
//   pixel 0.4                  world size of one atlas pixel
//   sequence Walk walk 4 0 1   name, pose (the figure's controller sequence),
//                              frames, cycle type, frequency
//   template Male Activist     an actor template of every sequence (the rest
//                              of the line is its name)
//
// The atlas of a sequence holds 32 x 32 cells: its frames along u, the 8
// directions along v in the billboard's order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crowdtool {

constexpr uint32_t kActorCell = 32;
constexpr uint32_t kActorDirections = 8;
constexpr uint32_t kActorMaxFrames = 16;
constexpr size_t kActorMaxSequences = 64;
constexpr size_t kActorMaxTemplates = 64;

struct ActorTint {
    std::string material;
    uint8_t rgb[3] = {0, 0, 0};
};

struct ActorSequenceSpec {
    std::string name;
    std::string pose;
    uint32_t frames = 1;
    uint32_t cycle = 0;
    float frequency = 1.0f;
};

struct ActorSpec {
    // As written; relative to the spec's folder unless absolute.
    std::string figure;
    std::vector<ActorTint> tints;
    std::string files;
    float pixel = 0.0f;
    std::vector<ActorSequenceSpec> sequences;
    std::vector<std::string> templates;

    // The file a sequence is written to, inside the output folder.
    std::string SequenceFileName(const ActorSequenceSpec& sequence) const
    {
        return files + "_" + sequence.name + ".nif";
    }
};

// False with a message naming the line for anything malformed: an unknown
// word, a missing or repeated field, a number out of range, a name that is
// empty, too long, or not a plain file name.
bool ParseActorSpec(const std::string& text, ActorSpec& spec, std::string& error);

}  // namespace crowdtool
