// Starts the engine modules once for the city tests: tile models are read
// from scene files and object catalogs.
#include <gtest/gtest.h>

#include "NiModules.h"
#include "Object3DManager.h"

namespace {
class CityEngineModules : public testing::Environment {
public:
    void SetUp() override
    {
        RunModuleStartups();
        Object3DManager::Get();
    }
};
const testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new CityEngineModules);
}  // namespace
