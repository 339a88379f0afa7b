// Engine modules: the table and its limit, start-up and shutdown order, the
// main module's class names and what its shutdown frees.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "NiModules.h"
#include "NiTPointerAllocator.h"
#include "NifTestClasses.h"
#include "platform/win32/Debug.h"
#include "tests/platform/FakeDebug.h"

namespace {

// Exercises the module table and the main module that registers class names with NiStream. The
// first tests use tables of their own and record each callback in this shared list, which has to
// be cleared before a run is measured. The later ones work on the program-wide table and registry,
// so they pair each start-up with a shutdown, and one puts back the create functions it replaced.
// Objects are then made by name, to show which class each registered name leads to and that
// nothing can be made after shutdown.
std::vector<std::string> g_kCalls;

// The callbacks take no arguments, so the number is part of the function itself: each N is a
// separate function that logs its own text.
template <int N>
void Call()
{
    g_kCalls.push_back(std::to_string(N));
}

TEST(Modules, StartupAndShutdownOrder)
{
    g_kCalls.clear();
    NiModuleTable table;
    table.SetSystemHooks([] { g_kCalls.push_back("system up"); }, [] { g_kCalls.push_back("system down"); });
    table.SetMainHooks([] { g_kCalls.push_back("main up"); }, [] { g_kCalls.push_back("main down"); });
    table.Add(Call<1>, Call<10>);
    table.Add(Call<2>, Call<20>);
    table.Add(Call<3>, Call<30>);
    table.RunStartups();
    // The system hook comes first and the main hook second, so modules can rely on both when they
    // start.
    EXPECT_EQ(g_kCalls, (std::vector<std::string>{"system up", "main up", "1", "2", "3"}));
    g_kCalls.clear();
    table.RunShutdowns();
    // Modules shut down in the order they were added, not in reverse: 10, 20, 30. A module
    // therefore cannot count on earlier ones still being up during its own shutdown. The main and
    // system hooks do run in reverse, after all modules.
    EXPECT_EQ(g_kCalls, (std::vector<std::string>{"10", "20", "30", "main down", "system down"}));
}

TEST(Modules, SeventeenthModuleIsRefusedAndLogged)
{
    std::vector<std::string> logged;
    NiModuleTable table;
    {
        // Captures debug output while it is in scope; the lines are copied out before the block
        // ends so that they can be checked later.
        fakes::DebugOutput output;
        for (uint32_t i = 0; i < NI_MAX_MODULES; ++i)
            EXPECT_TRUE(table.Add(Call<1>, Call<2>));
        EXPECT_TRUE(output.Lines().empty());
        // A full table refuses the module by returning false. The count stays at the limit and
        // exactly one line is logged, while the additions that fitted logged nothing.
        EXPECT_FALSE(table.Add(Call<3>, Call<4>));
        logged = output.Lines();
    }
    EXPECT_EQ(table.GetCount(), NI_MAX_MODULES);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("module refused"), std::string::npos);
    g_kCalls.clear();
    // Null system hooks are accepted and start-up goes on without them. Each accepted module then
    // logs one entry, so a count equal to the limit shows that the refused module was not run.
    table.SetSystemHooks(nullptr, nullptr);
    table.RunStartups();
    EXPECT_EQ(g_kCalls.size(), NI_MAX_MODULES);
}

TEST(Modules, MainGuardInstallsTheHooksOnce)
{
    EXPECT_GE(NiMainModuleGuard::GetCount(), 1u);
    EXPECT_TRUE(NiModuleTable::Get().HasMainHooks());
    const uint32_t modules = NiModuleTable::Get().GetCount();
    // A further guard must find the hooks already in place. Adding the main module again would
    // raise the count and start it twice.
    NiMainModuleGuard::Acquire();
    EXPECT_EQ(NiModuleTable::Get().GetCount(), modules);
}

TEST(Modules, ShutdownFreesTheRegistryAndTheNodePool)
{
    RunModuleStartups();
    EXPECT_TRUE(NiMainModuleIsStarted());
    EXPECT_TRUE(NiStream::RegistriesExist());
    {
        NiStream stream;
        RegisterNifTestClasses();
        // The smart pointer holds a reference to the node. The block ends before the shutdown, so
        // the node is released while the module is still running and cannot keep pool blocks in
        // use.
        NiPointer<NiObject> node = NiStream::CreateObjectByClassName("TestNode");
        EXPECT_NE(node.Get(), nullptr);
    }
    RunModuleShutdowns();
    EXPECT_FALSE(NiMainModuleIsStarted());
    EXPECT_FALSE(NiStream::RegistriesExist());
    // Asking for a class after shutdown gives null, even though the registry itself is gone.
    EXPECT_EQ(NiStream::CreateObjectByClassName("TestNode"), nullptr);
    // Shutdown must hand back the list-node blocks as well; a block still counted here would show
    // up as a leak.
    EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
}

