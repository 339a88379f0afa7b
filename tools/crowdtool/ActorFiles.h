// The files a baked actor is made of: one sequence file per sequence (its
// cell sizes, counts and RGBA atlas) and one actor template per template
// name naming those files, written as scene files the game's actor loader
// reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ActorSpec.h"

namespace crowdtool {

// RGBA bytes, rows from the top.
struct ActorAtlas {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The bytes of a sequence file; false with a message when they cannot be
// made.
bool MakeSequenceFile(const ActorSequenceSpec& sequence, const ActorAtlas& atlas, std::vector<uint8_t>& bytes,
                      std::string& error);
// The bytes of the actor template `name`: world size of a pixel, then per
// sequence its file, index, cycle type and frequency.
bool MakeTemplateFile(const ActorSpec& spec, const std::string& name, std::vector<uint8_t>& bytes,
                      std::string& error);

}  // namespace crowdtool
