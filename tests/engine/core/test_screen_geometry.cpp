// Screen geometry: elements and their pool, rebuilding data from elements,
// both stream layouts of the data, screen polygons and screen textures
// (files, copies, drawing) and damaged files.
#include <gtest/gtest.h>

#include "CloningContext.h"
#include "FakeRenderer.h"
#include "NiScreenGeometry.h"
#include "NiScreenPolygon.h"
#include "NiTexturingProperty.h"
#include "NifTestSupport.h"

namespace {

class ScreenGeometry : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// Replaces the first match only. Text that is not found fails the test, since a fixture changed
// elsewhere would otherwise leave a damage test loading an undamaged file.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Returns an empty string when the load succeeds, so a caller that searches the result for an
// error word fails in that case too. A failed load must also leave no top objects behind.
std::string LoadError(const std::string& text)
{
    NiStream stream;
    if (LoadBytes(stream, BuildSceneText(text)))
        return std::string();
    EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    return stream.GetErrorText();
}

// Three indices for each triangle, copied so that a whole list can be compared at once.
std::vector<uint16_t> TriangleList(const NiScreenGeometryData& data)
{
    return std::vector<uint16_t>(data.GetTriList(), data.GetTriList() + 3 * data.GetTriangleCount());
}

void ExpectPoint(const NiPoint3& p, float x, float y)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(ScreenGeometry, RectangleCornersAndItsFanPixelAccurateOrScaledByTheScreen)
{
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    // The arguments are left, top, width and height, so the far corner is (10 + 30, 20 + 40) =
    // (40, 60). The result is the slot the element went into.
    EXPECT_EQ(data->AddRectElement(10, 20, 30, 40, nullptr, nullptr, 0), 0);
    const ScreenPoint* corners = data->GetElement(0)->GetPositions();
    const float expected[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(corners[i].y, expected[i][1]) << i;
    }
    // Pixel-accurate positions are taken over unchanged. No screen size is needed, and there is no
    // renderer at this point.
    data->SetPixelAccurate(true);
    ASSERT_TRUE(data->RebuildFromElements());
    EXPECT_EQ(data->GetActiveVertexCount(), 4u);
    // Each polygon becomes a fan around its first vertex, so four corners give the two triangles 0
    // 1 2 and 0 2 3.
    EXPECT_EQ(TriangleList(*data), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    ExpectPoint(data->GetVertices()[2], 40, 60);
    // A rebuild marks every part of the data as changed, so that a renderer does not go on using
    // what it had.
    EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);
    // No element brought colours, so no colour array is made.
    EXPECT_EQ(data->GetColors(), nullptr);

    // Fractions of an 800 x 600 screen.
    fakes::RecordingRenderer renderer;
    NiPointer<NiScreenGeometryData> scaled = new NiScreenGeometryData;
    // Without the pixel-accurate flag, the rebuild multiplies positions by the size of the current
    // renderer: 0.5 * 800 = 400 and 0.5 * 600 = 300. The data takes ownership of the array passed
    // in, so the caller must not delete it.
    scaled->AddPolygonElement(3, new ScreenPoint[3]{{0.5f, 0.5f}, {1, 0}, {0, 1}}, nullptr, nullptr, 0);
    ASSERT_TRUE(scaled->RebuildFromElements());
    ExpectPoint(scaled->GetVertices()[0], 400, 300);
    ExpectPoint(scaled->GetVertices()[1], 800, 0);
    EXPECT_GT(scaled->GetBound().m_fRadius, 0.0f);
}

TEST_F(ScreenGeometry, ElementsOfOneOrTwoVerticesAreRefusedAndTheirArraysFreed)
{
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    for (uint16_t count : {0, 1, 2}) {
        // Ownership of the arrays passes to the call even when it refuses the element. The caller
        // must not free them after a result of -1. A count of 0 is refused as well.
        EXPECT_EQ(data->AddPolygonElement(count, new ScreenPoint[2], new NiColorA[2], new NiTexCoord[2], 1), -1)
            << count;
    }
    EXPECT_EQ(data->ElementCount(), 0u);
    // The refused elements used up no slot, so the first accepted one gets slot 0.
    EXPECT_EQ(data->AddPolygonElement(3, new ScreenPoint[3], nullptr, nullptr, 0), 0);
}

TEST_F(ScreenGeometry, RebuildMixesColoursAndTextureSetsAndKeepsArraysThatAreLargeEnough)
{
    fakes::RecordingRenderer renderer;
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    NiColorA* red = new NiColorA[4]{{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    // Texture coordinates are stored set by set: entries 0 to 3 are set 0 of the four corners, and
    // 4 to 7 are set 1.
    NiTexCoord* uv = new NiTexCoord[8];
    for (int i = 0; i < 8; ++i)
        uv[i] = {static_cast<float>(i), 0.5f};
    data->AddRectElement(0, 0, 1, 1, red, uv, 2);
    // This element has neither colours nor texture coordinates, so the rebuild has to fill its
    // share of the arrays that the rectangle makes necessary.
    data->AddPolygonElement(3, new ScreenPoint[3]{{5, 5}, {6, 5}, {5, 6}}, nullptr, nullptr, 0);
    ASSERT_TRUE(data->RebuildFromElements());
    ASSERT_EQ(data->GetVertexCount(), 7u);
    ASSERT_EQ(data->GetTextureSets(), 2u);
    // The triangle's indices start at 4, after the four vertices of the rectangle.
    EXPECT_EQ(TriangleList(*data), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    // Vertex 5 belongs to the triangle. An element without colours gets zeros, not white.
    const NiColorA& none = data->GetColors()[5];
    EXPECT_TRUE(none.r == 0 && none.g == 0 && none.b == 0 && none.a == 0);
    EXPECT_EQ(data->GetColors()[3].r, 1.0f);
    // Set 1 of the rectangle starts at entry 4 of its array, at 7 of the data's.
    EXPECT_EQ(data->GetTextures()[7 + 1].u, 5.0f);
    // Entry 12 is vertex 5 in set 1. The triangle has no coordinates, so it is zero.
    EXPECT_EQ(data->GetTextures()[7 + 5].u, 0.0f);

    // Fewer vertices reuse the arrays; removing everything keeps them.
    NiPoint3* positions = data->GetVertices();
    data->RemoveAllElements();
    data->AddRectElement(0, 0, 2, 2, nullptr, nullptr, 0);
    ASSERT_TRUE(data->RebuildFromElements());
    EXPECT_EQ(data->GetVertices(), positions);
    // The vertex count is the room in the arrays and stays at 7. The active count says how many of
    // them are in use.
    EXPECT_EQ(data->GetVertexCount(), 7u);
    EXPECT_EQ(data->GetActiveVertexCount(), 4u);
    EXPECT_EQ(data->GetTriangleCount(), 2u);
    // The colour array and the texture sets go once no element needs them, while the position
    // array is kept.
    EXPECT_EQ(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetTextureSets(), 0u);
    data->RemoveAllElements();
    // Rebuilding without any elements succeeds and gives zero active vertices.
    ASSERT_TRUE(data->RebuildFromElements());
    EXPECT_EQ(data->GetActiveVertexCount(), 0u);
    EXPECT_EQ(data->GetVertices(), positions);
}

// Vertex indices have 16 bits. 40000 vertices fit, but 40000 + 30000 = 70000 is more than they can
// address.
TEST_F(ScreenGeometry, RebuildPastSixteenBitVertexCountsIsRefused)
{
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddPolygonElement(40000, new ScreenPoint[40000], nullptr, nullptr, 0);
    ASSERT_TRUE(data->RebuildFromElements());
    data->AddPolygonElement(30000, new ScreenPoint[30000], nullptr, nullptr, 0);
    EXPECT_FALSE(data->RebuildFromElements());
    // The refused rebuild leaves the earlier result in place: 40000 vertices and, as a fan, 40000
    // - 2 = 39998 triangles.
    EXPECT_EQ(data->GetActiveVertexCount(), 40000u);
    EXPECT_EQ(data->GetTriangleCount(), 39998u);
}

TEST_F(ScreenGeometry, PoolGrowsInDoublingBlocksAndReusesElementsGivenBack)
{
    // The pool is shared by all screen geometry, so this needs it to hold no blocks from an
    // earlier test.
    EXPECT_TRUE(ScreenElementPool::BlockSizes().empty());
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    for (int i = 0; i < 9; ++i)
        data->AddRectElement(0, 0, 1, 1, nullptr, nullptr, 0);
    // The first block has 8 elements. The ninth rectangle calls for a second block of twice that
    // size, and the newest block is listed first.
    EXPECT_EQ(ScreenElementPool::BlockSizes(), (std::vector<uint32_t>{16, 8}));
    // 16 + 8 = 24 elements in the pool, less the 9 in use.
    EXPECT_EQ(ScreenElementPool::FreeCount(), 15u);
    // Each round gives back everything and then takes 20 of the 24 elements, so repeating it does
    // not make the pool grow.
    for (int frame = 0; frame < 3; ++frame) {
        data->RemoveAllElements();
        EXPECT_EQ(ScreenElementPool::FreeCount(), 24u);
        for (int i = 0; i < 20; ++i)
            data->AddRectElement(0, 0, 1, 1, nullptr, nullptr, 0);
    }
    EXPECT_EQ(ScreenElementPool::BlockSizes().size(), 2u);
    data = nullptr;
    // Destroying the data gives its elements back. The blocks themselves stay in the pool.
    EXPECT_EQ(ScreenElementPool::FreeCount(), 24u);
}

TEST_F(ScreenGeometry, RemovingFromASlotKeepsTheSlotsBelowAndTheRoom)
{
    NiPointer<NiScreenGeometryData> data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    for (int i = 0; i < 5; ++i)
        data->AddRectElement(static_cast<float>(i), 0, 1, 1, nullptr, nullptr, 0);
    // Kept to show that the element in slot 1 is still the same object afterwards and was not
    // moved or made again.
    const ScreenElement* kept = data->GetElement(1);
    const uint32_t free = ScreenElementPool::FreeCount();
    data->RemoveElementsFrom(7);
    EXPECT_EQ(data->SlotCount(), 5u) << "past the last slot nothing goes";
    data->RemoveElementsFrom(2);
    EXPECT_EQ(data->SlotCount(), 2u);
    EXPECT_EQ(data->ElementCount(), 2u);
    EXPECT_EQ(data->GetElement(1), kept);
    EXPECT_EQ(data->GetElement(2), nullptr);
    // Slots 2, 3 and 4 were emptied, so three elements went back to the pool.
    EXPECT_EQ(ScreenElementPool::FreeCount(), free + 3);
    ASSERT_TRUE(data->RebuildFromElements());
    EXPECT_EQ(data->GetActiveVertexCount(), 8u);
    // Vertex 4 is the first corner of the second rectangle, whose left edge is at 1.
    ExpectPoint(data->GetVertices()[4], 1, 0);
    // The next element goes right after the kept ones.
    EXPECT_EQ(data->AddRectElement(9, 9, 1, 1, nullptr, nullptr, 0), 2);
    data->RemoveElementsFrom(0);
    EXPECT_EQ(data->SlotCount(), 0u);
    // The element added last came from the pool and went back to it, so the difference is the five
    // rectangles from the start.
    EXPECT_EQ(ScreenElementPool::FreeCount(), free + 5);
}

TEST_F(ScreenGeometry, LoadedSlotsKeepTheirHoleAndRebuildOnlyOnRequest)
{
    fakes::RecordingRenderer renderer;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("screen_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Writing the loaded scene gives the same bytes, so the empty slot is part of what is saved.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* shape = static_cast<NiScreenGeometry*>(stream.GetTopObjectAt(0));
    NiScreenGeometryData* data = shape->GetScreenData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->GetPixelAccurate());
    // Slots include the empty one, elements do not: three slots hold two elements, and slot 1 is
    // null.
    EXPECT_EQ(data->SlotCount(), 3u);
    EXPECT_EQ(data->ElementCount(), 2u);
    EXPECT_EQ(data->GetElement(1), nullptr);
    // Until rebuilt the file's triangle data is drawn.
    EXPECT_EQ(data->GetVertexCount(), 3u);
    EXPECT_EQ(data->GetActiveVertexCount(), 3u);
    EXPECT_EQ(data->GetTriangleCount(), 1u);

    // From here on the data comes from the elements: a rectangle and a triangle give 4 + 3 = 7
    // vertices and 2 + 1 = 3 triangles in place of the ones in the file. The empty slot is
    // skipped.
    ASSERT_TRUE(data->RebuildFromElements());
    EXPECT_EQ(data->GetActiveVertexCount(), 7u);
    EXPECT_EQ(data->GetTriangleCount(), 3u);
    EXPECT_EQ(TriangleList(*data), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    ExpectPoint(data->GetVertices()[6], 125, 150);
    const NiColorA& none = data->GetColors()[4];
    EXPECT_TRUE(none.r == 0 && none.g == 0 && none.b == 0 && none.a == 0);
    // A new element goes after the last slot and does not fill the hole, so slot numbers handed
    // out earlier keep their meaning.
    EXPECT_EQ(data->AddRectElement(0, 0, 1, 1, nullptr, nullptr, 0), 3);
    EXPECT_EQ(data->GetElement(1), nullptr);

    renderer.ClearCalls();
    shape->RenderImmediate(&renderer);
    EXPECT_EQ(renderer.CallsNamed("RenderShape").size(), 1u);
}

TEST_F(ScreenGeometry, FilesBefore10_0_1_15KeepTheTriangleFieldsAfterThePixelFlag)
{
    // The two versions lie on either side of the layout change. The same expectations for both
    // show that the order of the fields makes no difference to the result.
    for (const char* fixture : {"screen_10_0_1_14.txt", "screen_10_0_1_15.txt"}) {
        SCOPED_TRACE(fixture);
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture(fixture)))) << stream.GetErrorText();
        auto* data = static_cast<NiScreenGeometryData*>(stream.GetTopObjectAt(0));
        EXPECT_FALSE(data->GetPixelAccurate());
        // A rebuilt triangle would read 0, 1, 2. The order 0, 2, 1 shows that the indices come
        // from the file.
        EXPECT_EQ(TriangleList(*data), (std::vector<uint16_t>{0, 2, 1}));
        ASSERT_EQ(data->ElementCount(), 1u);
        EXPECT_EQ(data->GetElement(0)->GetVertexCount(), 3u);
        EXPECT_EQ(data->GetElement(0)->GetPositions()[2].y, 1.0f);
        // Copying through a stream writes the data and reads it back, so data from either old
        // layout must survive being saved again.
        NiPointer<NiObject> again = NiObject::CopyViaStream(data);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->IsEquivalent(data));
    }
}

TEST_F(ScreenGeometry, DamagedDataFailsCleanly)
{
    const std::string text = ReadSceneFixture("screen_10_2_0_0.txt");
    // Each row damages one value of a valid file and names a piece of the error text it must lead
    // to. This shows that the load stopped at the check meant for that value and not at some later
    // one.
    const struct {
        const char* from;
        const char* to;
        const char* why;
    } cases[] = {
        {"  u16 3\n  bool 1  f32 100", "  u16 2\n  bool 1  f32 100", "fewer than 3 vertices"},
        {"  u32 3\n  u16 4\n", "  u32 0x7FFFFFFF\n  u16 4\n", "count"},
        {"  u16 1  f32 0 f32 0", "  u16 60000  f32 0 f32 0", "cannot hold"},
        {"  u32 2\n  u16 10", "  u32 0x40000000\n  u16 10", "count"},
        {"  u16 3\n  point3 0 0 0  point3 100", "  u16 0xFFFF\n  point3 0 0 0  point3 100", "cannot hold"},
    };
    for (const auto& c : cases)
        EXPECT_NE(LoadError(Replaced(text, c.from, c.to)).find(c.why), std::string::npos) << c.from;

    // The older layout has checks of its own: a vertex count that does not match, an index with no
    // vertex, and a triangle list too short for its count.
    const std::string old = ReadSceneFixture("screen_10_0_1_14.txt");
    EXPECT_NE(LoadError(Replaced(old, "  u8 0\n  u16 3\n", "  u8 0\n  u16 9\n")).find("vertex count"),
              std::string::npos);
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_NE(LoadError(Replaced(old, "u16 0  u16 2  u16 1", "u16 0  u16 3  u16 1")).find("does not exist"),
              std::string::npos);
    EXPECT_NE(LoadError(Replaced(old, "  u16 1\n  u16 3\n", "  u16 2\n  u16 3\n")).find("shorter"),
              std::string::npos);

    const std::vector<uint8_t> bytes = BuildSceneText(text);
    NiStream stream;
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    // Cuts the file at every length from 0 to one byte short of the whole, and each must fail. The
    // same stream is used throughout, and the count afterwards shows that no attempt left objects
    // behind.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST_F(ScreenGeometry, PolygonFromAFileFillsTheDefaultSetAndDrawsWithIt)
{
    fakes::RecordingRenderer renderer;
    const std::string text = ReadSceneFixture("screen_10_2_0_0.txt");
    // Only the alpha property linked: every other slot keeps its default.
    const std::string partial = Replaced(
        text, "links Alpha Dither Fog Material Specific Shade Specular Stencil Texturing VertexColor Wireframe ZBuffer",
        "links -1 Alpha -1");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(partial))) << stream.GetErrorText();
    // Holds a reference of its own, because the stream's top objects are removed further down
    // while the polygon is still needed.
    NiPointer<NiScreenPolygon> polygon = static_cast<NiScreenPolygon*>(stream.GetTopObjectAt(1));
    RenderPropertySet* set = polygon->GetPropertySet();
    EXPECT_EQ(set->GetProperty(NiProperty::ALPHA)->GetTypeRecord()->GetName(), std::string("NiAlphaProperty"));
    // The alpha slot holds the property from the file. The fog slot, which the file leaves open,
    // holds the shared default.
    EXPECT_NE(set->GetProperty(NiProperty::ALPHA), NiProperty::GetDefault(NiProperty::ALPHA));
    EXPECT_EQ(set->GetProperty(NiProperty::FOG), NiProperty::GetDefault(NiProperty::FOG));
    EXPECT_EQ(polygon->GetVertexCount(), 3u);
    EXPECT_NE(polygon->GetTextures(), nullptr);
    EXPECT_EQ(polygon->GetColors(), nullptr);