TEST(Modules, OldNamesShareTheCreateFunctionOfTheCurrentClass)
{
    // The real classes' declarations come back afterwards: later tests load
    // nodes.
    const NiStream::CreateFunction node = NiFindDeclaredCreateFunction("NiNode");
    const NiStream::CreateFunction alpha = NiFindDeclaredCreateFunction("NiAlphaAccumulator");
    // Test classes stand in for the two current classes before start-up. If the old names share
    // those create functions, NiCollisionSwitch yields a TestNode and NiClusterAccumulator a
    // TestProperty.
    NiDeclareCreateFunction("NiNode", TestNode::CreateObject);
    NiDeclareCreateFunction("NiAlphaAccumulator", TestProperty::CreateObject);
    NiMainModuleStartup();
    NiPointer<NiObject> switchNode = NiStream::CreateObjectByClassName("NiCollisionSwitch");
    NiPointer<NiObject> accumulator = NiStream::CreateObjectByClassName("NiClusterAccumulator");
    // The exact kind is compared, so an object of a derived class would not pass.
    EXPECT_TRUE(NiObject::IsExactKind(&TestNode::ms_RTTI, switchNode));
    EXPECT_TRUE(NiObject::IsExactKind(&TestProperty::ms_RTTI, accumulator));
    NiMainModuleShutdown();
    NiDeclareCreateFunction("NiNode", node);
    NiDeclareCreateFunction("NiAlphaAccumulator", alpha);
}

// Every name the main module registers, the class its create function
// makes, and whether that class is built yet. Each class that arrives
// flips its entries; none may be missing from the registry once built.
struct ExpectedName {
    const char* m_pcName;
    // Differs from the registered name for old names kept as aliases: NiRotatingParticles, for
    // example, makes a plain NiParticles.
    const char* m_pcClass;
    // True demands that creation succeeds and false that it fails, so a wrong entry is reported in
    // both directions.
    bool m_bBuilt;
};
// Compared by index with the main module's own list, so the order matters as well as the contents.
// A name inserted in one list needs the same place in the other.
const ExpectedName kExpected[] = {
    {"NiAlphaAccumulator", "NiAlphaAccumulator", true},
    {"NiAlphaProperty", "NiAlphaProperty", true},
    {"NiAmbientLight", "NiAmbientLight", true},
    {"NiAutoNormalParticles", "NiParticles", true},
    {"NiAutoNormalParticlesData", "NiParticlesData", true},
    {"NiBillboardNode", "NiBillboardNode", true},
    {"NiBinaryExtraData", "NiBinaryExtraData", true},
    {"NiBltSource", "NiBltSource", true},
    {"NiBooleanExtraData", "NiBooleanExtraData", true},
    {"NiBSPNode", "NiBSPNode", true},
    {"NiCamera", "NiCamera", true},
    {"NiScreenSpaceCamera", "NiScreenSpaceCamera", true},
    {"NiClusterAccumulator", "NiAlphaAccumulator", true},
    {"NiCollisionSwitch", "NiNode", true},
    {"NiColorExtraData", "NiColorExtraData", true},
    {"NiDefaultAVObjectPalette", "NiDefaultAVObjectPalette", true},
    {"NiDirectionalLight", "NiDirectionalLight", true},
    {"NiDitherProperty", "NiDitherProperty", true},
    {"NiExtraData", "NiExtraData", true},
    {"NiFloatExtraData", "NiFloatExtraData", true},
    {"NiFloatsExtraData", "NiFloatsExtraData", true},
    {"NiFogProperty", "NiFogProperty", true},
    {"NiIntegerExtraData", "NiIntegerExtraData", true},
    {"NiIntegersExtraData", "NiIntegersExtraData", true},
    {"NiLODNode", "NiLODNode", true},
    {"NiLines", "NiLines", true},
    {"NiLinesData", "NiLinesData", true},
    {"NiMaterialProperty", "NiMaterialProperty", true},
    {"NiNode", "NiNode", true},
    {"NiPalette", "NiPalette", true},
    {"NiParticleMeshes", "NiParticleMeshes", true},
    {"NiParticleMeshesData", "NiParticleMeshesData", true},
    {"NiParticles", "NiParticles", true},
    {"NiParticlesData", "NiParticlesData", true},
    {"NiPixelData", "NiPixelData", true},
    {"NiPointLight", "NiPointLight", true},
    {"NiRangeLODData", "NiRangeLODData", true},
    {"NiRendererSpecificProperty", "NiRendererSpecificProperty", true},
    {"NiRotatingParticles", "NiParticles", true},
    {"NiRotatingParticlesData", "NiParticlesData", true},
    {"NiScreenLODData", "NiScreenLODData", true},
    {"NiScreenGeometry", "NiScreenGeometry", true},
    {"NiScreenGeometryData", "NiScreenGeometryData", true},
    {"NiScreenPolygon", "NiScreenPolygon", true},
    {"NiScreenTexture", "NiScreenTexture", true},
    {"NiShadeProperty", "NiShadeProperty", true},
    {"NiSkinData", "NiSkinData", true},
    {"NiSkinInstance", "NiSkinInstance", true},
    {"NiSkinPartition", "NiSkinPartition", true},
    {"NiSortAdjustNode", "NiSortAdjustNode", true},
    {"NiSourceTexture", "NiSourceTexture", true},
    {"NiSourceCubeMap", "NiSourceCubeMap", true},
    {"NiSpecularProperty", "NiSpecularProperty", true},
    {"NiSpotLight", "NiSpotLight", true},
    {"NiStencilProperty", "NiStencilProperty", true},
    {"NiStringExtraData", "NiStringExtraData", true},
    {"NiStringsExtraData", "NiStringsExtraData", true},
    {"NiSwitchNode", "NiSwitchNode", true},
    {"NiSwitchStringExtraData", "NiSwitchStringExtraData", true},
    {"NiTextureEffect", "NiTextureEffect", true},
    {"NiTexturingProperty", "NiTexturingProperty", true},
    {"NiTriShape", "NiTriShape", true},
    {"NiTriShapeData", "NiTriShapeData", true},
    {"NiTriShapeDynamicData", "NiTriShapeDynamicData", true},
    {"NiTriStrips", "NiTriStrips", true},
    {"NiTriStripsData", "NiTriStripsData", true},
    {"NiVectorExtraData", "NiVectorExtraData", true},
    {"NiVertexColorProperty", "NiVertexColorProperty", true},
    {"NiVertWeightsExtraData", "NiVertWeightsExtraData", true},
    {"NiWireframeProperty", "NiWireframeProperty", true},
    {"NiZBufferProperty", "NiZBufferProperty", true},
};

