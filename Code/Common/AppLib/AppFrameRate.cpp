// The frame-rate display: counting frames, the statistics, the digit
// texture and the three quads drawn by the screen-space camera.
#include "AppFrameRate.h"

#include <cmath>
#include <cstring>

#include "NiApplication.h"
#include "NiCamera.h"
#include "NiNode.h"
#include "NiPixelData.h"
#include "NiRenderProperties.h"
#include "NiScreenGeometry.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "platform/win32/Debug.h"

// Measures the frame rate and shows it as three textured digits. CountFrame feeds a ring of frame
// times for the displayed rate and running sums for GetStatistics. The constructor paints the
// glyphs into one texture, stacked vertically, and builds a quad per digit; Draw then only moves
// the quads' texture coordinates to other glyphs. The quads appear once AddToCamera has hung them
// in a camera's scene. If the texture has no pixels, no geometry is made, and the drawing and
// camera methods check for that.
const uint8_t AppFrameRate::DIGIT_GLYPHS[GLYPH_COUNT][GLYPH_HEIGHT] = {
    {0x3C, 0x7E, 0xE7, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xE7, 0x7E, 0x3C},
    {0x18, 0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C},
    {0x3C, 0x7E, 0xE7, 0xC3, 0x83, 0x03, 0x03, 0x03, 0x06, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xFF, 0xFF},
    {0x3C, 0x7E, 0xE7, 0xC3, 0x03, 0x03, 0x06, 0x1C, 0x1C, 0x06, 0x03, 0x03, 0xC3, 0xE7, 0x7E, 0x3C},
    {0x0E, 0x1E, 0x1E, 0x36, 0x36, 0x66, 0x66, 0xC6, 0xC6, 0xFF, 0xFF, 0x06, 0x06, 0x06, 0x06, 0x0F},
    {0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 0xC0, 0xFC, 0xFE, 0xC7, 0x03, 0x03, 0x03, 0x03, 0xC7, 0xFE, 0x7C},
    {0x3C, 0x7E, 0xE7, 0xC3, 0xC0, 0xC0, 0xC0, 0xC0, 0xFC, 0xFE, 0xE7, 0xC3, 0xC3, 0xE7, 0x7E, 0x3C},
    {0xFF, 0xFF, 0xC3, 0x03, 0x06, 0x06, 0x0C, 0x0C, 0x18, 0x18, 0x30, 0x30, 0x60, 0x60, 0xC0, 0xC0},
    {0x3C, 0x7E, 0xE7, 0xC3, 0xC3, 0xC3, 0x66, 0x3C, 0x3C, 0x66, 0xC3, 0xC3, 0xC3, 0xE7, 0x7E, 0x3C},
    {0x3C, 0x7E, 0xC7, 0xC3, 0xC3, 0xC3, 0xE7, 0x7F, 0x3B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03},
    {},
};

namespace {

// A quotient that is 0 instead of infinite or NaN.
float SafeRatio(float numerator, float denominator)
{
    if (denominator == 0.0f)
        return 0.0f;
    const float q = numerator / denominator;
    return std::isfinite(q) ? q : 0.0f;
}

uint32_t NextPowerOfTwo(uint32_t n, uint32_t atLeast)
{
    // Gives the smallest power of two that reaches both arguments: 11 with a minimum of 8 gives
    // 16, and 5 gives 8.
    uint32_t p = 1;
    while (p < n || p < atLeast)
        p <<= 1;
    return p;
}

}  // namespace

AppFrameRate::AppFrameRate(uint32_t histogramSize) : m_uiHistogramSize(histogramSize)
{
    if (m_uiHistogramSize)
        m_puiHistogram = new uint32_t[m_uiHistogramSize]();
    BuildGeometry();
}

AppFrameRate::~AppFrameRate()
{
    delete[] m_puiHistogram;
    m_puiHistogram = nullptr;
    // Must come before the geometry is released, because removal needs the pointer to find the
    // child in the scene.
    if (m_pkCamera)
        RemoveFromCamera(m_pkCamera);
    m_spMaterial = nullptr;
    m_spScreenGeometry = nullptr;
}

