// The C library's rand()/srand() as the game relies on them: results 0..32767
// from the classic formula, one state per thread, seed 1 until srand.
// Write each draw as its own statement: C++ leaves operand order open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace crt {

constexpr int RAND_MAX_VALUE = 0x7FFF;

int rand();
void srand(uint32_t seed);

// Replaces draws on every thread with a fixed list while alive (tests).
// Past the end of the list it wraps around.
class ScriptedRand {
public:
    explicit ScriptedRand(std::vector<int> draws);
    ~ScriptedRand();
    ScriptedRand(const ScriptedRand&) = delete;
    ScriptedRand& operator=(const ScriptedRand&) = delete;
    // Draws taken from the list so far.
    size_t Used() const;
};

}  // namespace crt
