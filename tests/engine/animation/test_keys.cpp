// Key tables, track evaluation, insertion and range operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AnimKeyMath.h"
#include "KeyBuilders.h"
#include "NiKeyInterpolators.h"

// Drives the key code through the registry tables, where AnimKeyKind turns a content type and an
// interpolation type into the row used for sizing, creating, copying, comparing, inserting and
// interpolating. The tests build a track, evaluate it with a caller-owned index or with the
// clamped form, and then change or cut it through the same rows. Insertion and range functions
// take the array pointer and count by reference, so both must be read again after a call. Stepped
// keys are also compared with a plain reference scan.
TEST(AnimKeyRegistry, RowsAreFilledOnceAndKindsWithoutRowsStayEmpty)
{
    // Static initialisation already ran every registrar.
    EXPECT_EQ(AnimKeyRegistry::RegisterFloatLinear(), 0);
    EXPECT_EQ(AnimKeyRegistry::RegisterBoolStep(), 0);
    const uint32_t filled[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 30, 35};
    int rows = 0;
    for (uint32_t kind = 0; kind < ANIM_KEY_KINDS; ++kind) {
        const bool expected = std::find(std::begin(filled), std::end(filled), kind) != std::end(filled);
        EXPECT_EQ(AnimKeyRegistry::KeySize[kind] != 0, expected) << kind;
        // The comparison adds 0 or 1, so this counts the rows with a non-zero key size and catches
        // a mistake in the list above as well.
        rows += AnimKeyRegistry::KeySize[kind] != 0;
    }
    EXPECT_EQ(rows, 21);
    EXPECT_EQ(AnimKeyRegistry::KeySize[AnimKeyKind(KEY_ROT, EULERKEY)], sizeof(EulerRotKey));
    // A row can lack an entry, so a caller must test the function pointer before calling through
    // it.
    EXPECT_EQ(AnimKeyRegistry::InsertKey[AnimKeyKind(KEY_FLOAT, NOINTERP)], nullptr);
    // Key arrays keep their pointer-holding records aligned.
    TestTrack<EulerRotKey> euler(KEY_ROT, EULERKEY, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(euler.keys) % alignof(EulerRotKey), 0u);
    // The count comes from the key pointer alone, without the track's own count.
    EXPECT_EQ(KeyArrayCount(euler.keys), 1u);
}

TEST(AnimKeyEval, FloatLinearWithCachedIndexAndEnds)
{
    TestTrack<FloatKey> t(KEY_FLOAT, LINKEY, 2);
    t[0].m_fTime = 0; t[0].m_fValue = 0;
    t[1].m_fTime = 2; t[1].m_fValue = 10;
    uint32_t idx = 0;
    // Time 1 is halfway from 0 to 2, so the value is 0 + 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(1, t.keys, LINKEY, 2, idx, t.Size()), 5);
    // The index now points past the wanted segment. An earlier time has to restart the search: 10
    // * 0.5 / 2 = 2.5, with the index back at 0.
    idx = 1;
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(0.5f, t.keys, LINKEY, 2, idx, t.Size()), 2.5f);
    EXPECT_EQ(idx, 0u);
    // At and after the last key: its value, and the index stays on it.
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(3, t.keys, LINKEY, 2, idx, t.Size()), 10);
    EXPECT_EQ(idx, 1u);
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(2, t.keys, LINKEY, 2, idx, t.Size()), 10);
    // The clamped form takes no index and holds the first value before the track begins.
    EXPECT_FLOAT_EQ(FloatKeysClampedValue(-1, t.keys, LINKEY, 2, t.Size()), 0);
    EXPECT_FLOAT_EQ(FloatKeysClampedValue(9, t.keys, LINKEY, 2, t.Size()), 10);
}

