/*
 * Turns city layouts from text into the game's binary form and back, and checks that their tiles
 * can stand. Building parses the text, writes its records to memory and loads them into a real
 * grid, so the grid itself decides what fits. Each record is then compared with the placed tiles,
 * and the grid is saved only if nothing was dropped and no building lacks its tile. Checking runs
 * the same comparison on a finished file, while dumping needs no grid. Messages go to the error
 * stream, and the functions answer 0 or 1.
 */
#include "platform/TerminalText.h"
#include "CityLayoutCommands.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "AtomicFileWriter.h"
#include "CCityTileBldg.h"
#include "CCityTileGrid.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CTileLibrary.h"
#include "CCityTileObjectData.h"
#include "CTileObjectSwitch.h"
#include "CityLayoutFile.h"
#include "CityTileSerial.h"
#include "CityToolText.h"
#include "EngineFiles.h"
#include "ZQArchive.h"
#include "platform/ProgramOptions.h"
#include "platform/crt/RegularFile.h"

namespace {

// A grid reading tiles from one folder only. Tiles and models open as data
// paths: the folder's parent is the data root for the tool's run.
struct LayoutGridHost {
    // Declared first so that it is destroyed last: the grid goes before the library it points to,
    // and both go before the data root is given up.
    std::optional<ScopedEngineDataRoot> root;
    CTileLibrary library;
    CCityTileGrid grid;

    bool Open(const std::string& folder)
    {
        std::error_code ec;
        std::filesystem::path path = std::filesystem::absolute(folder, ec).lexically_normal();
        // A folder given as \"tiles/\" normalizes to a path with an empty last part; stepping to
        // the parent drops the slash, so the name and its parent below come out right.
        if (!path.has_filename())
            path = path.parent_path();
        // Set before the search folder is added, because the library gets only the folder's last
        // name and that is relative to this root.
        root.emplace(path.parent_path());
        if (ec || !library.AddSearchFolder(path.filename().string())) {
            platform::PrintTerminal(stderr, "citytool: %s is not a readable folder\n", folder.c_str());
            return false;
        }
        grid.SetTileLibrary(&library);
        return true;
    }
};

// Why a saved tile did not stand; `seen` holds the ids of earlier records.
std::string LayoutDropReason(LayoutGridHost& host, const CCityTileSavedData& saved, std::set<uint32_t>& seen)
{
    // Recorded before the other tests, so an id counts as used for later records even when this
    // one fails for another reason.
    const bool repeated = !seen.insert(saved.m_uiID).second;
    if (saved.n < 0 || saved.n >= kTileVariants)
        return "no such variant";
    if (!host.library.GetTile(saved.m_sTileName, saved.n))
        return "the tile or its models do not load";
    // The causes are tried from the most direct to the least, and the last answer is what remains
    // once these tests pass. A repeated id is named only if the tile itself loads.
    if (repeated)
        return "its id is taken by an earlier tile";
    if (saved.m_uiRow >= host.grid.GetRows() || saved.m_uiCol >= host.grid.GetCols())
        return "outside the grid";
    return "it cannot stand there (cells taken, or no free overlay slot)";
}

// Prints every record of the layout that did not become a placed tile;
// answers how many.
size_t ReportDroppedTiles(LayoutGridHost& host, const CCityLayout& layout, std::ostream& out)
{
    // Compares what was asked with what stands, as the grid is not asked for a list of refusals.
    // The layout must be the one the grid was loaded from, or placed tiles would count as dropped.
    size_t dropped = 0;
    std::set<uint32_t> seen;
    std::set<uint32_t> counted;
    for (const auto& saved : layout.m_kInstances) {
        const CCityTileInstance* placed = host.grid.FindInstance(saved->m_uiID);
        // The id alone is not enough: with two records of one id, both find the same instance, and
        // the other fields tell which one it came from.
        const bool same = placed && placed->m_sTileName == saved->m_sTileName && placed->m_uiRow == saved->m_uiRow &&
                          placed->m_uiCol == saved->m_uiCol && placed->n == saved->n;
        // Fully equal records pass the comparison too, so an id is accepted once. Of two equal
        // tiles with id 7 the first is counted as placed and the second is reported as having a
        // taken id.
        if (same && counted.insert(saved->m_uiID).second) {
            seen.insert(saved->m_uiID);
            continue;
        }
        ++dropped;
        out << "dropped tile " << saved->m_uiID << " \"" << saved->m_sTileName << "\" variant " << saved->n
            << " at " << saved->m_uiRow << " " << saved->m_uiCol << ": " << LayoutDropReason(host, *saved, seen)
            << "\n";
    }
    return dropped;
}

bool ReadLayoutText(const std::string& path, std::string& text)
{
    // Far above the text of the largest layout the reader takes.
    constexpr uint64_t kMaxLayoutTextBytes = uint64_t{64} << 20;
    std::string why;
    if (!platform::ReadWholeFile(path, &text, kMaxLayoutTextBytes, &why)) {
        platform::PrintTerminal(stderr, "citytool: cannot read %s\n", why.c_str());
        return false;
    }
    return true;
}

// A file that did not open is named as missing, no regular file, or
// closed to the user, as it is.
std::string LayoutReadWhy(CityLayoutRead read, const std::string& path)
{
    if (read != CityLayoutRead::NotOpened)
        return "is not a city layout, or a damaged one";
    std::string why;
    // Opens the path again just to learn the reason, and closes it at once. If it opens this time
    // there is no reason to give, and the general answer is used.
    const int fd = OpenRegularFile(path.c_str(), &why);
    if (fd >= 0)
        ::close(fd);
    return why.empty() ? "cannot be read" : why;
}

}  // namespace

