// The frame-rate display.
#include "AppFrameRate.h"

#include "NiCamera.h"
#include "NiRenderProperties.h"
#include "NiScreenGeometry.h"

const uint8_t AppFrameRate::DIGIT_GLYPHS[GLYPH_COUNT][GLYPH_HEIGHT] = {};

AppFrameRate::AppFrameRate(uint32_t histogramSize) : m_uiHistogramSize(histogramSize) {}
AppFrameRate::~AppFrameRate() { delete[] m_puiHistogram; }
void AppFrameRate::CountFrame() {}
void AppFrameRate::Draw() {}
void AppFrameRate::SetVisible(bool visible) { m_bVisible = visible; }
void AppFrameRate::AddToCamera(NiCamera*) {}
void AppFrameRate::RemoveFromCamera(NiCamera*) {}
void AppFrameRate::GetStatistics(float& average, float& spread, float& lowest, float& highest, uint32_t*) const
{
    average = spread = lowest = highest = 0.0f;
}
void AppFrameRate::DigitsForRate(float, uint32_t glyphs[3]) { glyphs[0] = glyphs[1] = glyphs[2] = BLANK_GLYPH; }
void AppFrameRate::BuildGeometry() {}
