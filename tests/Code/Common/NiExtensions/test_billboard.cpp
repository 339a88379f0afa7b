// The direction-atlas billboard: hidden until an atlas is set, the quad's
// corners and texture coordinates, refused atlases, the row chosen from the
// camera's heading, the turn towards the camera, and its own frame stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CBillboard3D.h"
#include "FormatPrefs.h"
#include "NiCamera.h"
#include "NiGeometryData.h"
#include "NiMathConstants.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiTextureTransformController.h"
#include "NiTriShape.h"
#include "PixelFormat.h"
#include "platform/win32/Debug.h"

namespace {

// Drives CBillboard3D with a made-up texture and camera and reads the outcome back from the quad's
// geometry, the base map's transform or the controller. SetAtlas is the gate: it fills in the
// corners and texture coordinates, attaches the controller and shows the billboard, so the tests
// of rows, turning and stepping first assert that it succeeded. From then on v of the texture
// transform picks the row and u the frame, while the cull pass sets the world rotation.
NiPointer<NiTexture> Atlas(uint32_t width, uint32_t height)
{
    // The pixels are not filled in, because the checks depend on the texture's width and height
    // alone.
    NiPointer<NiPixelData> pixels = new NiPixelData(width, height, PixelFormat::RGBA32(), 1);
    return NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs());
}

NiPointer<NiCamera> CameraAt(const NiPoint3& position, const NiPoint3& direction)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(position);
    // Columns: direction, up, right.
    const NiPoint3 up(0, 0, 1);
    // Cross product of direction and up. Looking along +x, (1, 0, 0) x (0, 0, 1) gives right = (0,
    // -1, 0).
    const NiPoint3 right(direction.y * up.z - direction.z * up.y, direction.z * up.x - direction.x * up.z,
                         direction.x * up.y - direction.y * up.x);
    Matrix3x3 r;
    r.SetColumns(direction, up, right);
    camera->SetRotate(r);
    camera->UpdateAtTime(0.0f, false);
    return camera;
}

// No step of the chain is checked for null, so call it only after a successful SetAtlas.
const NiTextureTransform* BaseTransform(const CBillboard3D& b)
{
    return b.GetTexturingProperty()->GetBaseMap()->GetTextureTransform();
}

}  // namespace

