// Laying out and wrapping text through the shipped cell font: a 1,000-
// character paragraph and 200 short labels, each against a plain loop that
// computes the same glyph positions and line breaks into one preallocated
// array. The closing lines give the ratios (layout speed / loop speed, in
// processor time, which a busy machine disturbs less).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "RatioReporter.h"
#include "ZQFont.h"

namespace {

constexpr uint32_t kWrapWidth = 300;
constexpr uint32_t kLabelWidth = 120;

ZQBaseFont& TheFont()
{
    // Built once, on the first call. Each benchmark asks for the font before its timed loop, so
    // loading the file is not measured. The data root's guard ends with the lambda and covers the
    // load alone.
    static std::unique_ptr<ZQBaseFont> font = [] {
        ScopedEngineDataRoot root(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
        return std::unique_ptr<ZQBaseFont>(ZQBaseFont::CreateFromFile(nullptr, "DejaVuSans", "Fonts/DejaVuSans.cel",
                                                                      nullptr));
    }();
    return *font;
}

std::u16string Paragraph()
{
    const std::u16string words[] = {u"The", u"movement", u"gathers", u"in", u"Vellamar,", u"AVOW", u"strikes",
                                    u"and", u"vigils", u"spread;", u"the", u"regime", u"answers."};
    std::u16string text;
    // The loop runs until the text reaches 1,000 characters and the resize cuts the overshoot,
    // perhaps inside a word. As 13 and 17 share no factor, the newlines follow different words: i
    // = 16 ends "in", i = 33 ends "and".
    for (size_t i = 0; text.size() < 1000; ++i) {
        text += words[i % 13];
        text += (i % 17 == 16) ? u"\n" : u" ";
    }
    text.resize(1000);
    return text;
}

std::vector<std::u16string> Labels()
{
    std::vector<std::u16string> labels;
    for (int i = 0; i < 200; ++i) {
        std::string s = "Group " + std::to_string(i) + (i % 3 ? " support" : " leader");
        labels.emplace_back(s.begin(), s.end());
    }
    return labels;
}

void LayoutAndWrap(ZQBaseFont& font, const std::u16string& text, uint32_t width)
{
    FontTextLayout* layout = font.LayoutText(FONT_LEFT_TO_RIGHT, text.c_str());
    layout->WrapToWidth(width);
    benchmark::DoNotOptimize(layout->m_kLines.size());
    delete layout;
}

// One glyph's place: its x in its line and the line it ended on.
struct Placed {
    float x;
    int32_t line;
    const FontGlyph* glyph;
};

// The same positions and greedy breaks as the layout, without its objects.
size_t PlainLoop(ZQBaseFont& font, const std::u16string& text, uint32_t width, std::vector<Placed>& out)
{
    // The caller sizes out before the call, with an entry for each character, as nothing here
    // grows it. The count returned leaves out newlines, which take no entry.
    const float maxWidth = float(width);
    size_t n = 0;
    int32_t line = 0;
    float lineWidth = 0.0f;
    size_t wordStart = 0;
    float wordWidth = 0.0f, lastX = 0.0f;
    const FontGlyph* last = nullptr;
    GlyphPlacement p;
    for (char16_t c : text) {
        if (c == u'\n') {
            ++line;
            lineWidth = 0.0f;
            last = nullptr;
            continue;
        }
        font.GetGlyph(p, c);
        const FontGlyph& g = *p.m_pkGlyph;
        // A space closes the word: word and space go into lineWidth, and wordStart moves past the
        // space's entry, so a later break carries only the glyphs after it. No width test is made
        // here, so a space may hang over the edge.
        if (c == u' ') {
            lineWidth += wordWidth + std::trunc(g.m_fOffset + g.m_fAdvance);
            wordWidth = 0.0f;
            last = nullptr;
            out[n++] = {0.0f, line, &g};
            wordStart = n;
            continue;
        }
        // x counts from the start of the word, since a space or newline clears last: the first
        // glyph takes its offset, later ones add the previous glyph's advance and the kerning
        // between the two.
        const float x = last ? lastX + last->m_fAdvance + float(last->GetKerning(g.m_iCode)) + g.m_fOffset
                             : g.m_fOffset;
        // Widths are summed in whole units while x keeps its fraction: an offset of 0.5 and an
        // advance of 7.25 add 7.
        wordWidth += std::trunc(g.m_fOffset + g.m_fAdvance);
        // A word moves down only when something stands before it on the line, so one wider than
        // the limit stays whole. At a limit of 120 with lineWidth 100, a wordWidth of 20 fits and
        // 21 breaks. The glyphs already placed follow to the new line, and lineWidth 0 stops a
        // second break in the same word.
        if (lineWidth > 0.0f && maxWidth < lineWidth + wordWidth) {
            ++line;
            lineWidth = 0.0f;
            for (size_t i = wordStart; i < n; ++i)
                out[i].line = line;
        }
        out[n++] = {x, line, &g};
        last = &g;
        lastX = x;
    }
    return n;
}

void BM_LayoutParagraph(benchmark::State& state)
{
    ZQBaseFont& font = TheFont();
    const std::u16string text = Paragraph();
    for (auto _ : state)
        LayoutAndWrap(font, text, kWrapWidth);
    // Items are characters here but whole labels in the label pair, so items per second compare
    // only within a pair.
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

void BM_PlainParagraph(benchmark::State& state)
{
    ZQBaseFont& font = TheFont();
    const std::u16string text = Paragraph();
    std::vector<Placed> out(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainLoop(font, text, kWrapWidth, out));
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

void BM_LayoutLabels(benchmark::State& state)
{
    ZQBaseFont& font = TheFont();
    const std::vector<std::u16string> labels = Labels();
    for (auto _ : state)
        for (const std::u16string& label : labels)
            LayoutAndWrap(font, label, kLabelWidth);
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
}

void BM_PlainLabels(benchmark::State& state)
{
    ZQBaseFont& font = TheFont();
    const std::vector<std::u16string> labels = Labels();
    // The longest labels, such as "Group 199 support", have 17 characters, so 64 entries hold each
    // of them.
    std::vector<Placed> out(64);
    for (auto _ : state)
        for (const std::u16string& label : labels)
            benchmark::DoNotOptimize(PlainLoop(font, label, kLabelWidth, out));
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
}

} // namespace

BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutLabels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLabels)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"Paragraph", "Labels"}) {
        // The names are joined from parts, so the benchmark functions must keep their BM_Layout
        // and BM_Plain prefixes. A pair with a side that has no time, as when a filter left it
        // out, prints nothing. Plain 10 and layout 40 give 0.25x; the figure is only printed and
        // does not change the exit status.
        const auto layout = reporter.cpuTimes.find(std::string("BM_Layout") + what);
        const auto plain = reporter.cpuTimes.find(std::string("BM_Plain") + what);
        if (layout != reporter.cpuTimes.end() && plain != reporter.cpuTimes.end() && layout->second > 0.0)
            std::printf("%s: layout speed / plain loop speed: %.2fx (target at least 0.2x)\n", what,
                        plain->second / layout->second);
    }
    benchmark::Shutdown();
    return 0;
}
