// The key data classes in scene files: round trips, older forms, damaged
// tracks, range copies and the module's table of names.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AnimKeyMath.h"
#include "AnimTestSupport.h"
#include "KeyBuilders.h"
#include "NiKeyData.h"

namespace {

// Covers the key data classes from their registration by name, through loading and saving, to key
// replacement and range copies. Scene text or a fixture is built into bytes, loaded, and fetched
// through TopAs, which gives null when the top object is not of the asked kind. Saved bytes are
// then compared or loaded again to test equivalence. Streams and creation by name need the
// animation module running, so those tests hold a ScopedAnimationModule.
template <class T>
T* TopAs(NiStream& stream, uint32_t index)
{
    NiObject* object = stream.GetTopObjectAt(index);
    return static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object));
}

}  // namespace

TEST(NiAnimationModule, NamesAndTheirClasses)
{
    ScopedAnimationModule module;
    uint32_t count = 0;
    const NiAnimationModuleName* names = GetAnimationModuleNames(count);
    // Several names may lead to one class: 61 names here stand for 58 distinct class names.
    ASSERT_EQ(count, 61u);
    std::set<std::string> classes;
    std::string missing;
    for (uint32_t i = 0; i < count; ++i) {
        // Inserted before the check for a create function, so names without one count towards the
        // 58 as well.
        classes.insert(names[i].m_pcClassName);
        if (!names[i].m_pfnCreate) {
            EXPECT_FALSE(NiStream::HasCreateFunction(names[i].m_pcName)) << names[i].m_pcName;
            missing += std::string(" ") + names[i].m_pcName;
            continue;
        }
        NiPointer<NiObject> object = NiStream::CreateObjectByClassName(names[i].m_pcName);
        ASSERT_NE(object, nullptr) << names[i].m_pcName;
        // Compared with the class name and not with the name used for creation, since the two can
        // differ.
        EXPECT_STREQ(object->GetTypeRecord()->GetName(), names[i].m_pcClassName);
    }
    EXPECT_EQ(classes.size(), 58u);
    // The classes still to come, listed so the gap stays visible.
    RecordProperty("unregistered", missing);
    std::printf("animation names without a class yet:%s\n", missing.c_str());
    NiAnimationModuleShutdown();
    EXPECT_FALSE(NiStream::HasCreateFunction("NiRotData"));
    // Started again after the explicit shutdown, which also leaves the module running for the
    // scoped object's destructor.
    NiAnimationModuleStartup();
    EXPECT_TRUE(NiStream::HasCreateFunction("NiVisData"));
}

TEST(NiKeyData, EveryClassRoundTripsByteForByte)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("keydata_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // The indexes used below follow the order of the fixture's top line: 0 is float data, 4 bool
    // data and 5 transform data.
    ASSERT_EQ(stream.GetTopObjectCount(), 8u);
    EXPECT_EQ(SaveToBytes(stream), bytes);

    NiFloatData* f = TopAs<NiFloatData>(stream, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNumKeys(), 3u);
    EXPECT_EQ(f->GetKeyType(), static_cast<uint32_t>(BEZKEY));
    // The search position that the lookup takes by reference; starting at 0 is valid for any track
    // with keys.
    uint32_t idx = 0;
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(1.5f, f->GetKeys(), BEZKEY, 3, idx, f->GetKeySize()),
                    HermiteValue(0.5f, 1, 0, 4, 0));
    NiTransformData* t = TopAs<NiTransformData>(stream, 5);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->m_kRot.m_eType, static_cast<uint32_t>(EULERKEY));
    // An Euler rotation track stores a single key object that holds three separate axis tracks,
    // each with its own key count.
    const auto* euler = static_cast<EulerRotKey*>(t->m_kRot.m_pkKeys);
    EXPECT_EQ(euler->m_uiNumKeys[0], 2u);
    EXPECT_EQ(euler->m_uiNumKeys[2], 1u);
    NiBoolData* b = TopAs<NiBoolData>(stream, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(BoolKeysClampedValue(1.5f, b->GetKeys(), STEPKEY, 2, b->GetKeySize()));

    // A fresh reader of the saved bytes holds equivalent objects.
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream)));
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(again.GetTopObjectAt(i)->IsEquivalent(stream.GetTopObjectAt(i))) << i;
    EXPECT_FALSE(again.GetTopObjectAt(0)->IsEquivalent(stream.GetTopObjectAt(1)));
}

