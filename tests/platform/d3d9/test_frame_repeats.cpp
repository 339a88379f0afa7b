// A window's frames that repeat the picture shown: held, then kept without
// drawing; a frame that differs (vertices, states, a texture's bytes) is
// drawn in full at its present; other targets, read-backs and written
// pixels draw what is held first; a texture released while its draw is held
// lives until the draw is done with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeD3D9.h"
#include "platform/d3d9/FrameRepeats.h"

using namespace platform::d3d9;

namespace {

std::string Joined(std::vector<std::string>* log)
{
    std::string all;
    for (const std::string& word : *log)
        all += (all.empty() ? "" : " ") + word;
    log->clear();
    return all;
}

class FrameRepeatsTest : public ::testing::Test {
protected:
    FrameRepeatsTest()
        : m_back(new Surface(64, 64, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DRTYPE_SURFACE)),
          m_other(new Surface(64, 64, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DRTYPE_SURFACE)),
          m_repeats(std::make_unique<fakes::LoggingBackend>(&m_log))
    {
        m_repeats.SetTarget(m_back, nullptr);
    }
    ~FrameRepeatsTest() override
    {
        m_back->Release();
        m_other->Release();
    }

    DrawCall Quad(float x, Texture* texture = nullptr)
    {
        DrawCall call{};
        call.type = D3DPT_TRIANGLESTRIP;
        call.primitiveCount = 2;
        call.fvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
        call.stride = 24;
        call.vertexCount = 4;
        const float v[24] = {x, 0, 0, 1, 0, 0, x + 8, 0, 0, 1, 1, 0, x, 8, 0, 1, 0, 1, x + 8, 8, 0, 1, 1, 1};
        call.vertices.assign(reinterpret_cast<const uint8_t*>(v), reinterpret_cast<const uint8_t*>(v) + sizeof v);
        if (texture) {
            call.textures[0] = &texture->chain;
            call.owners[0] = texture;
        }
        return call;
    }
    // One frame: a clear and a quad at x into the back buffer, presented.
    std::string Frame(float x, Texture* texture = nullptr)
    {
        m_repeats.Clear(m_state, m_back, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_repeats.Draw(m_state, Quad(x, texture));
        m_repeats.Present(m_back);
        return Joined(&m_log);
    }

    std::vector<std::string> m_log;
    DeviceState m_state;
    Surface* m_back;
    Surface* m_other;
    FrameRepeats m_repeats;
};

}  // namespace

TEST_F(FrameRepeatsTest, ARepeatedFrameIsKeptUntilTheCallsChange)
{
    m_repeats.Present(m_back);  // the back buffer is known from here
    m_log.clear();
    EXPECT_EQ(Frame(0), "clear draw present");
    EXPECT_EQ(Frame(0), "clear draw present") << "the first repeat is drawn: it was not held";
    EXPECT_TRUE(m_repeats.Holding());
    EXPECT_EQ(Frame(0), "unchanged");
    EXPECT_EQ(Frame(0), "unchanged");
    // Moved: the held calls are drawn at the present, in their order.
    EXPECT_EQ(Frame(1), "clear draw present");
    EXPECT_FALSE(m_repeats.Holding());
    EXPECT_EQ(Frame(1), "clear draw present");
    EXPECT_EQ(Frame(1), "unchanged");
    // A render state changed is a change.
    m_state.renderStates[D3DRS_ALPHABLENDENABLE] = TRUE;
    EXPECT_EQ(Frame(1), "clear draw present");
}

TEST_F(FrameRepeatsTest, ATexturesNewBytesAreAChange)
{
    m_repeats.Present(m_back);
    auto* texture = new Texture(8, 8, 1, D3DFMT_A8R8G8B8, 0, D3DPOOL_MANAGED);
    Frame(0, texture);
    Frame(0, texture);
    EXPECT_EQ(Frame(0, texture), "unchanged");
    texture->chain.At(0, 0)->Fill(0xFFFF0000);
    EXPECT_EQ(Frame(0, texture), "clear draw present");
    // Released while its draw is held: the draw still finds it at the
    // present (the sanitizer would catch it gone), then it goes.
    Frame(0, texture);
    ASSERT_TRUE(m_repeats.Holding());
    m_repeats.Clear(m_state, m_back, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_repeats.Draw(m_state, Quad(2, texture));
    texture->Release();
    m_repeats.Present(m_back);
    EXPECT_EQ(Joined(&m_log), "clear draw present");
}

// Whatever is not a draw into the back buffer draws what is held first,
// and the frame is drawn, not kept.
TEST_F(FrameRepeatsTest, OtherWorkDrawsWhatIsHeldFirst)
{
    struct Case {
        const char* name;
        std::function<void(FrameRepeats&, Surface* back, Surface* other)> work;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"another target", [](FrameRepeats& r, Surface*, Surface* other) { r.SetTarget(other, nullptr); },
         "clear draw target present"},
        {"a read-back", [](FrameRepeats& r, Surface* back, Surface*) { r.ReadBack(back); },
         "clear draw readback present"},
        {"pixels written",
         [](FrameRepeats& r, Surface* back, Surface*) { r.WritePixels(back, 0, 0, 1, 1, {0, 0, 0, 0}); },
         "clear draw pixels present"},
    };
    m_repeats.Present(m_back);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_repeats.SetTarget(m_back, nullptr);
        for (int i = 0; i < 3; ++i)
            Frame(0);
        ASSERT_EQ(Frame(0), "unchanged");
        m_repeats.Clear(m_state, m_back, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_repeats.Draw(m_state, Quad(0));
        c.work(m_repeats, m_back, m_other);
        m_repeats.Present(m_back);
        EXPECT_EQ(Joined(&m_log), c.log);
    }
}

TEST_F(FrameRepeatsTest, ARepeatedFrameAfterARenderTargetIsDrawnAgain)
{
    m_repeats.Present(m_back);
    m_log.clear();
    // Frames that draw into another target first are never kept: what that
    // target holds is not in the calls.
    for (int i = 0; i < 3; ++i) {
        m_repeats.SetTarget(m_other, nullptr);
        m_repeats.Draw(m_state, Quad(0));
        m_repeats.SetTarget(m_back, nullptr);
        EXPECT_EQ(Frame(0), "target draw target clear draw present");
    }
    EXPECT_FALSE(m_repeats.Holding());
}

TEST_F(FrameRepeatsTest, NewBuffersForgetThePictureShown)
{
    m_repeats.Present(m_back);
    Frame(0);
    Frame(0);
    EXPECT_EQ(Frame(0), "unchanged");
    m_repeats.PresentationChanged(D3DPRESENT_PARAMETERS{});
    m_repeats.SetTarget(m_back, nullptr);
    m_log.clear();
    // The first frame draws into buffers not yet presented, the second is
    // the first shown, the third its first repeat.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(0), "clear draw present") << i;
    EXPECT_EQ(Frame(0), "unchanged");
}

// An animation's frames are digested two running in eight only; once it
// stops, its picture is kept within those eight frames and two more.
TEST_F(FrameRepeatsTest, AnAnimationThatStopsIsKeptSoonAfter)
{
    m_repeats.Present(m_back);
    m_log.clear();
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Frame(float(i)), "clear draw present") << i;
    int drawn = 0;
    while (Frame(30) != "unchanged")
        ASSERT_LE(++drawn, 11);
    EXPECT_GE(drawn, 2);
    EXPECT_EQ(Frame(30), "unchanged");
    EXPECT_EQ(Frame(31), "clear draw present");
}