TEST(Modules, MainModuleRegistersItsSeventyOneNames)
{
    uint32_t count = 0;
    const NiMainModuleName* names = GetMainModuleNames(count);
    // Both sizes are asserted before the loop, because it indexes kExpected with the main module's
    // count and would otherwise read past the end of a shorter table.
    ASSERT_EQ(count, 71u);
    ASSERT_EQ(sizeof(kExpected) / sizeof(kExpected[0]), 71u);
    NiMainModuleStartup();
    std::vector<std::string> notYet;
    for (uint32_t i = 0; i < count; ++i) {
        const ExpectedName& expected = kExpected[i];
        EXPECT_STREQ(names[i].m_pcName, expected.m_pcName) << i;
        NiPointer<NiObject> object = NiStream::CreateObjectByClassName(expected.m_pcName);
        // A null object means that the name is not registered. It is noted for the summary and
        // fails only if the table says built; the continue keeps the type check below from using a
        // null pointer.
        if (!object) {
            notYet.push_back(expected.m_pcName);
            EXPECT_FALSE(expected.m_bBuilt) << expected.m_pcName << " is built but not registered";
            continue;
        }
        EXPECT_TRUE(expected.m_bBuilt) << expected.m_pcName << " is registered: mark it built";
        // Reads the type from the object itself, which catches a name bound to another class's
        // create function.
        EXPECT_STREQ(object->GetTypeRecord()->GetName(), expected.m_pcClass) << expected.m_pcName;
    }
    NiMainModuleShutdown();
    std::string list;
    for (const std::string& name : notYet)
        list += " " + name;
    // Information only: the count and names go to the test output, and the checks above decide the
    // result.
    std::printf("main module: %zu of 71 names not registered yet:%s\n", notYet.size(), list.c_str());
}

TEST(Modules, LeakReportText)
{
    // The whole string is compared, including the leading line break, the double space and the
    // trailing space. The initial count comes first, then the final one.
    EXPECT_EQ(FormatLeakReport(3, 5), "\nTessarin NiRefObject counts:  initial = 3, final = 5. ");
}

} // namespace