TEST(AnimKeyEval, SteppedKeysAndEmptyTracks)
{
    TestTrack<FloatKey> t(KEY_FLOAT, STEPKEY, 2);
    t[0].m_fTime = 0; t[0].m_fValue = 1;
    t[1].m_fTime = 1; t[1].m_fValue = 2;
    float out = 0;
    // Table entries take the position within the segment as a ratio, not a time. A stepped key
    // holds until the ratio reaches 1.
    const auto step = AnimKeyRegistry::Interpolate[AnimKeyKind(KEY_FLOAT, STEPKEY)];
    step(0.999f, &t[0], &t[1], &out);
    EXPECT_EQ(out, 1);
    step(1.0f, &t[0], &t[1], &out);
    EXPECT_EQ(out, 2);

    // Starting from all zeros shows that the empty track really writes the identity.
    NiQuaternion q(0, 0, 0, 0);
    RotKeysClampedValue(q, 1, nullptr, LINKEY, 0, sizeof(RotKey));
    EXPECT_FALSE(q.NotEqual(NiQuaternion(1, 0, 0, 0)));
    NiColorA c;
    ColorKeysClampedValue(c, 1, nullptr, LINKEY, 0, sizeof(ColorKey));
    // An empty colour track reads with alpha 1.
    EXPECT_EQ(c.a, 1);
}

namespace {

// The step rule as the table gives it: the segment the scan picks from a
// fresh index, then the table's step entry on the quotient.
float StepByQuotient(const FloatKey* k, uint32_t n, float time)
{
    // NaN fails this comparison and goes on to the scan. The scan reads k[1], so n must be at
    // least 2 for a time before the last key.
    if (time >= k[n - 1].m_fTime)
        return k[n - 1].m_fValue;
    uint32_t i = 0, j = 1;
    // Stops at the first key whose time is not before the wanted one. With times 0, 1, 1, 2 a time
    // of 1 stays in the first segment at ratio 1, while 1.5 moves on to i = 2, j = 3. The negated
    // test sends NaN to the last segment.
    for (; j < n - 1 && !(time <= k[j].m_fTime); ++j)
        i = j;
    // Rounding can make this 1 just before a key. Between -3 and -1e-7, the float just below -1e-7
    // gives 3 / 3, so the later key is already chosen. Comparing times directly would pick the
    // earlier one.
    const float ratio = (time - k[i].m_fTime) / (k[j].m_fTime - k[i].m_fTime);
    float out = 0;
    AnimKeyRegistry::Interpolate[AnimKeyKind(KEY_FLOAT, STEPKEY)](ratio, &k[i], &k[j], &out);
    return out;
}

}  // namespace

TEST(AnimKeyEval, SteppedKeysPickWhatTheQuotientPicks)
{
    // Even, repeated, out-of-order, denormal and huge key times.
    const std::vector<std::vector<float>> timeSets = {
        {0.0f, 0.1f, 0.2f, 0.3f, 1.5f}, {0, 1, 1, 2}, {0, 2, 1, 3},
        {0, 1e-45f, 3e-45f, 1}, {-3, -1e-7f, 1e30f, 3e38f}, {1, 0.5f}};
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t set = 0; set < timeSets.size(); ++set) {
        const std::vector<float>& times = timeSets[set];
        const uint32_t n = static_cast<uint32_t>(times.size());
        TestTrack<FloatKey> t(KEY_FLOAT, STEPKEY, n);
        std::vector<float> probes = {-inf, inf, std::nanf("")};
        for (uint32_t i = 0; i < n; ++i) {
            t[i].m_fTime = times[i];
            t[i].m_fValue = static_cast<float>(i + 1);
            // The floats on either side of a key time are where rounding in the quotient can
            // change the choice.
            probes.insert(probes.end(), {times[i], std::nextafter(times[i], -inf), std::nextafter(times[i], inf)});
            if (i + 1 < n)
                probes.push_back(times[i] + (times[i + 1] - times[i]) * 0.5f);
        }
        NiPointer<NiFloatData> data = new NiFloatData;
        data->ReplaceKeys(t.keys, n, STEPKEY);
        // The data object has taken the array over, so the track must forget it or it would be
        // released twice.
        t.keys = nullptr;
        t.count = 0;
        const FloatKey* keys = static_cast<const FloatKey*>(data->GetKeys());
        for (float time : probes) {
            const float expected = StepByQuotient(keys, n, time);
            // A fresh index matches the reference, which scans from the first segment.
            uint32_t idx = 0;
            EXPECT_EQ(FloatKeysValueAtTime(time, keys, STEPKEY, n, idx, sizeof(FloatKey)), expected)
                << "set " << set << " time " << time;
            // A new interpolator for each probe keeps a cached position from an earlier time out
            // of the result.
            NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator(data.Get());
            float out = 0;
            ASSERT_TRUE(interpolator->GetFloatValue(time, nullptr, out));
            EXPECT_EQ(out, expected) << "set " << set << " time " << time;
        }
    }
}