int CityLayoutBuild(const std::string& textPath, const std::string& tileFolder, const std::string& outPath)
{
    std::string text;
    if (!ReadLayoutText(textPath, text))
        return 1;
    CCityLayout layout;
    std::string error;
    if (!ParseCityLayoutText(text, layout, error)) {
        platform::PrintTerminal(stderr, "citytool: %s: %s\n", textPath.c_str(), error.c_str());
        return 1;
    }
    // The records as the game reads them: the grid places them as it would.
    CityByteSink records;
    if (!WriteCityLayout(records, layout)) {
        platform::PrintTerminal(stderr, "citytool: %s: the layout cannot be written\n", textPath.c_str());
        return 1;
    }
    LayoutGridHost host;
    if (!host.Open(tileFolder))
        return 1;
    CityBytesStream bytes(records.m_kBytes.data(), records.m_kBytes.size());
    CityLayoutRead why = CityLayoutRead::Ok;
    if (!host.grid.LoadStream(bytes, false, &why)) {
        platform::PrintTerminal(stderr, "citytool: %s: the layout does not read back (%s)\n", textPath.c_str(),
                     LayoutReadWhy(why, textPath).c_str());
        return 1;
    }
    // Problems are collected instead of stopping at the first, so one run names the dropped tiles
    // and the unbound buildings together.
    std::ostringstream problems;
    const size_t dropped = ReportDroppedTiles(host, layout, problems);
    size_t stale = 0;
    // A building whose instance pointer is still null after loading found no placed tile with its
    // id.
    for (const auto& building : host.grid.GetBuildings())
        if (!building->m_pkInstance) {
            ++stale;
            problems << "building \"" << building->m_sBldg << "\" (\"" << building->m_sLabel << "\") on tile "
                     << building->m_uiTileID << ": no placed tile has it\n";
        }
    // Nothing has been written up to here, so a refused layout leaves an existing output file as
    // it was.
    if (dropped + stale != 0) {
        platform::PrintTerminal(stderr, "citytool: %s:\n%s", textPath.c_str(), problems.str().c_str());
        return 1;
    }
    CityByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        const bool ok = host.grid.Serialize(ar);
        // Finished before the sink is asked for errors, so a failure while finishing counts too.
        // The block ends the archive before the sink's bytes are used.
        ar.Finish();
        if (!ok || sink.HasWriteError()) {
            platform::PrintTerminal(stderr, "citytool: %s: the grid cannot be written\n", textPath.c_str());
            return 1;
        }
    }
    std::string writeWhy;
    if (!AtomicFileWriter::WriteFile(outPath, sink.m_kBytes, &writeWhy)) {
        platform::PrintTerminal(stderr, "citytool: cannot write %s: %s\n", outPath.c_str(), writeWhy.c_str());
        return 1;
    }
    return 0;
}