TEST(NiKeyData, OlderFormsReadAndSaveAtThePresentVersion)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("keydata_10_0_1_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    NiBoolData* vis = TopAs<NiBoolData>(stream, 0);
    ASSERT_NE(vis, nullptr);
    // The old record ends up as bool data with step keys, whichever form the file used.
    EXPECT_EQ(vis->GetKeyType(), static_cast<uint32_t>(STEPKEY));
    EXPECT_EQ(vis->GetNumKeys(), 2u);
    NiTransformData* t = TopAs<NiTransformData>(stream, 1);
    ASSERT_NE(t, nullptr);
    NiQuaternion q;
    uint32_t idx = 0;
    RotKeysValueAtTime(q, 0, t->m_kRot.m_pkKeys, EULERKEY, 1, idx, t->m_kRot.m_ucKeySize);
    // A quaternion stores the half angle: 0.7853982 is a quarter of pi, so this is a 90 degree
    // turn about x.
    EXPECT_NEAR(q.w, std::cos(0.7853982f), 1e-6f);
    EXPECT_NEAR(q.x, std::sin(0.7853982f), 1e-6f);

    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    EXPECT_EQ(again.GetFileVersion(), NI_VERSION_CURRENT);
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(vis));
    EXPECT_TRUE(again.GetTopObjectAt(1)->IsEquivalent(t));
    // The old bytes cannot serve for comparison because the version has changed, so stability is
    // tested between the first and the second save.
    EXPECT_EQ(SaveToBytes(again), saved);
}

TEST(NiKeyData, EmptyRotationTrackReadsFourBytes)
{
    ScopedAnimationModule module;
    // The empty track's count, then a float track right behind it.
    const std::vector<uint8_t> bytes = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\nobject E NiRotData\n u32 0\n"
        "object F NiFloatData\n u32 1 u32 1 f32 0 f32 7\ntop E F\n");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // The empty track is a lone count with no key type behind it. Reading a type as well would
    // swallow the first word of F's record, and the 7 checked next would not come out.
    EXPECT_EQ(TopAs<NiRotData>(stream, 0)->GetNumKeys(), 0u);
    EXPECT_EQ(static_cast<FloatKey*>(TopAs<NiFloatData>(stream, 1)->GetKeys())->m_fValue, 7);
}

TEST(NiKeyData, DamagedTracksFailTheLoad)
{
    ScopedAnimationModule module;
    struct Case {
        const char* what;
        const char* record;
    };
    // Each record breaks one rule. Times must strictly rise, so 1, 1 and 1, 0 both fail. An Euler
    // track has exactly one outer key, and its axes cannot be Euler themselves. The huge count is
    // 2 to the power 28: at 16 bytes for a time and a point that is 2 to the power 32, which would
    // wrap to 0 in a 32-bit size.
    const Case cases[] = {
        {"type above 5", "object A NiFloatData\n u32 1 u32 9 f32 0 f32 1\n"},
        {"colour TCB", "object A NiColorData\n u32 1 u32 3 f32 0 colora 1 1 1 1\n"},
        {"bool linear", "object A NiBoolData\n u32 1 u32 1 f32 0 u8 1\n"},
        {"float Euler", "object A NiFloatData\n u32 1 u32 4 f32 0 f32 1\n"},
        {"huge count", "object A NiPosData\n u32 268435456 u32 1 f32 0 point3 0 0 0\n"},
        {"equal times", "object A NiFloatData\n u32 2 u32 1 f32 1 f32 0 f32 1 f32 2\n"},
        {"falling times", "object A NiRotData\n u32 2 u32 1 f32 1 f32 1 f32 0 f32 0 f32 0 f32 0 f32 1 f32 0 f32 0 f32 0\n"},
        {"Euler of two keys", "object A NiRotData\n u32 2 u32 4 u32 0 u32 0 u32 0\n"},
        {"Euler axis huge", "object A NiRotData\n u32 1 u32 4 u32 4000000 u32 1 f32 0 f32 0\n"},
        {"Euler axis bad type", "object A NiRotData\n u32 1 u32 4 u32 1 u32 4 f32 0 f32 0 u32 0 u32 0\n"},
        {"uv huge", "object A NiUVData\n u32 1 u32 1 f32 0 f32 0 u32 99999999 u32 1 u32 0 u32 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes =
            BuildSceneText(std::string("version 10.2.0.0\nuserversion 0\n") + c.record + "top A\n");
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, bytes));
        // A failed load leaves no partly read objects behind in the stream.
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }

    // Every cut of the full fixture fails cleanly.
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("keydata_10_2_0_0.txt"));
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream stream;
        ASSERT_FALSE(stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
        ASSERT_EQ(stream.GetTopObjectCount(), 0u) << n;
    }
}

