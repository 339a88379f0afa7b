// The .ntl record of the national map: writing, and reading through a fresh
// map that replaces this one only when everything read is sound.
#include "CVectorMap.h"

#include <cmath>
#include <set>

#include "HtmlLog.h"
#include "MapLists.h"
#include "MapStrings.h"
#include "ZQStream.h"

namespace {

// Stores the national map in an archive and reads it back. Write and Read pass the same fields in
// the same order, which is the file format, so a change to one needs the same change in the other.
// Read fills a scratch map, lets CheckRead test ranges, references and ownership, and only then
// moves the lists into this map and restores the ids and region pointers. LoadFile wraps this for
// a file on disk and logs the reason kept in m_loadError.
constexpr uint32_t kLogRed = 0xFF0000;

// The limit itself is allowed; infinities and NaN are not.
bool SoundCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= CVectorMap::kMaxCoordinate; }
bool SoundPoint(const MapPoint& p) { return SoundCoordinate(p.x) && SoundCoordinate(p.y); }

// The objects an archive holds now, besides `except` (a map read as an
// object of a larger file is in the load map itself).
std::set<ZQSerializeBase*> LoadedObjects(const ZQArchive& ar, const ZQSerializeBase* except)
{
    std::set<ZQSerializeBase*> out;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj && obj != except)
            out.insert(obj);
    return out;
}

// The objects read since `before` was taken.
std::set<ZQSerializeBase*> CreatedSince(const ZQArchive& ar, const ZQSerializeBase* self,
                                        const std::set<ZQSerializeBase*>& before)
{
    // What the archive holds now less what it held before: with 10 objects loaded earlier and 14
    // now, the 4 new ones remain. A failed map read thus does not free other objects of a larger
    // file.
    std::set<ZQSerializeBase*> out;
    for (ZQSerializeBase* obj : LoadedObjects(ar, self))
        if (!before.count(obj))
            out.insert(obj);
    return out;
}

// Frees what a failed read created. Paths let go of their vertices and
// edges first: those are among the created objects too.
void DeleteCreated(const std::set<ZQSerializeBase*>& created)
{
    // All paths are emptied in a pass of their own, because the set is ordered by address and a
    // path may come before or after its vertices.
    for (ZQSerializeBase* obj : created)
        if (auto* path = dynamic_cast<CTransportPath*>(obj)) {
            path->m_vertices.clear();
            path->m_edges.clear();
        }
    for (ZQSerializeBase* obj : created)
        delete obj;
}

}  // namespace

bool CVectorMap::Serialize(ZQArchive& ar) { return ar.IsStoring() ? Write(ar) : Read(ar); }

