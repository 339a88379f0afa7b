// Two threads loading and saving scene files at once, each with its own
// stream, over the shared registry (run under ThreadSanitizer too).
#include <thread>

#include "NifTestSupport.h"

namespace {

TEST(StreamThreads, TwoThreadsLoadAtOnce)
{
    ScopedNifClasses classes;
    const std::vector<uint8_t> basic = BuildSceneText(ReadSceneFixture("basic.txt"));
    const std::vector<uint8_t> old = BuildSceneText(ReadSceneFixture("old_4_0_0_2.txt"));
    std::vector<uint8_t> saved[2];
    auto work = [](const std::vector<uint8_t>* bytes, std::vector<uint8_t>* out) {
        for (int i = 0; i < 40; ++i) {
            NiStream stream;
            if (!stream.LoadFromBuffer(bytes->data(), static_cast<uint32_t>(bytes->size())))
                return;
            uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!stream.SaveToBuffer(data, size))
                return;
            out->assign(data, data + size);
            delete[] data;
        }
    };
    std::thread a(work, &basic, &saved[0]);
    std::thread b(work, &old, &saved[1]);
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        NiStream stream;
        ASSERT_FALSE(saved[i].empty()) << i;
        EXPECT_TRUE(LoadBytes(stream, saved[i])) << i;
    }
}

} // namespace