TEST(NiKeyData, ReplaceAdoptAndCopyForRange)
{
    NiPointer<NiFloatData> f = new NiFloatData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
    f->ReplaceKeys(keys, 2, NOINTERP);  // type 0 clears and takes no ownership
    EXPECT_EQ(f->GetNumKeys(), 0u);
    // The same array can be passed again because the call with type 0 left it with the caller.
    f->ReplaceKeys(keys, 2, LINKEY);
    EXPECT_EQ(f->GetKeySize(), sizeof(FloatKey));
    NiPointer<NiColorData> c1 = new NiColorData;
    NiPointer<NiColorData> c2 = new NiColorData;
    EXPECT_TRUE(c1->IsEquivalent(c2));

    // Needed from here on, because the range copy goes through the stream. Declared before the
    // transform data, it is destroyed after it.
    ScopedAnimationModule module;
    NiPointer<NiTransformData> t = new NiTransformData;
    TestTrack<PosKey> pos(KEY_POS, LINKEY, 4);
    TestTrack<RotKey> rot(KEY_ROT, LINKEY, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        pos[i].m_fTime = rot[i].m_fTime = static_cast<float>(i);
        pos[i].m_Pos = NiPoint3(static_cast<float>(i), 0, 0);
        rot[i].m_Quat = NiQuaternion(1, 0, 0, 0);
    }
    t->ReplacePosKeys(pos.keys, 4, LINKEY);
    t->ReplaceRotKeys(rot.keys, 4, LINKEY);
    // The transform data owns both arrays now, so the tracks drop their pointers before their
    // destructors run.
    pos.keys = rot.keys = nullptr;
    pos.count = rot.count = 0;
    // The keys at times 1 and 2 are kept and their times shifted to start at 0. The second one
    // therefore has time 1 but still its old x of 2.
    NiPointer<NiTransformData> cut = t->CopyForRange(1, 2);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->m_kPos.m_uiNumKeys, 2u);
    EXPECT_EQ(static_cast<PosKey*>(cut->m_kPos.m_pkKeys)[1].m_fTime, 1);
    EXPECT_EQ(static_cast<PosKey*>(cut->m_kPos.m_pkKeys)[1].m_Pos.x, 2);
    EXPECT_EQ(cut->m_kRot.m_uiNumKeys, 2u);
    EXPECT_EQ(cut->m_kScale.m_uiNumKeys, 0u);
}

TEST(NiKeyData, SavingNormalisesRotationKeysInMemory)
{
    ScopedAnimationModule module;
    NiPointer<NiRotData> r = new NiRotData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, LINKEY)](1);
    // Length 2, so saving has to divide by 2, and w becomes 1.
    static_cast<RotKey*>(keys)->m_Quat = NiQuaternion(2, 0, 0, 0);
    r->ReplaceKeys(keys, 1, LINKEY);
    NiStream writer;
    writer.AddTopObject(r);
    const std::vector<uint8_t> saved = SaveToBytes(writer);
    EXPECT_EQ(static_cast<RotKey*>(r->GetKeys())->m_Quat.w, 1.0f);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, saved));
    // Equivalence holds because saving changed r itself; with the 2 still in memory it would
    // differ from the 1 in the file.
    EXPECT_TRUE(reader.GetTopObjectAt(0)->IsEquivalent(r));
}

TEST(NiKeyData, ARotationKeyOfUnitLengthSavesTheSameEveryTime)
{
    // Normalised once more, this key would move by a rounding step at each
    // save and back at the next.
    ScopedAnimationModule module;
    NiPointer<NiRotData> r = new NiRotData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, STEPKEY)](1);
    // The squares are about 0.2 and 0.8, so the length is 1 up to float rounding and the key
    // counts as normalised already.
    static_cast<RotKey*>(keys)->m_Quat = NiQuaternion(0.44721359f, 0, 0.89442718f, 0);
    r->ReplaceKeys(keys, 1, STEPKEY);
    NiStream writer;
    writer.AddTopObject(r);
    const std::vector<uint8_t> first = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, first));
    // The reader saves what it loaded, so any change made to the key by a second save would show
    // up as different bytes.
    EXPECT_EQ(SaveToBytes(reader), first);
}