    renderer.ClearCalls();
    polygon->Draw(&renderer);
    // Drawing makes the polygon's set the renderer's current properties and passes no effects.
    EXPECT_EQ(renderer.GetCurrentProperties(), set);
    EXPECT_EQ(renderer.GetCurrentEffects(), nullptr);
    EXPECT_EQ(renderer.CallsNamed("RenderScreenPolygon").size(), 1u);

    // A copy holds the same property objects in a set of its own.
    CloningContext context;
    NiPointer<NiObject> copy = NiObject::CloneWithContext(polygon, context);
    auto* polygonCopy = static_cast<NiScreenPolygon*>(copy.Get());
    // The set and the vertex array are separate in the copy, but the properties inside the set are
    // the same objects. A change to one of those properties therefore shows in both polygons.
    EXPECT_NE(polygonCopy->GetPropertySet(), set);
    EXPECT_EQ(polygonCopy->GetPropertySet()->GetProperty(NiProperty::ALPHA), set->GetProperty(NiProperty::ALPHA));
    EXPECT_NE(polygonCopy->GetVertices(), polygon->GetVertices());
    EXPECT_TRUE(polygonCopy->IsEquivalent(polygon));

    // Releases the stream's reference to the polygon. Otherwise clearing the pointer below would
    // not destroy it, and no purge call would be recorded.
    stream.RemoveAllTopObjects();
    renderer.ClearCalls();
    // Kept for its address alone, to build the expected text after the polygon is gone. It must
    // not be read through.
    const NiScreenPolygon* gone = polygon;
    polygon = nullptr;
    EXPECT_EQ(renderer.CallsNamed("PurgeScreenPolygonRendererData"),
              (std::vector<std::string>{"PurgeScreenPolygonRendererData(" + fakes::RecordingRenderer::Ptr(gone) + ")"}));
}