int CityLayoutDump(const std::string& path)
{
    CCityLayout layout;
    const CityLayoutRead read = ReadCityLayoutFile(path, layout);
    if (read != CityLayoutRead::Ok) {
        platform::PrintTerminal(stderr, "citytool: %s: %s\n", path.c_str(), LayoutReadWhy(read, path).c_str());
        return 1;
    }
    std::cout << FormatCityLayoutText(layout);
    return std::cout.good() ? 0 : 1;
}

int CityLayoutCheck(const std::string& path, const std::string& tileFolder)
{
    CCityLayout layout;
    // The file is read twice: here as plain records and below into the grid. The records are
    // needed because a dropped tile cannot be seen in the grid.
    const CityLayoutRead read = ReadCityLayoutFile(path, layout);
    if (read != CityLayoutRead::Ok) {
        platform::PrintTerminal(stderr, "citytool: %s: %s\n", path.c_str(), LayoutReadWhy(read, path).c_str());
        return 1;
    }
    LayoutGridHost host;
    if (!host.Open(tileFolder))
        return 1;
    if (!host.grid.LoadFile(path, false)) {
        platform::PrintTerminal(stderr, "citytool: %s: does not load\n", path.c_str());
        return 1;
    }
    CCityTileGrid& grid = host.grid;
    std::ostringstream out;
    out << "size " << grid.GetRows() << " x " << grid.GetCols() << " (" << grid.GetRows() * grid.GetCols()
        << " cells)\n";
    out << "placed " << grid.GetInstances().size() << " tiles\n";
    const size_t dropped = ReportDroppedTiles(host, layout, out);
    size_t labelled = 0;
    for (const auto& building : grid.GetBuildings()) {
        if (building->m_sLabel.empty())
            continue;
        ++labelled;
        out << "building \"" << building->m_sLabel << "\" \"" << building->m_sBldg << "\" on tile "
            << building->m_uiTileID;
        // Reported but not counted as a failure, unlike in CityLayoutBuild; the exit code follows
        // dropped tiles and the output alone.
        if (!building->m_pkInstance) {
            out << ": no placed tile has it\n";
            continue;
        }
        // What scenes find by name: the tile's named switches.
        std::multiset<std::string> markers;
        // The multiset sorts the names, so the report does not depend on the order of the
        // switches, and it keeps repeated names visible.
        for (const auto& [key, item] : building->m_pkInstance->GetSwitches())
            if (item->GetObject() && !item->GetObject()->m_sBaseName.empty())
                markers.insert(item->GetObject()->m_sBaseName);
        out << ":";
        for (const std::string& marker : markers)
            out << " " << marker;
        out << "\n";
    }
    out << "labelled buildings " << labelled << "\n";
    const auto& hoods = grid.GetNeighborhoods();
    for (size_t i = 0; i < hoods.size(); ++i) {
        size_t tiles = 0;
        // Tiles refer to a neighborhood by its index in this list, so the tiles are gone through
        // once for each entry; a tile with -1 counts for none.
        for (const auto& [id, instance] : grid.GetInstances())
            tiles += instance->m_nNeighborhood == static_cast<int32_t>(i) ? 1 : 0;
        out << "neighborhood " << i << " \"" << hoods[i]->m_Label << "\": " << tiles << " tiles\n";
    }
    out << "neighborhoods " << hoods.size() << "\n";
    std::cout << out.str();
    return dropped == 0 && std::cout.good() ? 0 : 1;
}
