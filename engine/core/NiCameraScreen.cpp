// A camera's screen polygons and screen textures: the lists, drawing them
// over the view, and their part in files, clones and equivalence.
#include "CloningContext.h"
#include "NiCamera.h"
#include "NiRenderer.h"
#include "NiScreenPolygon.h"
#include "NiStream.h"

namespace {

// Keeps a camera's two overlay lists, polygons and textures, with one set of templates doing the
// work for both. The member functions apply a template to the polygons first and then to the
// textures; saving and linking must keep that order, since links are taken back in sequence. Lists
// may hold empty slots, which drawing, registering and purging skip but saving writes out, so the
// count and the links agree. Adding refuses null and returns -1.
template <class T>
int32_t AddTo(PointerArray<T>& list, T* element)
{
    if (!element)
        return -1;
    return static_cast<int32_t>(list.Add(element));
}

// Removes the first match only, so an element added twice stays once. Null matches nothing, not
// even an empty slot, and returns false.
template <class T>
bool RemoveFrom(PointerArray<T>& list, T* element)
{
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
        if (element && list.GetAt(i) == element) {
            list.RemoveAt(i);
            return true;
        }
    }
    return false;
}

// Appends to the list without clearing it first, and stops at the first stream failure.
template <class T>
void LinkList(NiStream& stream, PointerArray<T>& list)
{
    // The count was checked against the file's bytes when read.
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        T* element = stream.template ResolveNextLinkAs<T>();
        // Checked again because resolving the link may itself have failed, and that result must
        // not enter the list.
        if (!stream.HasFailed())
            list.Add(element);
    }
}

template <class T>
void RegisterList(NiStream& stream, const PointerArray<T>& list)
{
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
        if (T* element = list.GetAt(i))
            element->RegisterForSave(stream);
    }
}

template <class T>
void SaveList(NiStream& stream, const PointerArray<T>& list)
{
    // The count includes empty slots, and one index is written for each of them too; skipping
    // nulls here would make the reader take links that belong to what follows.
    stream.WriteUInt32(list.GetSize());
    for (uint32_t i = 0; i < list.GetSize(); ++i)
        stream.WriteObjectIndex(list.GetAt(i));
}

// Replaces the target's contents and keeps positions: with elements at 0 and 2 and slot 1 empty,
// the copies land at 0 and 2.
template <class T>
void CopyList(const PointerArray<T>& from, PointerArray<T>& to, CloningContext& context)
{
    to.ReleaseAll();
    // Room is made before the loop because PutAt places by index rather than appending.
    if (to.GetCapacity() < from.GetSize())
        to.SetCapacity(from.GetSize());
    for (uint32_t i = 0; i < from.GetSize(); ++i) {
        if (T* element = from.GetAt(i))
            to.PutAt(i, static_cast<T*>(NiObject::CloneOrReuse(element, context)));
    }
}

template <class T>
void FixUpList(const PointerArray<T>& list, CloningContext& context)
{
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
        bool processed = false;
        T* element = list.GetAt(i);
        // Only the presence of an entry counts, not the value looked up, so an element already
        // recorded as processed is not fixed up again.
        if (element && !context.m_kProcessed.Lookup(element, processed))
            element->FixUpClone(context);
    }
}

// Order matters, and elements are compared by IsEquivalent rather than by address, so two cameras
// with separate but equal polygons match.
template <class T>
bool SameLists(const PointerArray<T>& a, const PointerArray<T>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (uint32_t i = 0; i < a.GetSize(); ++i) {
        const T* x = a.GetAt(i);
        const T* y = b.GetAt(i);
        // The first test is true when exactly one of the two slots is empty; two empty slots count
        // as equal.
        if (!x != !y || (x && !x->IsEquivalent(y)))
            return false;
    }
    return true;
}

} // namespace

// --- The lists

int32_t NiCamera::AddScreenPolygon(NiScreenPolygon* polygon) { return AddTo(m_kScreenPolygons, polygon); }

bool NiCamera::RemoveScreenPolygon(NiScreenPolygon* polygon) { return RemoveFrom(m_kScreenPolygons, polygon); }

void NiCamera::RemoveAllScreenPolygons() { m_kScreenPolygons.ReleaseAll(); }

int32_t NiCamera::AddScreenTexture(NiScreenTexture* texture) { return AddTo(m_kScreenTextures, texture); }

bool NiCamera::RemoveScreenTexture(NiScreenTexture* texture) { return RemoveFrom(m_kScreenTextures, texture); }

void NiCamera::RemoveAllScreenTextures() { m_kScreenTextures.ReleaseAll(); }

void NiCamera::ReleaseScreenLists()
{
    m_kScreenPolygons.ReleaseAll();
    m_kScreenTextures.ReleaseAll();
}

// --- Drawing

void NiCamera::DrawScreenPolygons()
{
    // RenderScene calls this between frame start and end, after the scene, so the polygons are
    // drawn over it.
    NiRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    for (uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i) {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
            polygon->Draw(renderer);
    }
}

// Runs after the polygons in RenderScene. Here the renderer draws each element, whereas a polygon
// is asked to draw itself.
void NiCamera::DrawScreenTextures()
{
    NiRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    for (uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i) {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
            renderer->RenderScreenTexture(texture);
    }
}

void NiCamera::MarkScreenPolygonsChanged()
{
    for (uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i) {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
            polygon->MarkAsChanged(NiScreenPolygon::CHANGED_POSITIONS);
    }
}

// Works on the renderer passed in, which need not be the camera's own and must not be null.
void NiCamera::PurgeScreenLists(NiRenderer* renderer)
{
    for (uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i) {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
            renderer->PurgeScreenPolygonRendererData(polygon);
    }
    for (uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i) {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
            renderer->PurgeScreenTextureRendererData(texture);
    }
}

// --- Files, clones and equivalence

void NiCamera::LinkScreenLists(NiStream& stream, bool withTextures)
{
    // Polygons come first to match SaveScreenLists. Without textures, the second list is left
    // alone and no links are taken for it.
    LinkList(stream, m_kScreenPolygons);
    if (withTextures)
        LinkList(stream, m_kScreenTextures);
}

void NiCamera::RegisterScreenLists(NiStream& stream)
{
    RegisterList(stream, m_kScreenPolygons);
    RegisterList(stream, m_kScreenTextures);
}

void NiCamera::SaveScreenLists(NiStream& stream)
{
    SaveList(stream, m_kScreenPolygons);
    SaveList(stream, m_kScreenTextures);
}

void NiCamera::CopyScreenListsInto(NiCamera* copy, CloningContext& context)
{
    CopyList(m_kScreenPolygons, copy->m_kScreenPolygons, context);
    CopyList(m_kScreenTextures, copy->m_kScreenTextures, context);
}

void NiCamera::FixUpScreenLists(CloningContext& context)
{
    FixUpList(m_kScreenPolygons, context);
    FixUpList(m_kScreenTextures, context);
}

// The other camera must not be null. The textures are compared only when the polygons already
// match.
bool NiCamera::ScreenListsEquivalent(const NiCamera* other) const
{
    return SameLists(m_kScreenPolygons, other->m_kScreenPolygons) &&
           SameLists(m_kScreenTextures, other->m_kScreenTextures);
}