// --- Counting

void AppFrameRate::CountFrame()
{
    const float now = NiApplication::CurrentFrameTime;
    // The first call only sets the starting time, so n counted frames stand for n intervals and
    // take n + 1 calls.
    if (m_bFirstFrame) {
        m_fStartTime = now;
        m_fLastTime = now;
        m_bFirstFrame = false;
        return;
    }
    m_afRing[m_uiRingIndex] = now;
    ++m_uiFrameCount;
    // After this step the index names the slot to be overwritten next. The rate stays as it was
    // until the ring is full; then 20 times spaced 0.02 s apart span 0.38 s, and 19 / 0.38 gives
    // 50.
    m_uiRingIndex = (m_uiRingIndex + 1) % RING_SIZE;
    // The slot after the newest holds the oldest of the last 20 times.
    if (m_uiFrameCount > RING_SIZE - 1)
        m_fRate = SafeRatio(float(RING_SIZE - 1), now - m_afRing[m_uiRingIndex]);

    const float delta = now - m_fLastTime;
    // The two sums are enough to compute the variance later without storing every interval.
    m_fDeltaSum += delta;
    m_fDeltaSquaredSum += delta * delta;
    // A clock that stood still or went back counts as rate 0, which also keeps the histogram bin
    // from being negative.
    m_fInstantRate = delta > 0.0f ? SafeRatio(1.0f, delta) : 0.0f;
    m_fLastTime = now;
    if (delta < m_fSmallestDelta)
        m_fSmallestDelta = delta;
    if (delta > m_fLargestDelta)
        m_fLargestDelta = delta;

    if (m_puiHistogram) {
        // Clamped as a float first: a tiny delta gives a rate no integer holds.
        const float last = float(m_uiHistogramSize - 1);
        // Each bin covers one frame per second and the last takes all faster frames: with 100
        // bins, 59.9 goes to bin 59 and 250 to bin 99.
        const float bin = m_fInstantRate < last ? m_fInstantRate : last;
        ++m_puiHistogram[uint32_t(bin)];
    }
}

void AppFrameRate::GetStatistics(float& average, float& spread, float& lowest, float& highest,
                                 uint32_t* histogram) const
{
    average = 0.0f;
    spread = 0.0f;
    if (m_uiFrameCount > 0) {
        const float count = float(m_uiFrameCount);
        average = SafeRatio(count, m_fLastTime - m_fStartTime);
        // The sample variance divides by n - 1, so it needs two intervals. For 0.01 and 0.03 s the
        // sums are 0.04 and 0.001, the variance is (0.002 - 0.0016) / 2 = 0.0002, and the average
        // rate is 50.
        if (m_uiFrameCount >= 2 && average > 0.0f) {
            // Rounding can take the variance a hair below 0.
            float variance = SafeRatio(m_fDeltaSquaredSum * count - m_fDeltaSum * m_fDeltaSum, count * (count - 1.0f));
            const float s = std::sqrt(variance > 0.0f ? variance : 0.0f);
            const float period = 1.0f / average;
            // Equals 1 / (period - s) - 1 / (period + s), the distance between the rates one
            // deviation either side of the mean interval. A period of 0.02 and s of 0.01 give 100
            // - 33.3 = 66.7.
            spread = SafeRatio(2.0f * s, (period - s) * (period + s));
        }
    }
    // Before any frame these are the reciprocals of the starting extremes.
    lowest = SafeRatio(1.0f, m_fLargestDelta);
    highest = SafeRatio(1.0f, m_fSmallestDelta);
    // The caller's array must have room for the histogram size given to the constructor.
    if (histogram && m_puiHistogram)
        std::memcpy(histogram, m_puiHistogram, sizeof(uint32_t) * m_uiHistogramSize);
}

