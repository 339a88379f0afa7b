// Sweeps over both class registries: every registered class, default-built
// and saved alone, reads back and saves again byte for byte, and its bytes
// cut at any offset fail the read cleanly (no crash, no leak, sticky error).
// A class joins the day it registers; per-class tests keep what is its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../game/model/ByteImage.h"
#include "NiAnimationModule.h"
#include "NiCollisionModule.h"
#include "NiModules.h"
#include "NiPointer.h"
#include "NiRefObject.h"
#include "NiStream.h"
#include "ZQArchive.h"
#include "ZQSerialize.h"

namespace {

// Records longer than this are cut at sampled offsets, not at every one, to
// keep the sweep to seconds: every offset of the first and last kSampleEdge
// bytes, and every kSampleStep-th offset between.
constexpr size_t kEveryOffsetUpTo = 4096;
constexpr size_t kSampleEdge = 512;
constexpr size_t kSampleStep = 7;

std::vector<size_t> CutOffsets(size_t size)
{
    std::vector<size_t> out;
    for (size_t n = 0; n < size; ++n) {
        if (size <= kEveryOffsetUpTo || n < kSampleEdge || n + kSampleEdge >= size || n % kSampleStep == 0)
            out.push_back(n);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The game's registry (ZQClassRegistry)

// Classes whose default object cannot be saved alone, with the reason. Each
// must still be registered, so the list cannot go stale unnoticed.
const std::map<std::string, std::string> kNotAlone = {
    // The abstract root: it writes nothing of its own and no file holds one.
    {"ZQSerializeBase", "the root of every saved class writes no record of its own"},
    // Its default owns phases saved as records of their own; only the save
    // file's reader (GameDataSave.cpp) knows which records a game owns, and
    // the save-file tests cut whole files.
    {"GameData", "read only through the save file, which sorts out the records a game owns"},
    // A layout file holds the grid's form with no record around it, and its
    // base is a name only, so no record can hold it as a saved object; the
    // grid tests cut whole layouts.
    {"CCityTileGrid", "read only as a layout file, without an object record"},
};

// Classes whose object owns the records it reads (a tile definition its
// variants, a tile set its items): once read whole, freeing the object
// frees them. A failed read leaves them to the archive's load map.
const std::set<std::string> kOwnsItsRecords = {"CCityTileExt", "CTileSet"};

// Reads a byte vector in place, as a whole file read into memory is read.
class BytesStream : public ZQFileStream {
public:
    BytesStream(const uint8_t* data, size_t size)
    {
        m_pMemData = data;
        m_memSize = size;
        m_memPos = 0;
    }
    bool IsEof() override { return m_memPos >= m_memSize; }
    bool Close() override { return true; }
    bool IsOpen() override { return true; }
    bool Write(const void*, int32_t) override { return false; }
    int64_t Remaining() override { return static_cast<int64_t>(m_memSize - m_memPos); }
    bool Read(void* buffer, int32_t* length) override
    {
        const size_t want = *length > 0 ? static_cast<size_t>(*length) : 0;
        const size_t n = std::min(want, m_memSize - m_memPos);
        if (n > 0)
            std::memcpy(buffer, m_pMemData + m_memPos, n);
        m_memPos += n;
        *length = static_cast<int32_t>(n);
        return true;
    }
};

std::vector<uint8_t> StoreAlone(ZQSerializeBase* obj)
{
    return bytes::Store([&](ZQArchive& ar) { SerializePointer(ar, &obj, "object"); });
}

// Reads one record from the first `size` bytes. Answers the object read
// (or null), whether the archive stayed sound with every byte read, and
// frees every other object the read made.
struct ReadResult {
    std::unique_ptr<ZQSerializeBase> object;
    bool ok = false;
    std::string error;
    bool sticky = true;
};

ReadResult ReadAlone(const uint8_t* data, size_t size)
{
    ReadResult out;
    BytesStream stream(data, size);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    ZQSerializeBase* read = nullptr;
    SerializePointer(ar, &read, "object");
    out.ok = ar.IsOk() && ar.BytesLeft() == 0;
    const bool sound = ar.IsOk();
    out.error = ar.GetError();
    if (!ar.IsOk()) {
        // Once failed, every read fails and leaves its destination alone.
        int32_t probe = 12345;
        out.sticky = !SerializeInt(ar, &probe, "probe") && probe == 12345 && ar.GetError() == out.error;
    }
    std::set<ZQSerializeBase*> created;
    for (const auto& [id, obj] : ar.TakeLoadMap())
        if (obj)
            created.insert(obj);
    ar.Finish();
    if (read && created.count(read)) {
        created.erase(read);
        out.object.reset(read);
        if (sound && kOwnsItsRecords.count(read->GetClassName()))
            created.clear();
    }
    for (ZQSerializeBase* obj : created)
        delete obj;
    return out;
}

TEST(RegistrySweep, EveryGameClassSavedAloneRoundTripsAndFailsCleanlyWhenCut)
{
    size_t swept = 0;
    for (const auto& [name, entry] : ZQClassRegistry::Get().Entries()) {
        SCOPED_TRACE(name);
        if (kNotAlone.count(name))
            continue;
        std::unique_ptr<ZQSerializeBase> original(ZQClassRegistry::Get().CreateObject(name));
        ASSERT_NE(original, nullptr);
        const std::vector<uint8_t> saved = StoreAlone(original.get());
        ASSERT_FALSE(saved.empty());

        ReadResult whole = ReadAlone(saved.data(), saved.size());
        ASSERT_TRUE(whole.ok) << whole.error;
        ASSERT_NE(whole.object, nullptr);
        EXPECT_EQ(whole.object->GetClassName(), name);
        EXPECT_EQ(StoreAlone(whole.object.get()), saved) << "saved again, the record differs";

        for (size_t n : CutOffsets(saved.size())) {
            ReadResult cut = ReadAlone(saved.data(), n);
            ASSERT_FALSE(cut.ok) << "cut at " << n << " of " << saved.size() << " reads as whole";
            ASSERT_FALSE(cut.error.empty()) << "cut at " << n << " of " << saved.size() << " fails without a reason";
            ASSERT_TRUE(cut.sticky) << "cut at " << n << ": the error is not sticky";
        }
        ++swept;
    }
    for (const auto& [name, why] : kNotAlone)
        EXPECT_NE(ZQClassRegistry::Get().Find(name), nullptr) << name << " is listed but not registered";
    EXPECT_EQ(swept + kNotAlone.size(), ZQClassRegistry::Get().Entries().size());
}

// ---------------------------------------------------------------------------
// The engine's scene-file registry (create functions by class name)

// Names registered with a create function whose default object cannot be
// saved alone in a scene file, with the reason.
const std::map<std::string, std::string> kSceneNotAlone = {
    // A geometry without model data is refused on loading (its first update
    // would read the data's bound); the geometry tests save them with data.
    {"NiTriShape", "a geometry file must link its model data"},
    {"NiTriStrips", "a geometry file must link its model data"},
    {"NiScreenGeometry", "a geometry file must link its model data"},
    // Skins are refused without bones, and instances without skin data, a
    // root and their bones; the skinning tests save them in whole scenes.
    {"NiSkinData", "a skin file must give at least one bone"},
    {"NiSkinInstance", "a skin instance must link its skin data, root and bones"},
    {"NiAutoNormalParticles", "a geometry file must link its model data"},
    {"NiLines", "a geometry file must link its model data"},
    {"NiParticleMeshes", "a geometry file must link its model data"},
    {"NiParticles", "a geometry file must link its model data"},
    {"NiRotatingParticles", "a geometry file must link its model data"},
    // Its scene link must name the object that holds it; the collision tests
    // save it on its scene object.
    {"NiCollisionData", "a collision object must be held by the object it names"},
};

// The engine's modules for the test's scope: their create functions are
// registered.
class ScopedMainModule {
public:
    ScopedMainModule()
    {
        NiMainModuleStartup();
        NiAnimationModuleStartup();
        NiCollisionModuleStartup();
    }
    ~ScopedMainModule()
    {
        NiCollisionModuleShutdown();
        NiAnimationModuleShutdown();
        NiMainModuleShutdown();
    }
    ScopedMainModule(const ScopedMainModule&) = delete;
    ScopedMainModule& operator=(const ScopedMainModule&) = delete;
};

std::vector<uint8_t> SaveSceneBytes(NiStream& stream)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(data, size));
    std::vector<uint8_t> out(data, data + size);
    delete[] data;
    return out;
}

TEST(RegistrySweep, EverySceneClassSavedAloneRoundTripsAndFailsCleanlyWhenCut)
{
    ScopedMainModule module;
    std::vector<const char*> names;
    uint32_t count = 0;
    const NiMainModuleName* mainNames = GetMainModuleNames(count);
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(mainNames[i].m_pcName);
    const NiAnimationModuleName* animationNames = GetAnimationModuleNames(count);
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(animationNames[i].m_pcName);
    names.push_back("NiCollisionData");
    size_t swept = 0;
    for (const char* className : names) {
        const std::string name = className;
        SCOPED_TRACE(name);
        if (!NiStream::HasCreateFunction(className) || kSceneNotAlone.count(name))
            continue;
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiPointer<NiObject> original = NiStream::CreateObjectByClassName(className);
            ASSERT_NE(original, nullptr);
            NiStream writer;
            writer.AddTopObject(original);
            const std::vector<uint8_t> saved = SaveSceneBytes(writer);
            ASSERT_FALSE(saved.empty());

            NiStream reader;
            ASSERT_TRUE(reader.LoadFromBuffer(saved.data(), static_cast<uint32_t>(saved.size())))
                << reader.GetErrorText();
            ASSERT_EQ(reader.GetTopObjectCount(), 1u);
            EXPECT_TRUE(reader.GetTopObjectAt(0)->IsEquivalent(original));
            EXPECT_EQ(SaveSceneBytes(reader), saved) << "saved again, the file differs";
            reader.RemoveAllTopObjects();

            NiStream cutReader;
            for (size_t n : CutOffsets(saved.size())) {
                ASSERT_FALSE(cutReader.LoadFromBuffer(saved.data(), static_cast<uint32_t>(n)))
                    << "cut at " << n << " of " << saved.size() << " loads";
                ASSERT_NE(cutReader.GetErrorCode(), NI_STREAM_OK) << "cut at " << n;
                ASSERT_FALSE(cutReader.GetErrorText().empty()) << "cut at " << n;
                ASSERT_EQ(cutReader.GetTopObjectCount(), 0u) << "cut at " << n;
            }
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << "objects outlive the reads";
        ++swept;
    }
    for (const auto& [name, why] : kSceneNotAlone)
        EXPECT_TRUE(NiStream::HasCreateFunction(name.c_str())) << name << " is listed but not registered";
    EXPECT_GT(swept, 0u);
}

}  // namespace