TEST(Billboard, HiddenUntilAnAtlasIsSet)
{
    NiPointer<CBillboard3D> b = new CBillboard3D;
    EXPECT_TRUE(b->GetAppCulled());
    EXPECT_EQ(b->GetMode(), NiBillboardNode::RIGID_FACE_CAMERA);
    NiTriShape* quad = b->GetQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetModelData()->GetVertexCount(), 4u);
    EXPECT_EQ(quad->GetModelData()->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(b->GetAlphaProperty()->GetFlags(), 0x00ED);
    EXPECT_EQ(b->GetTexturingProperty()->GetApplyMode(), 2u);
    // The mask keeps bits 1 to 4: 1, 3 and 4 must be set and 2 clear, while the other flag bits
    // may differ.
    EXPECT_EQ(quad->GetFlags() & 0x1E, 0x1A);

    NiPointer<NiTexture> atlas = Atlas(128, 256);
    ASSERT_TRUE(b->SetAtlas(atlas, 4, 1, 32, 64, 0, 0, 1.0f, 1.0f, nullptr));
    EXPECT_FALSE(b->GetAppCulled());
    const NiPoint3* v = quad->GetModelData()->GetVertices();
    // The quad lies on its side: x spans the frame height (64 / 2 = 32) and y the frame width (32
    // / 2 = 16). The turn towards the camera later stands x upright.
    const NiPoint3 want[4] = {{-32, -16, 0}, {32, -16, 0}, {32, 16, 0}, {-32, 16, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, want[i].x) << i;
        EXPECT_EQ(v[i].y, want[i].y) << i;
        EXPECT_EQ(v[i].z, want[i].z) << i;
    }
    const NiTexCoord* uv = quad->GetModelData()->TextureSetCoords(0);
    // One frame covers 32 / 128 of the width and 64 / 256 of the height, both 0.25. v falls to 0
    // towards +x, the end that becomes the top, and u falls to 0 towards +y.
    const float wantUV[4][2] = {{0.25f, 0.25f}, {0.25f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.25f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(uv[i].u, wantUV[i][0]) << i;
        EXPECT_EQ(uv[i].v, wantUV[i][1]) << i;
    }
    // Offsets and sizes scale the corners.
    ASSERT_TRUE(b->SetAtlas(atlas, 4, 1, 32, 64, 3, 10, 2.0f, 0.5f, nullptr));
    // v still points at the live vertices, since SetAtlas rewrites them in place. The height scale
    // 0.5 acts on x: offset 10 * 0.5 = 5, half height 32 * 0.5 = 16. The width scale 2 acts on y:
    // offset 3 * 2 = 6, half width 16 * 2 = 32.
    EXPECT_EQ(v[0].x, 5.0f - 16.0f);
    EXPECT_EQ(v[0].y, 6.0f - 32.0f);
}

TEST(Billboard, RefusedAtlasesLeaveItHidden)
{
    NiPointer<NiTexture> atlas = Atlas(128, 256);
    // The assertion text must match the recorded expression letter for letter, so rewording a
    // condition in SetAtlas means changing it here too.
    struct Case {
        NiTexture* texture;
        uint32_t frames, dirs, width, height;
        const char* assertion;
    };
    // The limits grow with the counts: 129 is one more than 128 * 1, and 513 one more than 256 *
    // 2. A count of 0 makes the matching size limit 0 as well, so the search below asks only that
    // the named assertion is among those recorded.
    const Case cases[] = {
        {nullptr, 4, 1, 32, 64, "pkTexture"},
        {atlas, 0, 1, 32, 64, "uiFrameCount"},
        {atlas, 4, 0, 32, 64, "uiDirCount"},
        {atlas, 4, 1, 0, 64, "uiFrameWidth && uiFrameWidth <= (pkTexture->GetWidth() * uiFrameCount)"},
        {atlas, 1, 1, 129, 64, "uiFrameWidth && uiFrameWidth <= (pkTexture->GetWidth() * uiFrameCount)"},
        {atlas, 4, 2, 32, 513, "uiFrameHeight && uiFrameHeight <= (pkTexture->GetHeight() * uiDirCount)"},
        {atlas, 4, 1, 32, 0, "uiFrameHeight && uiFrameHeight <= (pkTexture->GetHeight() * uiDirCount)"},
    };
    for (const Case& c : cases) {
        NiPointer<CBillboard3D> b = new CBillboard3D;
        // Two pairs of cases share an expression, so a record left from the case before could
        // satisfy the search.
        platform::ClearRecordedAsserts();
        EXPECT_FALSE(b->SetAtlas(c.texture, c.frames, c.dirs, c.width, c.height, 0, 0, 1, 1, nullptr))
            << c.assertion;
        EXPECT_TRUE(b->GetAppCulled()) << c.assertion;
        EXPECT_EQ(b->GetController(), nullptr);
        bool named = false;
        for (const platform::AssertRecord& a : platform::RecordedAsserts())
            named = named || a.expression == c.assertion;
        EXPECT_TRUE(named) << c.assertion;
    }
    // A shown billboard is hidden again by a refused atlas.
    NiPointer<CBillboard3D> b = new CBillboard3D;
    ASSERT_TRUE(b->SetAtlas(atlas, 4, 1, 32, 64, 0, 0, 1, 1, nullptr));
    // 1000 exceeds the limit of 256 * 1.
    EXPECT_FALSE(b->SetAtlas(atlas, 4, 1, 32, 1000, 0, 0, 1, 1, nullptr));
    EXPECT_TRUE(b->GetAppCulled());
}

TEST(Billboard, RowsFollowTheCameraHeading)
{
    NiPointer<NiTexture> atlas = Atlas(128, 256);
    struct Case {
        uint32_t dirs;
        size_t rowsSeen;
    };
    for (const Case& c : {Case{8, 8}, Case{1, 1}, Case{3, 3}, Case{4, 4}}) {
        NiPointer<CBillboard3D> b = new CBillboard3D;
        ASSERT_TRUE(b->SetAtlas(atlas, 4, c.dirs, 32, 32, 0, 0, 1, 1, nullptr));
        std::set<uint32_t> rows;
        // Same heading as step 0 but another position: a row that depended on where the camera
        // stands could add a change at once.
        uint32_t previous = b->SelectDirection(CameraAt({0, 0, 0}, {1, 0, 0}));
        int changes = 0;
        // The end is inclusive. Step 64 is back at the starting heading, so the return to the
        // first row is counted and a full turn gives as many changes as rows, not one fewer. A
        // step is 5.625 degrees, against 45 for one of 8 rows.
        for (int step = 0; step <= 64; ++step) {
            const float angle = NI_TWO_PI * static_cast<float>(step) / 64.0f;
            const uint32_t row = b->SelectDirection(CameraAt({5, 5, 0}, {std::cos(angle), std::sin(angle), 0}));
            EXPECT_LT(row, c.dirs);
            rows.insert(row);
            changes += row != previous;
            previous = row;
        }
        EXPECT_EQ(rows.size(), c.rowsSeen) << c.dirs;
        // Each row is passed once in a turn.
        EXPECT_EQ(changes, c.dirs == 1 ? 0 : static_cast<int>(c.dirs)) << c.dirs;
    }
}

TEST(Billboard, RowSetsTheVTranslation)
{
    NiPointer<CBillboard3D> b = new CBillboard3D;
    ASSERT_TRUE(b->SetAtlas(Atlas(128, 256), 4, 8, 32, 32, 0, 0, 1, 1, nullptr));
    b->SetDirectionRow(5, false);
    // 0.125 is 32 / 256, the share of the atlas one row takes. Row 5 starts at 0.625, which a
    // float holds exactly, so an exact comparison works.
    EXPECT_EQ(BaseTransform(*b)->GetTranslate().v, 5.0f * 0.125f);
    EXPECT_EQ(b->GetCurrentRow(), 5u);
}

// CullChildren does the turning: the billboard itself is not moved or updated between the two
// checks, only the camera differs.
TEST(Billboard, TurnsAboutItsUpAxisTowardsTheCamera)
{
    NiPointer<CBillboard3D> b = new CBillboard3D;
    ASSERT_TRUE(b->SetAtlas(Atlas(128, 256), 4, 1, 32, 64, 0, 0, 1, 1, nullptr));
    b->UpdateAtTime(0.0f, false);
    // Straight above: no horizontal offset, the quad stays unturned.
    b->CullChildren(CameraAt({0, 0, 10}, {0, 0, -1}));
    EXPECT_TRUE(b->GetWorldRotate().Equals(Matrix3x3()));
    EXPECT_TRUE(b->GetQuad()->GetWorldRotate().Equals(Matrix3x3()));
    // From +x: the quad's x axis becomes the node's up (z), its face +x.
    b->CullChildren(CameraAt({10, 0, 0}, {-1, 0, 0}));
    // Read by columns, x goes to +z, y to -y and the normal z to +x. The minus on y keeps this a
    // rotation; +y would mirror the picture.
    EXPECT_TRUE(b->GetWorldRotate().Equals(Matrix3x3(0, 0, 1, 0, -1, 0, 1, 0, 0)));
}

TEST(Billboard, ItsOwnControllerStepsThroughTheFrames)
{
    NiPointer<CBillboard3D> b = new CBillboard3D;
    ASSERT_TRUE(b->SetAtlas(Atlas(128, 256), 4, 1, 32, 64, 0, 0, 1, 1, nullptr));
    NiTextureTransformController* controller = b->GetController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetTarget(), b->GetTexturingProperty());
    b->UpdateAtTime(0.25f, true);
    // A frame is 32 / 128 = 0.25 wide, so u = 0.25 is frame 1.
    EXPECT_EQ(BaseTransform(*b)->GetTranslate().u, 0.25f);
    b->UpdateAtTime(0.6f, true);
    // u holds between steps instead of sliding: at 0.6 it rests on frame 2, 2 * 0.25 = 0.5.
    EXPECT_EQ(BaseTransform(*b)->GetTranslate().u, 0.5f);
    // Detaching does more than drop the controller: the billboard is hidden again as well.
    b->DetachController();
    EXPECT_EQ(b->GetController(), nullptr);
    EXPECT_TRUE(b->GetAppCulled());
}