TEST_F(ScreenGeometry, ScreenTextureRectanglesCopiesAndDrawing)
{
    fakes::RecordingRenderer renderer;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("screen_10_2_0_0.txt"))))
        << stream.GetErrorText();
    auto* rects = static_cast<NiScreenTexture*>(stream.GetTopObjectAt(2));
    auto* polygon = static_cast<NiScreenPolygon*>(stream.GetTopObjectAt(1));
    ASSERT_EQ(rects->GetScreenRectCount(), 2u);
    const NiScreenTexture::ScreenRect& second = rects->GetScreenRect(1);
    EXPECT_EQ(second.m_usPixTop, 100u);
    EXPECT_EQ(second.m_usTexLeft, 64u);
    EXPECT_EQ(second.m_kColor.a, 0.25f);
    // Both objects link to the same property in the file, so they must end up with one object and
    // not with two equal ones.
    EXPECT_EQ(rects->GetTexturingProperty(), polygon->GetPropertySet()->GetProperty(NiProperty::TEXTURING));
    EXPECT_EQ(rects->GetChangedFlags(), 0u);

    // Set before the copy is made, so that the check below can tell a copied flag from a cleared
    // one.
    rects->MarkAsChanged(NiScreenTexture::CHANGED_COLORS);
    CloningContext context;
    NiPointer<NiObject> copy = NiObject::CloneWithContext(rects, context);
    auto* rectsCopy = static_cast<NiScreenTexture*>(copy.Get());
    EXPECT_TRUE(rectsCopy->IsEquivalent(rects));
    EXPECT_EQ(rectsCopy->GetTexturingProperty(), rects->GetTexturingProperty());
    EXPECT_EQ(rectsCopy->GetChangedFlags(), NiScreenTexture::CHANGED_COLORS);
    NiScreenTexture::ScreenRect moved = second;
    moved.m_usPixLeft = 7;
    // The rectangle is added to the copy alone. The two then differ, so each has a list of its
    // own.
    rectsCopy->AddScreenRect(moved);
    EXPECT_FALSE(rectsCopy->IsEquivalent(rects));

    renderer.ClearCalls();
    rects->Draw(&renderer);
    EXPECT_EQ(renderer.CallsNamed("RenderScreenTexture").size(), 1u);
}

} // namespace
