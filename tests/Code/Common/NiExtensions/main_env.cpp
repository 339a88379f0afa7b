// Starts the engine modules once for the whole test program: the template
// store registers its class with the stream when first used, after them.
#include <gtest/gtest.h>

#include "NiModules.h"
#include "Object3DManager.h"

namespace {
class EngineModules : public testing::Environment {
public:
    void SetUp() override
    {
        RunModuleStartups();
        Object3DManager::Get();
    }
};
const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new EngineModules);
}  // namespace