TEST(AnimKeyInsert, LinearInsertAndExistingTime)
{
    TestTrack<FloatKey> t(KEY_FLOAT, LINKEY, 2);
    t[0].m_fTime = 0; t[0].m_fValue = 0;
    t[1].m_fTime = 2; t[1].m_fValue = 10;
    const auto insert = AnimKeyRegistry::InsertKey[AnimKeyKind(KEY_FLOAT, LINKEY)];
    ASSERT_TRUE(insert(1, t.keys, t.count));
    ASSERT_EQ(t.count, 3u);
    EXPECT_EQ(t[1].m_fTime, 1);
    EXPECT_EQ(t[1].m_fValue, 5);
    EXPECT_EQ(t[2].m_fValue, 10);
    // A key already sits at time 2, so nothing is added and the count stays.
    EXPECT_FALSE(insert(2, t.keys, t.count));
    EXPECT_EQ(t.count, 3u);
}

TEST(AnimKeyInsert, BezierSplitKeepsTheCurve)
{
    TestTrack<FloatBezKey> t(KEY_FLOAT, BEZKEY, 2);
    t[0].m_fTime = 0; t[0].m_fValue = 0; t[0].m_fInTan = 0; t[0].m_fOutTan = 1;
    t[1].m_fTime = 1; t[1].m_fValue = 1; t[1].m_fInTan = 1; t[1].m_fOutTan = 0;
    // The samples must be taken before the insertion, which changes the neighbouring tangents.
    float before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = FloatKeysClampedValue(i * 0.25f, t.keys, BEZKEY, 2, t.Size());
    ASSERT_TRUE(AnimKeyRegistry::InsertKey[AnimKeyKind(KEY_FLOAT, BEZKEY)](0.5f, t.keys, t.count));
    ASSERT_EQ(t.count, 3u);
    EXPECT_FLOAT_EQ(t[1].m_fValue, 0.5f);
    // Tangents are measured over their own segment. Splitting at the middle halves the segment
    // length, so the slope 1 becomes 1 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(t[1].m_fInTan, 0.5f);
    EXPECT_FLOAT_EQ(t[1].m_fOutTan, 0.5f);
    // The facing tangents of the two old keys now belong to half-length segments and must shrink
    // as well, or the curve would change shape.
    EXPECT_FLOAT_EQ(t[0].m_fOutTan, 0.5f);
    EXPECT_FLOAT_EQ(t[2].m_fInTan, 0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(FloatKeysClampedValue(i * 0.25f, t.keys, BEZKEY, 3, t.Size()), before[i], 1e-6f) << i;
}

TEST(AnimKeyArray, CopyRangeAndRangeEndKeys)
{
    TestTrack<FloatKey> t(KEY_FLOAT, LINKEY, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        t[i].m_fTime = static_cast<float>(i);
        t[i].m_fValue = static_cast<float>(i * 10);
    }
    AnimKey* cut = nullptr;
    uint32_t cutCount = 0;
    AnimKeyArray::CopyRange(KEY_FLOAT, LINKEY, t.keys, 4, 1, 2, cut, cutCount);
    ASSERT_EQ(cutCount, 2u);
    // Times are moved to start at the range: the keys at 1 and 2 become 0 and 1, with their values
    // kept.
    EXPECT_EQ(static_cast<FloatKey*>(cut)[0].m_fTime, 0);
    EXPECT_EQ(static_cast<FloatKey*>(cut)[1].m_fTime, 1);
    EXPECT_EQ(static_cast<FloatKey*>(cut)[1].m_fValue, 20);
    // The cut is a separate array owned by the caller, so it is released before the variables are
    // used again.
    AnimKeyArray::Release(KEY_FLOAT, LINKEY, cut, cutCount);
    // The range 5 to 6 lies wholly after the last key at 3, so no array is made.
    AnimKeyArray::CopyRange(KEY_FLOAT, LINKEY, t.keys, 4, 5, 6, cut, cutCount);
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(cutCount, 0u);

    // One key at the start: nothing; an empty track: two default keys.
    TestTrack<FloatKey> one(KEY_FLOAT, LINKEY, 1);
    one[0].m_fTime = 0; one[0].m_fValue = 3;
    AnimKeyArray::AddRangeEndKeys(KEY_FLOAT, LINKEY, one.keys, one.count, 0, 5);
    EXPECT_EQ(one.count, 1u);
    TestTrack<RotKey> empty(KEY_ROT, LINKEY, 0);
    // Clears the track's array first, so the end keys are added to a track that holds nothing.
    AnimKeyArray::Release(KEY_ROT, LINKEY, empty.keys, empty.count);
    AnimKeyArray::AddRangeEndKeys(KEY_ROT, LINKEY, empty.keys, empty.count, 0, 5);
    ASSERT_EQ(empty.count, 2u);
    EXPECT_FALSE(empty[1].m_Quat.NotEqual(NiQuaternion(1, 0, 0, 0)));
    EXPECT_EQ(empty[1].m_fTime, 5);
}

TEST(AnimKeyArray, EulerTracksCopyCutAndRelease)
{
    TestTrack<EulerRotKey> t(KEY_ROT, EULERKEY, 1);
    EulerRotKey* key = &t[0];
    // Just the first axis gets keys. The others stay at a count of zero and must evaluate as angle
    // 0.
    key->m_uiNumKeys[0] = 3;
    key->m_eType[0] = LINKEY;
    key->m_ucSize[0] = sizeof(FloatKey);
    key->m_apkKeys[0] = static_cast<FloatKey*>(AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](3));
    for (uint32_t i = 0; i < 3; ++i) {
        key->m_apkKeys[0][i].m_fTime = static_cast<float>(i);
        // A constant quarter turn about x gives w = cos and x = sin of half of it, 0.7853982,
        // whatever the time.
        key->m_apkKeys[0][i].m_fValue = 1.5707964f;
    }
    NiQuaternion q;
    uint32_t idx = 0;
    // There is one Euler record, so the time is looked up in the axis tracks it holds and not
    // among the outer keys.
    RotKeysValueAtTime(q, 1.5f, t.keys, EULERKEY, 1, idx, t.Size());
    EXPECT_NEAR(q.w, std::cos(0.7853982f), 1e-6f);
    EXPECT_NEAR(q.x, std::sin(0.7853982f), 1e-6f);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);

    // A copy owns its own axis arrays; the cut keeps one key.
    TestTrack<EulerRotKey> copy(KEY_ROT, EULERKEY, 1);
    AnimKeyRegistry::CopyKey[AnimKeyKind(KEY_ROT, EULERKEY)](copy.keys, t.keys);
    EXPECT_NE(copy[0].m_apkKeys[0], key->m_apkKeys[0]);
    EXPECT_TRUE(AnimKeyRegistry::KeysEqual[AnimKeyKind(KEY_ROT, EULERKEY)](copy[0], *key));
    AnimKey* cut = nullptr;
    uint32_t cutCount = 0;
    AnimKeyArray::CopyRange(KEY_ROT, EULERKEY, t.keys, 1, 1, 2, cut, cutCount);
    ASSERT_EQ(cutCount, 1u);
    // The cut works inside the record: of the axis keys at 0, 1 and 2, those at 1 and 2 remain.
    EXPECT_EQ(static_cast<EulerRotKey*>(cut)->m_uiNumKeys[0], 2u);
    EXPECT_EQ(static_cast<EulerRotKey*>(cut)->m_uiNumKeys[1], 0u);
    AnimKeyArray::Release(KEY_ROT, EULERKEY, cut, cutCount);
    EXPECT_TRUE(AnimKeyRegistry::InsertKey[AnimKeyKind(KEY_ROT, EULERKEY)](0.5f, t.keys, t.count));
    // Insertion also goes to the axis track, which grows from 3 to 4 keys.
    EXPECT_EQ(t[0].m_uiNumKeys[0], 4u);
}