bool CVectorMap::Write(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeMapString(ar, &m_backgroundFile);
    SerializeMapString(ar, &m_foregroundFile);
    SerializeRefList(ar, m_vertices, SerializeVertex2DPtr);
    SerializeRefList(ar, m_edges, SerializeEdge2DPtr);
    SerializeRefList(ar, m_bandEdges, SerializeEdge2DPtr);
    // Regions are held by value but the list is written through pointers; these stay good because
    // m_regions does not change during the call.
    std::vector<CRegionData*> regions;
    for (CRegionData& r : m_regions)
        regions.push_back(&r);
    SerializeRefList(ar, regions, SerializeRegionDataPtr);
    // A feature's region is the one the image shows at its point now.
    for (InteractiveMapFeature* f : m_features)
        if (f)
            f->m_regionIndex = RegionIndexAt(f->m_point.x, f->m_point.y);
    // The indexes set above come from the image as last drawn, and are -1 where the point lies on
    // a border, outside the regions or in a display-only one.
    SerializeRefList(ar, m_features, SerializeInteractiveMapFeaturePtr);
    SerializeRefList(ar, m_paths, [](ZQArchive& a, CTransportPath** p, std::string_view n) {
        return SerializePointer<CTransportPath>(a, p, n);
    });
    SerializeMapString(ar, &m_countryName);
    SerializeFloat(ar, &m_countryNameLocation.x, "m_countryNameLocation.x");
    SerializeFloat(ar, &m_countryNameLocation.y, "m_countryNameLocation.y");
    if (ZQInVersion(zqVersion, kVersionUniqueIDs)) {
        SerializeULong(ar, &m_maxIMFUniqueID, "m_maxIMFUniqueID");
        SerializeULong(ar, &m_maxRegionUniqueID, "m_maxRegionUniqueID");
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CVectorMap::Read(ZQArchive& ar)
{
    CVectorMap fresh{Scratch{}};
    std::vector<CRegionData*> regions;
    // Taken before the first field is read; later there would be no telling old objects from new
    // ones.
    const std::set<ZQSerializeBase*> before = LoadedObjects(ar, this);
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeMapString(ar, &fresh.m_backgroundFile);
    SerializeMapString(ar, &fresh.m_foregroundFile);
    SerializeRefList(ar, fresh.m_vertices, SerializeVertex2DPtr);
    SerializeRefList(ar, fresh.m_edges, SerializeEdge2DPtr);
    SerializeRefList(ar, fresh.m_bandEdges, SerializeEdge2DPtr);
    SerializeRefList(ar, regions, SerializeRegionDataPtr);
    SerializeRefList(ar, fresh.m_features, SerializeInteractiveMapFeaturePtr);
    SerializeRefList(ar, fresh.m_paths, [](ZQArchive& a, CTransportPath** p, std::string_view n) {
        return SerializePointer<CTransportPath>(a, p, n);
    });
    SerializeMapString(ar, &fresh.m_countryName);
    SerializeFloat(ar, &fresh.m_countryNameLocation.x, "m_countryNameLocation.x");
    SerializeFloat(ar, &fresh.m_countryNameLocation.y, "m_countryNameLocation.y");
    if (ZQInVersion(zqVersion, kVersionUniqueIDs)) {
        SerializeULong(ar, &fresh.m_maxIMFUniqueID, "m_maxIMFUniqueID");
        SerializeULong(ar, &fresh.m_maxRegionUniqueID, "m_maxRegionUniqueID");
    }
    ZQ_SERIALIZE_END(ar);

    const std::set<ZQSerializeBase*> created = CreatedSince(ar, this, before);
    // An archive error takes precedence, and CheckRead runs only on a complete read. An empty
    // string means success.
    m_loadError = ar.IsOk() ? fresh.CheckRead(created, regions) : ar.GetError();
    if (!m_loadError.empty()) {
        // Nothing read is kept: the lists only point into the created objects.
        fresh.m_vertices.clear();
        fresh.m_edges.clear();
        fresh.m_bandEdges.clear();
        fresh.m_features.clear();
        fresh.m_paths.clear();
        // The regions are among the created objects too, so the local list needs no freeing of its
        // own.
        DeleteCreated(created);
        DeleteContents();
        SetupDefaults();
        return false;
    }

    Clear();
    m_backgroundFile = std::move(fresh.m_backgroundFile);
    m_foregroundFile = std::move(fresh.m_foregroundFile);
    m_vertices = std::move(fresh.m_vertices);
    m_edges = std::move(fresh.m_edges);
    m_bandEdges = std::move(fresh.m_bandEdges);
    m_features = std::move(fresh.m_features);
    m_paths = std::move(fresh.m_paths);
    // The objects now belong to this map, so fresh must not go out of scope with any of them still
    // listed.
    fresh.m_vertices.clear();
    fresh.m_edges.clear();
    fresh.m_bandEdges.clear();
    fresh.m_features.clear();
    fresh.m_paths.clear();
    m_countryName = fresh.m_countryName;
    m_countryNameLocation = fresh.m_countryNameLocation;
    m_maxIMFUniqueID = fresh.m_maxIMFUniqueID;
    m_maxRegionUniqueID = fresh.m_maxRegionUniqueID;

    // Regions are held by value: each read object is copied in and freed.
    for (size_t i = 0; i < regions.size(); ++i) {
        // A texel is one byte and region i is drawn as i + 2: index 253 gets 255, and 254 would
        // wrap round to 0.
        if (i < kMaxRegions)
            m_regions.push_back(*regions[i]);
        else
            GetHtmlLog().Write(kLogRed, "National map: region \"%s\" dropped; a map shows at most %d regions",
                               regions[i]->m_name.c_str(), static_cast<int>(kMaxRegions));
        delete regions[i];
    }
    // Files before 2 carry no ids: regions and features are numbered in order.
    if (!ZQInVersion(zqVersion, kVersionUniqueIDs)) {
        // Three regions get 0, 1 and 2, and the counter becomes 3, the next free id.
        for (size_t i = 0; i < m_regions.size(); ++i)
            m_regions[i].m_uniqueID = static_cast<uint32_t>(i);
        m_maxRegionUniqueID = static_cast<uint32_t>(m_regions.size());
        for (size_t i = 0; i < m_features.size(); ++i)
            m_features[i]->m_uniqueID = static_cast<uint32_t>(i);
        m_maxIMFUniqueID = static_cast<uint32_t>(m_features.size());
    }
    // Done after the last push_back, which may move the regions in memory and leave pointers to
    // them stale. An index past the end, such as that of a dropped region, becomes null and -1.
    for (InteractiveMapFeature* f : m_features) {
        const int32_t index = f->m_regionIndex;
        if (index >= 0 && static_cast<size_t>(index) < m_regions.size()) {
            f->m_region = &m_regions[static_cast<size_t>(index)];
        } else {
            f->m_region = nullptr;
            f->m_regionIndex = -1;
        }
    }
    m_regionImageDirty = true;
    return true;
}

// Returns the first problem found, or an empty string if the map is sound. It runs on the scratch
// map, whose regions are still in the separate list. Ownership matters most here: an object listed
// twice could be freed twice, and one listed nowhere would leak.
std::string CVectorMap::CheckRead(const std::set<ZQSerializeBase*>& created,
                                  const std::vector<CRegionData*>& regions) const
{
    std::set<const ZQSerializeBase*> owned;
    std::set<const Vertex2D*> points;  // everything an edge may end at
    // True just the first time an object is seen, so one set covers vertices, edges, regions,
    // features and paths.
    auto own = [&](const ZQSerializeBase* obj) { return obj && owned.insert(obj).second; };
    for (const Vertex2D* v : m_vertices) {
        if (!own(v))
            return "a vertex listed twice or null";
        points.insert(v);
        if (!SoundPoint(v->m_point))
            return "a vertex coordinate out of range";
    }
    for (const Edge2D* e : m_edges)
        if (!own(e))
            return "a border edge listed twice or null";
    const std::set<const Edge2D*> borders(m_edges.begin(), m_edges.end());
    // Band edges refer to border edges already counted as owned, so repeats among them need a set
    // of their own.
    std::set<const Edge2D*> bands;
    for (const Edge2D* e : m_bandEdges)
        if (!e || !borders.count(e) || !bands.insert(e).second)
            return "a band edge that is not a border edge, or listed twice";
    for (const CRegionData* r : regions) {
        if (!own(r))
            return "a region listed twice or null";
        if (!SoundPoint(r->m_regionNameLocation))
            return "a region label coordinate out of range";
        for (const MapPoint& p : r->m_seeds)
            if (!SoundPoint(p))
                return "a region seed coordinate out of range";
    }
    const std::set<const InteractiveMapFeature*> features(m_features.begin(), m_features.end());
    for (const InteractiveMapFeature* f : m_features) {
        if (!own(f))
            return "a feature listed twice or null";
        points.insert(f);
        if (!SoundPoint(f->m_point))
            return "a feature coordinate out of range";
    }
    for (const CTransportPath* p : m_paths) {
        if (!own(p))
            return "a path listed twice or null";
        // A path may lack an end, but an end that is set must be in the feature list.
        if ((p->m_startIMF && !features.count(p->m_startIMF)) || (p->m_endIMF && !features.count(p->m_endIMF)))
            return "a path end that is not a map feature";
        for (const Vertex2D* v : p->m_vertices) {
            // Also catches a path vertex that is a map vertex or a feature.
            if (!own(v))
                return "a path vertex owned twice or null";
            points.insert(v);
            if (!SoundPoint(v->m_point))
                return "a path vertex coordinate out of range";
        }
        for (const Edge2D* e : p->m_edges)
            if (!own(e))
                return "a path edge owned twice or null";
    }
    // Used once all points are gathered, since an edge may end at a map vertex, a feature or a
    // path vertex. A missing end is accepted; DrawAllBorders and GetEdgeAt skip such edges.
    auto knownEnds = [&](const Edge2D* e) {
        return (!e->terminus0 || points.count(e->terminus0)) && (!e->terminus1 || points.count(e->terminus1));
    };
    for (const Edge2D* e : m_edges)
        if (!knownEnds(e))
            return "an edge ending at a vertex the map does not hold";
    for (const CTransportPath* p : m_paths)
        for (const Edge2D* e : p->m_edges)
            if (!knownEnds(e))
                return "a path edge ending at a vertex the map does not hold";
    if (!SoundPoint(m_countryNameLocation))
        return "the country name's place out of range";
    // Catches objects that were read but sit in none of the lists.
    for (const ZQSerializeBase* obj : created)
        if (!owned.count(obj))
            return "an object the map does not own";
    return {};
}

bool CVectorMap::LoadFile(const std::string& path)
{
    ZQFileStream stream;
    // A file that cannot be opened gives false without a log line and leaves the map as it was.
    if (!stream.Open(path, ZQSTREAM_BINARY, ZQSTREAM_READ))
        return false;
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    const bool ok = Serialize(ar);
    ar.Finish();
    stream.Close();
    if (!ok)
        GetHtmlLog().Write(kLogRed, "National map \"%s\" not read: %s", path.c_str(), m_loadError.c_str());
    return ok;
}

// Asked separately, because CheckRead accepts a map without regions. An empty string means there
// is no problem.
std::string CVectorMap::EmptyMapProblem() const
{
    return m_regions.empty() ? "it holds no region, so it is no national map" : std::string();
}
