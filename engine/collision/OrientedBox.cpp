// Oriented box values: fitting to points, comparison and their 60-byte stream form.
#include "OrientedBox.h"

#include "Matrix3x3.h"
#include "StreamFloats.h"
#include "VectorOps.h"

using namespace cv;

// Fits oriented boxes to point sets, and compares and streams them as fifteen floats. FromPoints
// takes the mean and the axis-aligned bounds in one pass; a set flat in x, y or z gets its box
// straight from those bounds, while others take their axes from the covariance's eigenvectors and
// their extents from a further pass of projections. Loading and saving share one order of floats,
// centre, axes, then half-extents, so a change to one needs the same change in the other.
void OrientedBox::FromPoints(uint16_t count, const NiPoint3* points)
{
    NiPoint3 sum;
    NiPoint3 lo = points[0];
    NiPoint3 hi = points[0];
    for (uint16_t i = 0; i < count; ++i) {
        const NiPoint3& p = points[i];
        sum = Add(sum, p);
        lo = NiPoint3(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z);
        hi = NiPoint3(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z);
    }
    const NiPoint3 mean = Scale(1.0f / static_cast<float>(count), sum);
    m_kCenter = mean;

    // A single point lands here too. Points (0, 0, 5) and (4, 2, 5) give half-extents 2, 1 and 0.1
    // around (2, 1, 5).
    if (lo.x == hi.x || lo.y == hi.y || lo.z == hi.z) {
        m_akAxis[0] = NiPoint3(1.0f, 0.0f, 0.0f);
        m_akAxis[1] = NiPoint3(0.0f, 1.0f, 0.0f);
        m_akAxis[2] = NiPoint3(0.0f, 0.0f, 1.0f);
        const float lows[3] = {lo.x, lo.y, lo.z};
        const float highs[3] = {hi.x, hi.y, hi.z};
        for (int i = 0; i < 3; ++i) {
            const float extent = (highs[i] - lows[i]) * 0.5f;
            m_afExtent[i] = extent <= 0.0f ? 0.1f : extent;
        }
        m_kCenter = NiPoint3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
        return;
    }

    // Left undivided by the count, since a common factor does not change the eigenvectors.
    Matrix3x3 covariance(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (uint16_t i = 0; i < count; ++i) {
        const NiPoint3 d = Sub(points[i], mean);
        const float v[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                covariance.m[r][c] += v[r] * v[c];
    }
    float values[3];
    Matrix3x3 vectors;
    covariance.SymmetricEigen(values, vectors);
    for (int i = 0; i < 3; ++i)
        m_akAxis[i] = NiPoint3(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);

    float minimum[3], maximum[3];
    for (uint16_t n = 0; n < count; ++n) {
        const NiPoint3 d = Sub(points[n], mean);
        for (int i = 0; i < 3; ++i) {
            const float projection = Dot(d, m_akAxis[i]);
            if (n == 0 || projection < minimum[i])
                minimum[i] = projection;
            if (n == 0 || projection > maximum[i])
                maximum[i] = projection;
        }
    }
    NiPoint3 center = mean;
    for (int i = 0; i < 3; ++i) {
        m_afExtent[i] = (maximum[i] - minimum[i]) * 0.5f;
        // Projections from -1 to 3 give a half-extent of 2 and move the centre 1 along the axis,
        // because they were measured from the mean.
        center = AddScaled(center, (maximum[i] + minimum[i]) * 0.5f, m_akAxis[i]);
    }
    m_kCenter = center;
}

bool OrientedBox::Equals(const OrientedBox& other) const
{
    if (!m_kCenter.Equals(other.m_kCenter))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!m_akAxis[i].Equals(other.m_akAxis[i]) || m_afExtent[i] != other.m_afExtent[i])
            return false;
    }
    return true;
}

bool OrientedBox::LoadFromStream(BinaryStream& stream)
{
    // Read into a local array first, so the members change only once fifteen floats have arrived.
    float values[15];
    if (!LoadFloats(stream, values, 15))
        return false;
    m_kCenter = NiPoint3(values[0], values[1], values[2]);
    for (int i = 0; i < 3; ++i)
        m_akAxis[i] = NiPoint3(values[3 + 3 * i], values[4 + 3 * i], values[5 + 3 * i]);
    // Axis 2 ends at index 11, so the extents fill 12 to 14.
    for (int i = 0; i < 3; ++i)
        m_afExtent[i] = values[12 + i];
    return true;
}

bool OrientedBox::SaveToStream(BinaryStream& stream) const
{
    const float values[15] = {m_kCenter.x,     m_kCenter.y,     m_kCenter.z,     m_akAxis[0].x,   m_akAxis[0].y,
                              m_akAxis[0].z,   m_akAxis[1].x,   m_akAxis[1].y,   m_akAxis[1].z,   m_akAxis[2].x,
                              m_akAxis[2].y,   m_akAxis[2].z,   m_afExtent[0],   m_afExtent[1],   m_afExtent[2]};
    return SaveFloats(stream, values, 15);
}
