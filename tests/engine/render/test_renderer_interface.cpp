// The Direct3D 9 renderer's place: it implements the engine's renderer
// interface, which the engine core holds without knowing it.
#include <gtest/gtest.h>

#include <type_traits>

#include "NiDX9Renderer.h"

namespace {

static_assert(std::is_base_of_v<NiRenderer, NiDX9Renderer>);
static_assert(!std::is_abstract_v<NiDX9Renderer>);

TEST(RendererInterface, TypeRecordIsTheEngines)
{
    EXPECT_STREQ(NiRenderer::ms_RTTI.GetName(), "NiRenderer");
    EXPECT_TRUE(NiRenderer::ms_RTTI.IsKindOf(&NiObject::ms_RTTI));
}

} // namespace
