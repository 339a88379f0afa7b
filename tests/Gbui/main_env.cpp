// Starts the engine modules once for the whole test program (the screen
// element pool, the shared default properties).
#include <gtest/gtest.h>

#include "NiModules.h"

namespace {
class EngineModules : public testing::Environment {
public:
    void SetUp() override { RunModuleStartups(); }
};
const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new EngineModules);
}  // namespace
