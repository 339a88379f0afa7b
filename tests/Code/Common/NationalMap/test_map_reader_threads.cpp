// The game reads its map on the loading thread while the main thread draws
// the toolkit: the reader holds the toolkit lock while the root folder is
// switched and the managers and drawables are used, so the main thread,
// under the same lock, never sees the map's root folder (run under
// ThreadSanitizer in make test).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "EngineFiles.h"
#include "GameNationalMap.h"
#include "ImageConverter.h"
#include "NiScreenSpaceCamera.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiLock.h"

namespace {

TEST(MapReaderThreads, TheLoadingThreadReadsTheMapWhileTheMainThreadDraws)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    NiPointer<ImageFileConverter> previous = ImageFileConverter::GetInstance();
    ImageFileConverter::SetInstance(new ImageConverter);
    SetGbuiRootFolder("Fonts", nullptr);
    const std::string mainRoot = GetGbuiRootFolder();
    gbuiLib* lib = gbuiLib::Get();
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    lib->SetScreenSpaceCamera(camera);

    const std::string sample = std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Kestria.ntl";
    constexpr int kReads = 3;
    std::atomic<bool> done{false};
    std::atomic<int> countries{0};
    std::thread loader([&] {
        for (int i = 0; i < kReads; ++i) {
            std::unique_ptr<model::INationalMap> read(model::ReadGameNationalMap(sample));
            const auto* map = dynamic_cast<const model::GameNationalMap*>(read.get());
            countries += map && map->GetCountryName() == "Kestria" ? 1 : 0;
        }
        done = true;
    });
    int frames = 0;
    int switchedSeen = 0;
    while (!done || frames < 5) {
        {
            gbuiLockGuard lock;
            switchedSeen += GetGbuiRootFolder() != mainRoot ? 1 : 0;
            // The main thread's own texture and font uses go through the same managers.
            NiPointer<NiTexture> texture = lib->GetTexture("DejaVuSans_Image_0.tga");
            if (texture)
                lib->GetTextureManager()->ReleaseTexture("DejaVuSans_Image_0.tga");
            lib->GetRootNode()->UpdateAtTime(0.0f, false);
            camera->GetScene()->UpdateAtTime(0.0f, false);
            ++frames;
        }
        // Between frames the lock is free a while, as when a frame is shown:
        // taken again at once, the lock might never reach the loader.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loader.join();
    EXPECT_EQ(countries.load(), kReads);
    EXPECT_EQ(switchedSeen, 0) << "the main thread saw the map's root folder";
    EXPECT_EQ(GetGbuiRootFolder(), mainRoot);
    camera = nullptr;
    gbuiLib::Destroy();
    SetGbuiRootFolder(".", nullptr);
    ImageFileConverter::SetInstance(previous);
}

}  // namespace
