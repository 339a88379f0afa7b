// The editor's open and save: the first byte picks the form (even: a saved
// scenario ".scn", odd: a scenario's "Scenario.csv"), the rest is the file.
// The scenario folder holds a small national map and city layout under the
// names the sample scenario uses, so reconciliation has maps to compare
// with. Whatever opens is saved again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CVectorMap.h"
#include "ErrorReporter.h"
#include "HtmlLog.h"
#include "InteractiveMapFeature.h"
#include "ScriptGame.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileNeighborhood.h"
#include "game/city/CityLayoutFile.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcBackend.h"

namespace {

namespace fs = std::filesystem;

template <class T>
void StoreFixture(T& object, const fs::path& path)
{
    ZQFileStream stream;
    if (!stream.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE))
        return;
    {
        ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
        object.Serialize(ar);
        ar.Finish();
    }
    stream.Close();
}

fs::path& FuzzBase()
{
    static fs::path base = fs::temp_directory_path() / ("plotforge-fuzz-" + std::to_string(::getpid()));
    return base;
}

void RemoveFuzzFolder()
{
    std::error_code ec;
    fs::remove_all(FuzzBase(), ec);
}

// "<tmp>/vltr/Scenarios/Fuzz/" with the fixture map and layout; removed at exit.
fs::path MakeFolder()
{
    const fs::path folder = FuzzBase() / "vltr" / "Scenarios" / "Fuzz";
    std::atexit(RemoveFuzzFolder);
    fs::create_directories(folder);
    CVectorMap map;
    CRegionData* region = map.AddRegion();
    region->m_name = "North";
    InteractiveMapFeature* city = map.AddCustomFeature("Vellamar", 40, 40);
    city->m_has3dMap = true;
    city->m_regionIndex = 0;
    city->m_region = region;
    map.AddCustomFeature("Mill", 120, 40);
    StoreFixture(map, folder / "Kestria.ntl");
    fs::copy_file(folder / "Kestria.ntl", folder / "Fixture.ntl", fs::copy_options::overwrite_existing);

    CCityLayout layout;
    auto hood = std::make_unique<CCityTileNeighborhood>();
    hood->m_Label = "Old Town";
    layout.m_kNeighborhoods.push_back(std::move(hood));
    auto bank = std::make_unique<CCityTileBldg>();
    bank->m_sLabel = "Bank";
    layout.m_kBuildings.push_back(std::move(bank));
    StoreFixture(layout, folder / "Vellamar.lay");
    fs::copy_file(folder / "Vellamar.lay", folder / "Fixture.lay", fs::copy_options::overwrite_existing);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static mfc::HeadlessBackend backend;
    static const fs::path folder = [] {
        GetHtmlLog().SetEnabled(false);
        mfc::SetBackend(&backend);
        return MakeFolder();
    }();
    if (size == 0)
        return 0;
    const bool tableForm = (data[0] & 1) != 0;
    const fs::path input = folder / (tableForm ? "Scenario.csv" : "in.scn");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    {
        ErrorReporter reporter("/dev/null");
        SetScriptErrorReporter(&reporter);
        {
            CPlotforgeDoc doc;
            doc.m_strGameDir = folder.parent_path().parent_path().string() + "/";
            GameData* before = &doc.Model();
            if (doc.OnOpenDocument(input.c_str())) {
                const std::string saved = (folder / "out.scn").string();
                doc.OnSaveDocument(saved.c_str());
            } else if (&doc.Model() != before || GameData::GetCurrent() != before) {
                // A failed open keeps the document's model, and it stays current.
                __builtin_trap();
            }
        }
        SetScriptErrorReporter(nullptr);
    }
    mfc::ClearLog();
    return 0;
}
