// The engine's modules (the scene readers the city's tiles need) started
// once for the whole program, as the game starts them.
#include <gtest/gtest.h>

#include "NiModules.h"

namespace {

class MapEngineModules : public testing::Environment {
public:
    void SetUp() override { RunModuleStartups(); }
    void TearDown() override { RunModuleShutdowns(); }
};

const testing::Environment* const g_mapModules = testing::AddGlobalTestEnvironment(new MapEngineModules);

}  // namespace
