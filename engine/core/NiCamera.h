// Cameras: a scene object whose world transform gives the eye and its axes,
// a view frustum the projection and a viewport the part of the target it
// draws into. It keeps the six world-space planes culling tests against,
// a world-to-clip matrix, the scene it draws, the renderer it draws with,
// and the screen polygons and textures it draws over its view.
#pragma once

#include <cstdint>

#include "NiAVObject.h"
#include "NiFrustum.h"
#include "NiScreenPolygon.h"
#include "PointerArrays.h"

class NiRenderer;

class NiCamera : public NiAVObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiCamera; }

    // The frustum planes, in this order; normals point into the frustum.
    enum : uint32_t {
        NEAR_PLANE = 0, FAR_PLANE = 1, LEFT_PLANE = 2, RIGHT_PLANE = 3, TOP_PLANE = 4, BOTTOM_PLANE = 5,
        MAX_PLANES = 6,
    };
    // Every plane to test: the mask between cull passes.
    static constexpr uint32_t ALL_PLANES = 0x3F;

    // Frustum (-0.5, 0.5, 0.5, -0.5, 1, 2, perspective), the whole target,
    // no scene, no renderer; planes, axes and matrix from the identity.
    NiCamera();
    // Empties both screen lists, then releases the renderer and the scene.
    ~NiCamera() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Ignores the orthographic flag, the scene and the camera flags.
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    // Then the axes, the planes and the matrix.
    void UpdateWorldTransform() override;
    // The centre follows the camera; the radius is left as it is.
    void UpdateWorldBound() override;
    void PurgeRendererData(NiRenderer* renderer) override;

    // Nothing without a renderer. Else: camera data, frame start, the scene
    // culled and drawn through the renderer's accumulator (directly when it
    // is busy with another pass), the screen polygons and textures, and the
    // frame end. A scene whose bound has radius 0 draws nothing of itself.
    virtual void RenderScene();

    // --- View (NiCamera.cpp)
    void UpdatePlanes();
    void UpdateWorldToClip();
    const NiFrustum& GetViewFrustum() const { return m_kViewFrustum; }
    // Recomputes the planes and the matrix.
    void SetViewFrustum(const NiFrustum& frustum);
    const ViewportRect& GetViewPort() const { return m_kPort; }
    void SetViewPort(const ViewportRect& port) { m_kPort = port; }
    const NiPoint3& GetWorldLocation() const { return GetWorldTranslate(); }
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    const NiPoint3& GetWorldUpVector() const { return m_kWorldUp; }
    const NiPoint3& GetWorldRightVector() const { return m_kWorldRight; }
    // Rows of M for (X, 1): rows 0, 1 and 3 give x and y from -1 to 1 across
    // the frustum once divided by the fourth; row 2 gives depth 0 at near
    // and 1 at far.
    const float (&GetWorldToClipMatrix() const)[4][4] { return m_aafWorldToClip; }
    const Plane& GetFrustumPlane(uint32_t index) const { return m_akPlanes[index < MAX_PLANES ? index : 0]; }
    uint32_t GetActivePlaneMask() const { return m_uiActivePlanes; }
    void SetActivePlaneMask(uint32_t mask) { m_uiActivePlanes = mask; }
    float GetLODAdjust() const { return m_fLODAdjust; }
    void SetLODAdjust(float adjust) { m_fLODAdjust = adjust; }
    uint16_t GetCameraFlags() const { return m_usCameraFlags; }
    void SetCameraFlags(uint16_t flags) { m_usCameraFlags = flags; }

    // Frustum point of target point (u, v), both always written; true when
    // the point lies in the viewport, edges included.
    bool ViewportToFrustum(float u, float v, float& x, float& y) const;
    // The view ray through frustum point (x, y); always true. Orthographic
    // rays start on the plane through the eye at x·right + y·up, where the
    // planes put that point.
    bool WindowPointToRay(float x, float y, NiPoint3& origin, NiPoint3& direction) const;
    // False without a renderer, for a target without pixels and for a
    // point outside the viewport.
    bool PixelToRay(uint32_t x, uint32_t y, NiPoint3& origin, NiPoint3& direction) const;

    // --- Scene and renderer
    NiAVObject* GetScene() const { return m_spScene; }
    void SetScene(NiAVObject* scene) { m_spScene = scene; }
    NiRenderer* GetRenderer() const;
    void SetRenderer(NiRenderer* renderer);
    // When there is a renderer: its clear of the viewport (NiClearFlags).
    void ClearViewport(uint32_t flags);
    void DisplayFrame();

    // --- Screen polygons and textures (NiCameraScreen.cpp)
    // Appended; null is refused (-1). The index it went to otherwise.
    int32_t AddScreenPolygon(NiScreenPolygon* polygon);
    // False when the polygon is not held.
    bool RemoveScreenPolygon(NiScreenPolygon* polygon);
    void RemoveAllScreenPolygons();
    uint32_t GetScreenPolygonCount() const { return m_kScreenPolygons.GetSize(); }
    NiScreenPolygon* GetScreenPolygonAt(uint32_t index) const { return m_kScreenPolygons.GetAt(index); }
    int32_t AddScreenTexture(NiScreenTexture* texture);
    bool RemoveScreenTexture(NiScreenTexture* texture);
    void RemoveAllScreenTextures();
    uint32_t GetScreenTextureCount() const { return m_kScreenTextures.GetSize(); }
    NiScreenTexture* GetScreenTextureAt(uint32_t index) const { return m_kScreenTextures.GetAt(index); }
    // In index order, empty slots skipped.
    void DrawScreenPolygons();
    void DrawScreenTextures();
    // Sets the changed bit of every polygon, so its renderer data is rebuilt.
    void MarkScreenPolygonsChanged();

