// CObject3D: construction from a source node, cloning, destruction (which
// takes a template out of the manager), its stream record and data values.
#include "CObject3D.h"

#include <cstring>

#include "CloningContext.h"
#include "NiExtensionsAssert.h"
#include "NiExtraData.h"
#include "NiStream.h"
#include "Object3DManager.h"

// Makes model nodes in three ways, as a named copy of a source node, as a clone of another object,
// or from a stream, and keeps the count of live ones. Cloning passes on the two data values and
// the link to the template. That link and the registered flag together tell the destructor whether
// the object is a template the manager has to forget.
std::atomic<Object3DWrapHook> g_pfnObject3DWrapHook{nullptr};
std::atomic<int32_t> CObject3D::ms_iLiveCount{0};

const NiTypeRecord CObject3D::ms_RTTI("CObject3D", &NiNode::ms_RTTI);

namespace {
// Reaches the node's protected copy step for a source that is not a
// CObject3D (a plain node read from a file).
struct NodeCopyAccess : NiNode {
    static void Copy(NiNode* source, NiNode* copy, CloningContext& context)
    {
        (source->*(&NodeCopyAccess::CopyIntoClone))(copy, context);
    }
};
}  // namespace

NiObject* CObject3D::StreamCreate() { return new CObject3D(0u); }

CObject3D::CObject3D(uint32_t childCapacity) : NiNode(childCapacity)
{
    // Relaxed order is enough: the counter guards no other data. Each constructor adds one and the
    // destructor takes one off.
    ms_iLiveCount.fetch_add(1, std::memory_order_relaxed);
}

CObject3D::CObject3D(const char* name, NiNode* source) : NiNode(0)
{
    ms_iLiveCount.fetch_add(1, std::memory_order_relaxed);
    // The name has to be set before CopyFromSource, which saves it and puts it back after the
    // copy.
    AssignName(name);
    if (source) {
        ReadObjectData(source, m_iData0, m_iData1);
        CopyFromSource(source);
    }
}

CObject3D::~CObject3D()
{
    // A registered object with a template is a clone and just lets go of its reference; one
    // without is the template itself and leaves the manager.
    if (m_bRegistered) {
        if (m_spTemplate)
            m_spTemplate = nullptr;
        else
            Object3DManager::Get()->ForgetTemplate(this);
    }
    ms_iLiveCount.fetch_sub(1, std::memory_order_relaxed);
}

void CObject3D::ReadObjectData(const NiObjectNET* node, int32_t& value0, int32_t& value1)
{
    // The defaults stand when the extra data is missing or of another kind. Extra data holding the
    // single value 7 gives 7 and 0.
    value0 = 1;
    value1 = 0;
    const NiExtraData* extra = node ? node->FindExtraData("COBJECT3D_DATA") : nullptr;
    const NiIntegersExtraData* ints =
        static_cast<const NiIntegersExtraData*>(NiObject::CastIfKindOf(&NiIntegersExtraData::ms_RTTI, extra));
    if (!ints)
        return;
    value0 = ints->ValueAt(0);
    value1 = ints->ValueAt(1);
}

void CObject3D::CopyFromSource(NiNode* source)
{
    CloningContext context;
    context.m_uiNameMode = CloningContext::NAME_COPY;
    context.m_cAppendChar = '%';
    // The copy step names the copy after the source; this object keeps the
    // name it was given.
    char* name = nullptr;
    // The text is copied to a buffer of its own, since renaming this object may free the string
    // NameText points to.
    if (NameText()) {
        name = new char[std::strlen(NameText()) + 1];
        std::strcpy(name, NameText());
    }
    NodeCopyAccess::Copy(source, this, context);
    AssignName(name);
    delete[] name;

    NiObject* copy = nullptr;
    // The copy step should have entered the source in the context's map. A miss is reported, and
    // the fix-up runs all the same.
    const bool cloned = context.m_kCopies.Lookup(source, copy);
    NIX_ASSERT(cloned, "bCloned");
    source->FixUpClone(context);
    // The hook comes last, so it sees the name, data values and children in place. The object is
    // not registered yet at this point.
    if (Object3DWrapHook hook = g_pfnObject3DWrapHook.load(std::memory_order_acquire))
        hook(this);
}

NiObject* CObject3D::MakeCopy(CloningContext& context)
{
    CObject3D* copy = new CObject3D(GetArrayCount());
    CopyMembers(copy, context);
    return copy;
}

void CObject3D::CopyMembers(CObject3D* copy, CloningContext& context)
{
    CopyIntoClone(copy, context);
    copy->m_iData0 = m_iData0;
    copy->m_iData1 = m_iData1;
    // Take a registered template T: its own link is null, so the copy gets null here and T below.
    // A clone of that copy receives T directly from this line.
    copy->m_spTemplate = m_spTemplate;
    copy->m_bRegistered = m_bRegistered;
    // A clone of a template refers to it; clones of clones keep the first.
    if (m_bRegistered && !m_spTemplate)
        copy->m_spTemplate = this;
}

void CObject3D::LoadFromStream(NiStream& stream)
{
    // The base record comes first, then the two values, in the order SaveToStream writes them.
    // Template link and registration are not stored, so a loaded object has neither.
    NiNode::LoadFromStream(stream);
    m_iData0 = stream.ReadInt32();
    m_iData1 = stream.ReadInt32();
}

void CObject3D::SaveToStream(NiStream& stream)
{
    NiNode::SaveToStream(stream);
    stream.WriteInt32(m_iData0);
    stream.WriteInt32(m_iData1);
}

bool CObject3D::IsEquivalent(const NiObject* other) const
{
    // The kind check also protects the cast below. Template and registration are not compared, so
    // a clone can equal its template.
    const bool kind = NiObject::CastIfKindOf(&ms_RTTI, other) != nullptr;
    NIX_ASSERT(kind, "NiIsKindOf(CObject3D, pkObject)");
    if (!kind || !NiNode::IsEquivalent(other))
        return false;
    const CObject3D* o = static_cast<const CObject3D*>(other);
    return m_iData0 == o->m_iData0 && m_iData1 == o->m_iData1;
}

void CObject3D::AddDebugStrings(NiDebugStrings& lines) const
{
    NiNode::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("CObject3D"));
    lines.push_back(FormatDebugInt("m_iData0", m_iData0));
    lines.push_back(FormatDebugInt("m_iData1", m_iData1));
    lines.push_back(FormatDebugPointer("m_spTemplate", m_spTemplate.Get()));
    lines.push_back(FormatDebugBool("m_bRegistered", m_bRegistered));
}
