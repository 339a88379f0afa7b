// The common check of a scene-file fixture: it loads, saves and loads back
// equivalent, dumps to the same text, fails cleanly when cut, and leaks nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloningContext.h"
#include "NiRefObject.h"
#include "NifSceneDump.h"
#include "SceneBytes.h"

struct SceneFixture {
    const char* name;
    bool present;  // written in the present form: saves to the same bytes
};

// What a fixture is checked for beyond the common steps.
struct SceneFixtureChecks {
    bool clones = false;  // a clone of each top object that keeps the names is equivalent too
};

// The scene tool's text of a file, to show where two files part.
inline std::string DumpSceneText(const std::vector<uint8_t>& bytes)
{
    NifScene scene;
    std::string error;
    if (!DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), scene, error))
        return error;
    return FormatNifSceneText(scene);
}

// The reads of one fixture's bytes; every stream is gone when it returns.
inline void CheckSceneFixtureReads(const std::vector<uint8_t>& bytes, bool present, const SceneFixtureChecks& checks)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    if (present) {
        EXPECT_EQ(saved, bytes) << DumpSceneText(saved);
    }
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    EXPECT_EQ(SaveToBytes(again), saved) << DumpSceneText(saved);
    ASSERT_EQ(again.GetTopObjectCount(), stream.GetTopObjectCount());
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i) {
        EXPECT_TRUE(again.GetTopObjectAt(i)->IsEquivalent(stream.GetTopObjectAt(i))) << i;
        if (checks.clones) {
            CloningContext context;
            context.m_uiNameMode = CloningContext::NAME_COPY;
            NiPointer<NiObject> clone = NiObject::CloneWithContext(stream.GetTopObjectAt(i), context);
            EXPECT_TRUE(clone->IsEquivalent(stream.GetTopObjectAt(i))) << i;
        }
    }

    NifScene dumped;
    std::string error;
    ASSERT_TRUE(DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), dumped, error)) << error;
    EXPECT_EQ(BuildSceneText(FormatNifSceneText(dumped)), bytes);

    NiStream cut;
    for (size_t n = 0; n < bytes.size(); ++n) {
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << "cut at " << n;
        ASSERT_EQ(cut.GetTopObjectCount(), 0u);
    }
}

// Builds the named fixture from the test data and checks it; the classes it
// names must be registered by the caller.
inline void CheckSceneFixture(const SceneFixture& fixture, const SceneFixtureChecks& checks = {})
{
    SCOPED_TRACE(fixture.name);
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(fixture.name));
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    CheckSceneFixtureReads(bytes, fixture.present, checks);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << "objects outlive the reads";
}