// --- The digits

void AppFrameRate::DigitsForRate(float rate, uint32_t glyphs[3])
{
    // Only the last three digits show; the clamp keeps the conversion defined.
    float rounded = rate + 0.5f;
    // Written as a negation so that NaN also becomes 0.
    if (!(rounded > 0.0f))
        rounded = 0.0f;
    if (rounded > 4.0e9f)
        rounded = 4.0e9f;
    const uint32_t n = uint32_t(rounded);
    // 59.6 rounds to 60 and gives 0, 6, 0; 1234 gives 2, 3, 4.
    const uint32_t digits[3] = {n / 100 % 10, n / 10 % 10, n % 10};
    bool leading = true;
    for (int i = 0; i < 3; ++i) {
        // Zeros are blanked until the first other digit, so 60 shows as a blank, 6, 0. The last
        // digit is not exempt: a rate of 0 shows three blanks.
        leading = leading && digits[i] == 0;
        glyphs[i] = leading ? BLANK_GLYPH : digits[i];
    }
}

void AppFrameRate::BuildGeometry()
{
    const uint32_t width = NextPowerOfTwo(GLYPH_WIDTH, 8);
    const uint32_t height = NextPowerOfTwo(GLYPH_HEIGHT * GLYPH_COUNT, 8);
    // One glyph's height as a fraction of the texture, which may be taller than the glyphs because
    // of the rounding up.
    m_fGlyphStep = float(GLYPH_HEIGHT) / float(height);

    m_spPixelData = new NiPixelData(width, height, PixelFormat::RGBA32(), 1);
    if (!m_spPixelData->GetPixels()) {
        OutputDebugStringA("pkPixelData\n");
        m_spPixelData = nullptr;
        return;
    }
    uint8_t* pixels = m_spPixelData->GetPixels();
    // Pixels whose glyph bit is 0 stay zero in all four channels.
    std::memset(pixels, 0, m_spPixelData->GetSizeInBytes());
    for (uint32_t row = 0; row < GLYPH_HEIGHT * GLYPH_COUNT; ++row) {
        const uint8_t bits = DIGIT_GLYPHS[row / GLYPH_HEIGHT][row % GLYPH_HEIGHT];
        // The highest bit of a glyph byte is the leftmost pixel.
        for (uint32_t x = 0; x < GLYPH_WIDTH && x < width; ++x)
            if (bits & (0x80u >> x))
                std::memset(pixels + (row * width + x) * 4, 0xFF, 4);
    }

    NiScreenGeometryData* data = new NiScreenGeometryData;
    // The quads are placed in pixels, whatever the screen size.
    data->SetPixelAccurate(true);
    // With a glyph width of 8 and a spacing of 2 the quads start at x = 0, 10 and 20.
    for (uint32_t i = 0; i < 3; ++i)
        data->AddRectElement(float(i * (m_usDigitSpacing + GLYPH_WIDTH)), 0.0f, float(GLYPH_WIDTH),
                             float(GLYPH_HEIGHT), nullptr, new NiTexCoord[4](), 1);
    data->RebuildFromElements();
    m_spScreenGeometry = new NiScreenGeometry(data);

    NiTexturingProperty* texturing = new NiTexturingProperty(static_cast<NiPixelData*>(m_spPixelData));
    texturing->SetApplyMode(2);
    if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
        base->m_eClamp = NiTexturingProperty::ClampMode(0);
    m_spScreenGeometry->AttachProperty(texturing);

    NiVertexColorProperty* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SourceVertexMode(0));
    vertexColors->SetLightingMode(NiVertexColorProperty::LightingMode(0));
    m_spScreenGeometry->AttachProperty(vertexColors);

    NiAlphaProperty* alpha = new NiAlphaProperty;
    alpha->SetFlags(0x00ED);
    m_spScreenGeometry->AttachProperty(alpha);

    m_spMaterial = new NiMaterialProperty;
    m_spMaterial->SetEmittance(ColorRGB(1.0f, 1.0f, 1.0f));
    m_spMaterial->SetAlpha(1.0f);
    m_spScreenGeometry->AttachProperty(m_spMaterial);
}

