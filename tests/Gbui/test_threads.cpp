// The loading thread builds text drawables with textures and fonts from the
// managers while the main thread updates and draws the toolkit, each under
// the toolkit lock (run under ThreadSanitizer in make test).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "GbuiTestSupport.h"
#include "ImageConverter.h"
#include "ZQBaseFont.h"
#include "gbuiString2D.h"
#include "gbuiString.h"

namespace {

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
    std::atomic<bool> done{false};
    std::vector<NiPointer<gbuiString2D>> built;
    std::thread loader([&] {
        for (int i = 0; i < kLayouts; ++i) {
            gbuiLockGuard lock;
            NiPointer<NiTexture> texture = lib->GetTexture("Images\\a.tga");
            EXPECT_TRUE(texture);
            ZQBaseFont* font = lib->GetFontManager()->GetFont("f.cel");
            if (!font) {
                ADD_FAILURE() << "no font";
                break;
            }
            NiPointer<gbuiString2D> text = new gbuiString2D(font, 0, float(i), 0, white, 0, 1, 1, 0, 0);
            gbuiString label("layout ");
            label += char('a' + i);
            text->SetText(label.GetText());
            layout->AddChildNode(text->GetNode());
            built.push_back(text);
            if (i % 2)
                lib->GetTextureManager()->ReleaseTexture("Images\\a.tga");
        }
        done = true;
    });
    int frames = 0;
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
    EXPECT_EQ(built.back()->m_elementsUsed, 8u);
    EXPECT_EQ(lib->GetTextureManager()->CacheUses().at("Images\\a.tga"), kLayouts / 2);
    EXPECT_EQ(lib->GetFontManager()->CacheUses().at("f.cel"), kLayouts + 1);
    built.clear();
    counter = nullptr;
}

}  // namespace