protected:
    // The camera's part of a copy: the copy has no scene and no renderer.
    void CopyIntoClone(NiCamera* copy, CloningContext& context);
    // Axes from the world rotation: direction column 0, up column 1, right
    // column 2 (it looks along its local X axis).
    virtual void ComputeAxes();
    void SetAxes(const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right);
    // Camera data and frame start, shared by both kinds of camera.
    void BeginView(NiRenderer* renderer);
    // The screen lists in files: links taken back (nulls kept), objects
    // registered, and every slot written.
    void LinkScreenLists(NiStream& stream, bool withTextures);
    void RegisterScreenLists(NiStream& stream);
    void SaveScreenLists(NiStream& stream);
    void CopyScreenListsInto(NiCamera* copy, CloningContext& context);
    void FixUpScreenLists(CloningContext& context);
    bool ScreenListsEquivalent(const NiCamera* other) const;
    void PurgeScreenLists(NiRenderer* renderer);
    void ReleaseScreenLists();

    NiFrustum m_kViewFrustum;

private:
    uint16_t m_usCameraFlags = 0;
    float m_aafWorldToClip[4][4] = {};
    float m_fRmL = 0.0f; // 2 / (right - left)
    float m_fTmB = 0.0f; // 2 / (top - bottom)
    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kWorldUp{0.0f, 1.0f, 0.0f};
    NiPoint3 m_kWorldRight{0.0f, 0.0f, 1.0f};
    ViewportRect m_kPort;
    NiPointer<NiAVObject> m_spScene;
    PointerArray<NiScreenPolygon> m_kScreenPolygons{5, 5};
    PointerArray<NiScreenTexture> m_kScreenTextures{5, 5};
    // Held through its root, so this header needs only the declaration.
    NiPointer<NiObject> m_spRenderer;
    Plane m_akPlanes[MAX_PLANES];
    uint32_t m_uiActivePlanes = ALL_PLANES;
    float m_fLODAdjust = 1.0f;
};