void AppFrameRate::Draw()
{
    // The coordinates are rewritten only when the rate has changed since the last drawing.
    if (!m_bVisible || !m_pkCamera || m_fRate == m_fDrawnRate)
        return;
    if (!m_spScreenGeometry) {
        OutputDebugStringA("m_spScreenGeometry\n");
        return;
    }
    m_fDrawnRate = m_fRate;
    uint32_t glyphs[3];
    DigitsForRate(m_fRate, glyphs);
    NiGeometryData* data = m_spScreenGeometry->GetModelData();
    NiTexCoord* uv = data ? data->GetTextures() : nullptr;
    // Three quads of four vertices each are written below.
    if (!uv || data->GetVertexCount() < 12)
        return;
    for (uint32_t i = 0; i < 3; ++i) {
        // With a step of 1/16, glyph 3 covers 0.1875 to 0.25.
        const float top = m_fGlyphStep * float(glyphs[i]);
        const float bottom = top + m_fGlyphStep;
        // The corners run top left, bottom left, bottom right, top right, and must match the
        // vertex order of the rectangle elements.
        uv[i * 4 + 0] = NiTexCoord{0.0f, top};
        uv[i * 4 + 1] = NiTexCoord{0.0f, bottom};
        uv[i * 4 + 2] = NiTexCoord{1.0f, bottom};
        uv[i * 4 + 3] = NiTexCoord{1.0f, top};
    }
    data->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
    // The position is applied only here, so a new one shows with the next change of rate.
    m_spScreenGeometry->SetTranslate(NiPoint3(m_fX, m_fY, 0.0f));
    m_spScreenGeometry->UpdateAtTime(0.0f, true);
}

// --- Cameras

void AppFrameRate::SetVisible(bool visible)
{
    NiCamera* camera = NiApplication::ms_spScreenSpaceCamera;
    // Attaches or detaches only on a real change. Without a screen-space camera just the flag is
    // set.
    if (camera && visible != (m_bVisible != 0)) {
        if (visible)
            AddToCamera(camera);
        else
            RemoveFromCamera(camera);
    }
    m_bVisible = visible ? 1 : 0;
}

void AppFrameRate::AddToCamera(NiCamera* camera)
{
    if (!camera) {
        OutputDebugStringA("AppFrameRate::AddToCamera: No valid camera!  Make sure one has been created by overriding "
                           "NiApplication::CreateScreenSpaceCamera\n");
        return;
    }
    if (camera == m_pkCamera || !m_spScreenGeometry)
        return;
    // The quads hang in one scene at a time. This detaches them before the new scene is checked,
    // so a camera without a scene node leaves them attached to none.
    if (m_pkCamera)
        RemoveFromCamera(m_pkCamera);
    NiNode* scene = NiNode::CastIfNode(camera->GetScene());
    if (!scene)
        return;
    scene->AddChildNode(m_spScreenGeometry);
    // The geometry has a new parent, so its property and effect state is refreshed before the
    // scene update.
    m_spScreenGeometry->RefreshPropertyState();
    m_spScreenGeometry->RefreshEffectState();
    scene->UpdateAtTime(0.0f, true);
    m_pkCamera = camera;
}

void AppFrameRate::RemoveFromCamera(NiCamera* camera)
{
    // A camera other than the attached one is ignored.
    if (!camera || camera != m_pkCamera)
        return;
    if (NiNode* scene = NiNode::CastIfNode(camera->GetScene())) {
        scene->RemoveChildNode(m_spScreenGeometry);
        scene->UpdateAtTime(0.0f, true);
    }
    // Cleared even when the scene is gone, so that a later AddToCamera with the same camera is not
    // skipped.
    m_pkCamera = nullptr;
}
