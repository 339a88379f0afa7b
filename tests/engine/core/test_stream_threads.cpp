// Two threads loading scene files at once, each with its own stream, over
// the shared registry, the path resolver and the node pool (run under
// ThreadSanitizer too).
#include <thread>

#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "NifTestSupport.h"

namespace {

class StreamThreads : public EngineFilesTest {
protected:
    ScopedNifClasses m_kClasses;
};

TEST_F(StreamThreads, TwoThreadsLoadFilesAtOnce)
{
    ScopedEngineDataRoot root(m_root);
    const std::vector<uint8_t> basic = BuildSceneText(ReadSceneFixture("basic.txt"));
    const std::vector<uint8_t> old = BuildSceneText(ReadSceneFixture("old_4_0_0_2.txt"));
    Write("Scenes/basic.nif", std::string(basic.begin(), basic.end()));
    Write("Scenes/old.nif", std::string(old.begin(), old.end()));
    std::vector<uint8_t> saved[2];
    auto work = [](const char* name, std::vector<uint8_t>* out) {
        for (int i = 0; i < 40; ++i) {
            NiStream stream;
            if (!stream.LoadFromFile(name))
                return;
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!stream.SaveToBuffer(data, size))
                return;
            out->assign(data, data + size);
            delete[] data;
        }
    };
    std::thread a(work, "Scenes\\Basic.nif", &saved[0]);
    std::thread b(work, "scenes/OLD.nif", &saved[1]);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        NiStream stream;
        ASSERT_FALSE(saved[i].empty()) << i;
        EXPECT_TRUE(LoadBytes(stream, saved[i])) << i;
    }
}

} // namespace
