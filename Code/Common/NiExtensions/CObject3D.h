// The scene node of a named 3D model: a node with two data values, tied to
// the template it was cloned from. Also the live count and the wrap hook.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiNode.h"
#include "NiPointer.h"

class CObject3D;

// Called with every object made from a source node (the city loader sets
// it while it loads cities).
using Object3DWrapHook = void (*)(CObject3D* object);
extern std::atomic<Object3DWrapHook> g_pfnObject3DWrapHook;

class CObject3D : public NiNode {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    // The stream's factory: the defaults, no name.
    static NiObject* StreamCreate();

    // Named; with a source, its data values and a copy of its node members
    // (its children cloned into this object).
    CObject3D(const char* name, NiNode* source);
    ~CObject3D() override;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // "COBJECT3D_DATA" of the node (integers extra data): values 0 and 1,
    // a missing value 0; without it 1 and 0.
    static void ReadObjectData(const NiObjectNET* node, int32_t& value0, int32_t& value1);

    int32_t GetData0() const { return m_iData0; }
    int32_t GetData1() const { return m_iData1; }
    void SetData(int32_t value0, int32_t value1)
    {
        m_iData0 = value0;
        m_iData1 = value1;
    }
    // Null for a template and for objects never registered.
    CObject3D* GetTemplate() const { return m_spTemplate; }
    bool IsRegistered() const { return m_bRegistered; }

    // Objects alive now (the manager's constructor resets it).
    static int32_t GetTotalObjects() { return ms_iLiveCount.load(std::memory_order_relaxed); }
    static void ResetTotalObjects() { ms_iLiveCount.store(0, std::memory_order_relaxed); }

private:
    friend class Object3DManager;
    // A copy's shell: no name, the given child capacity.
    explicit CObject3D(uint32_t childCapacity);
    void CopyFromSource(NiNode* source);
    void CopyMembers(CObject3D* copy, CloningContext& context);
    void SetRegistered(bool registered) { m_bRegistered = registered; }

    int32_t m_iData0 = 1;
    int32_t m_iData1 = 0;
    NiPointer<CObject3D> m_spTemplate;
    bool m_bRegistered = false;

    static std::atomic<int32_t> ms_iLiveCount;
};
