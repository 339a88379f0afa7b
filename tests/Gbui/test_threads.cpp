// The loading thread builds text drawables with textures and fonts from the
// managers while the main thread updates and draws the toolkit, each under
// the toolkit lock (run under ThreadSanitizer in make test).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "gbuiBasicControl.h"
#include "ImageConverter.h"
#include "ZQBaseFont.h"
#include "gbuiString2D.h"
#include "gbuiString.h"

namespace {

// Both tests let a loader thread build objects while the main thread keeps the toolkit busy, and
// check the counts only after the join. The fixture swaps in its own image converter, and on the
// way out destroys the toolkit before it restores the earlier converter.
class Threads : public gbuitest::ToolkitTest {
protected:
    Threads()
    {
        m_previous = ImageFileConverter::GetInstance();
        ImageFileConverter::SetInstance(new ImageConverter);
    }
    ~Threads() override
    {
        gbuiLib::Destroy();
        ImageFileConverter::SetInstance(m_previous);
    }
    // Holds a reference to the earlier converter, so it stays alive while another is installed.
    NiPointer<ImageFileConverter> m_previous;
};

TEST_F(Threads, LoadingThreadBuildsWhileTheMainThreadDraws)
{
    AddFile("Images/a.tga", gbuitest::TgaBytes(8, 8, 200, 100, 50));
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    gbuiLib* lib = gbuiLib::Get();
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    lib->SetScreenSpaceCamera(camera);
    NiPointer<NiNode> layout = new NiNode(0);
    const NiColorA white(1, 1, 1, 1);

    ZQBaseFont* mainFont = lib->GetFontManager()->GetFont("f.cel");
    ASSERT_NE(mainFont, nullptr);
    NiPointer<gbuiString2D> counter = new gbuiString2D(mainFont, 10, 10, 0, white, gbuiDrawable::kShadow, 1, 1, 0, 0);
    lib->GetRootNode()->AddChildNode(counter->GetNode());

    constexpr int kLayouts = 20;
    // Atomic because the main loop reads it in its condition, where it does not hold the toolkit
    // lock.
    std::atomic<bool> done{false};
    std::vector<NiPointer<gbuiString2D>> built;
    std::thread loader([&] {
        for (int i = 0; i < kLayouts; ++i) {
            // Taken anew for each layout and released at the end of the pass, which gives the main
            // thread a chance to draw between two layouts.
            gbuiLockGuard lock;
            NiPointer<NiTexture> texture = lib->GetTexture("Images\\a.tga");
            EXPECT_TRUE(texture);
            ZQBaseFont* font = lib->GetFontManager()->GetFont("f.cel");
            // Reports and breaks instead of using ASSERT, which would return from the lambda. Then
            // done would stay false and the main loop would never end.
            if (!font) {
                ADD_FAILURE() << "no font";
                break;
            }
            NiPointer<gbuiString2D> text = new gbuiString2D(font, 0, float(i), 0, white, 0, 1, 1, 0, 0);
            gbuiString label("layout ");
            label += char('a' + i);
            text->SetText(label.GetText());
            // layout is not yet under the root node, so the main thread's updates do not reach it
            // while it is being filled.
            layout->AddChildNode(text->GetNode());
            built.push_back(text);
            // Odd passes give their use back: 20 loads less 10 releases leave the 10 uses expected
            // below.
            if (i % 2)
                lib->GetTextureManager()->ReleaseTexture("Images\\a.tga");
        }
        done = true;
    });
    int frames = 0;
    // Runs at least five frames even if the loader finishes before the first one.
    while (!done || frames < 5) {
        gbuiLockGuard lock;
        counter->SetText(std::to_string(frames).c_str());
        lib->GetRootNode()->UpdateAtTime(0.0f, false);
        camera->GetScene()->UpdateAtTime(0.0f, false);
        ++frames;
    }
    loader.join();
    {
        // The layout is handed to the main thread and shown.
        gbuiLockGuard lock;
        lib->GetRootNode()->AddChildNode(layout);
        lib->GetRootNode()->UpdateAtTime(0.0f, false);
    }
    ASSERT_EQ(built.size(), size_t(kLayouts));
    // "layout " has seven characters and the letter makes eight, one element each; these texts
    // have no shadow flag.
    EXPECT_EQ(built.back()->m_elementsUsed, 8u);
    EXPECT_EQ(lib->GetTextureManager()->CacheUses().at("Images\\a.tga"), kLayouts / 2);
    // Twenty uses from the loader and one from mainFont.
    EXPECT_EQ(lib->GetFontManager()->CacheUses().at("f.cel"), kLayouts + 1);
    built.clear();
    counter = nullptr;
}

// The loading thread builds control trees while the main thread routes
// input over the shown controls; each holds the toolkit lock.
TEST_F(Threads, LoadingThreadBuildsControlsWhileInputIsRouted)
{
    gbuiLib* lib = gbuiLib::Get();
    // Called before the loader starts, so the first use of the metrics is on the main thread
    // alone.
    gbuiScreenMetrics::Get();
    gbuitest::OwnedStyle style;
    style.AddRectangle();
    std::unique_ptr<gbuiBasicControl> shown;
    {
        gbuiLockGuard lock;
        shown = std::make_unique<gbuiBasicControl>(1, &style.style, 0, 0, 100, 100, "shown", nullptr);
        shown->EnableEvent(3);
        shown->Show(true);
    }
    constexpr int kTrees = 10;
    std::atomic<bool> done{false};
    std::vector<std::unique_ptr<gbuiBasicControl>> built;
    std::thread loader([&] {
        for (int i = 0; i < kTrees; ++i) {
            gbuiLockGuard lock;
            auto panel = std::make_unique<gbuiBasicControl>(100 + i, &style.style, 200, 10.0f * i, 80, 40, "panel",
                                                            nullptr);
            for (int k = 0; k < 3; ++k) {
                auto* child = new gbuiBasicControl(1000 + k, &style.style, 5, 5, 10, 10, nullptr, nullptr);
                panel->AddChild(child);
            }
            built.push_back(std::move(panel));
        }
        done = true;
    });
    int frames = 0;
    while (!done || frames < 5) {
        lib->BeginFrame();
        // The x runs from 10 to 29 and stays inside the shown control, which spans 0 to 100; the
        // panels start at x 200.
        lib->OnMouseMove(0, 10 + frames % 20, 10);
        lib->OnLButtonDown(1, 10, 10);
        lib->OnLButtonUp(0, 10, 10);
        lib->UpdateHeldButtons();
        ++frames;
    }
    loader.join();
    gbuiLockGuard lock;
    // Every pass clicks the shown control once, yet one event remains, so BeginFrame has to drop
    // those of the frame before.
    EXPECT_EQ(lib->m_eventQueue.GetCount(), 1);
    // Deleting a child must also unlink it from its panel, because the loop asks for the first
    // child until none is left.
    for (auto& panel : built) {
        panel->Show(true);
        // The children belong to whoever built them.
        while (gbuiBasicControl* child = panel->m_children.First())
            delete child;
    }
    // Ten panels and the shown control; children do not count as roots.
    EXPECT_EQ(lib->m_rootControls.GetCount(), uint32_t(kTrees + 1));
    // Done by hand so that the controls go while the lock is held. The lock is the last local
    // declared and would otherwise be released before them.
    built.clear();
    shown.reset();
}

}  // namespace
