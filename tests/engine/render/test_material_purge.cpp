// A material property that goes takes the render-state cache's copy with it,
// through the renderer, also when it was the current one.
#include <gtest/gtest.h>

#include "NiRenderProperties.h"
#include "RendererTestSupport.h"

namespace {

class MaterialPurge : public fakes::RendererTest {};

TEST_F(MaterialPurge, ADeletedMaterialLeavesTheCache)
{
    ASSERT_NE(Make(fakes::FullScreenParams(640, 480)), nullptr) << LastError();
    NiPointer<NiMaterialProperty> kept = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> gone = new NiMaterialProperty;
    m_renderer->GetRenderState()->ApplyMaterial(kept);
    m_renderer->GetRenderState()->ApplyMaterial(gone);
    ASSERT_NE(kept->GetRendererData(), nullptr);
    ASSERT_NE(gone->GetRendererData(), nullptr);
    gone = nullptr;  // destruction purges it (LeakSanitizer checks the record went)
    m_renderer->PurgeMaterial(kept);
    EXPECT_EQ(kept->GetRendererData(), nullptr);
    m_renderer->PurgeMaterial(nullptr);
    // The next material is set again rather than taken for the forgotten one.
    m_renderer->GetRenderState()->ApplyMaterial(kept);
    EXPECT_NE(kept->GetRendererData(), nullptr);
    m_renderer->PurgeMaterial(kept);
}

}  // namespace
