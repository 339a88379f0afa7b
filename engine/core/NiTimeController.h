// The base of every controller: the target it drives, its place in the
// target's chain, the timing (flags, frequency, phase, key-time range) that
// turns application time into scaled time, and its stream record.
#pragma once

#include <cfloat>
#include <cstdint>

#include "NiObject.h"

class NiObjectNET;

// The longest controller chain a file may give an object: the chain's
// saving and cloning go one nested call per controller.
constexpr uint32_t NI_MAX_CONTROLLER_CHAIN = 1000;

class NiTimeController : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Flag word: bit 0 anim type, bits 1-2 cycle type, bit 3 active, bit 4
    // play backwards, bit 5 manager-controlled; the rest is kept as read.
    enum AnimType : uint16_t { APP_TIME = 0, APP_INIT = 1 };
    enum CycleType : uint16_t { LOOP = 0, REVERSE = 1, CLAMP = 2, MAX_CYCLE_TYPES = 3 };
    enum : uint16_t {
        ANIMTYPE_MASK = 0x0001,
        CYCLETYPE_MASK = 0x0006,
        CYCLETYPE_POS = 1,
        ACTIVE_MASK = 0x0008,
        DIRECTION_MASK = 0x0010,
        MANAGERCONTROLLED_MASK = 0x0020,
        DEFAULT_FLAGS = 0x000C,
    };
    // The versions whose records differ: the play-backwards byte exactly at
    // the first, the flag word without that bit before it, the legacy flags
    // before the second, the manager bit kept from the third.
    static constexpr uint32_t VERSION_BACKWARDS_BYTE = (10u << 24) | (0u << 16) | (1u << 8) | 1u;
    static constexpr uint32_t VERSION_OWN_FLAGS = (10u << 24) | (0u << 16) | (1u << 8) | 2u;
    static constexpr uint32_t VERSION_MARKS_GEOMETRY = (10u << 24) | (0u << 16) | (1u << 8) | 16u;
    static constexpr uint32_t VERSION_MANAGER_BIT = (10u << 24) | (1u << 16) | (0u << 8) | 109u;

    NiTimeController();
    ~NiTimeController() override;

    // --- Stream, clone, equivalence (NiTimeController.cpp)
    void LoadFromStream(NiStream& stream) override;
    // The next link (a link closing a loop fails the load), then the target.
    void LinkAfterLoad(NiStream& stream) override;
    // Registers this controller and then the rest of its chain.
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Timing equal and both targets null or both set (not compared).
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // Fixes up the rest of the chain.
    void FixUpClone(CloningContext& context) override;
    // Old files: the volatile mark on a geometry target's data, once every
    // link is in place.
    void AfterLinkFixUps(NiStream& stream) override;

    // --- Running
    virtual void Activate(float time);
    virtual void Deactivate();
    // Updates the target at the time; each class first asks UpdateIsUnneeded.
    virtual void Update(float time) = 0;
    // Leaves the old target's chain and goes to the head of the new one's.
    virtual void AttachToTarget(NiObjectNET* target);
    // Controllers that drive a scene object's local transform.
    virtual bool ChangesTargetTransform() const { return false; }
    // Controllers that rewrite their geometry target's vertex data.
    virtual bool ChangesTargetGeometry() const { return false; }
    virtual float ComputeScaledTime(float time);
    // Runs just before the target geometry is drawn; controllers that change
    // vertex data apply their pending change here.
    virtual void OnPreDisplay() {}
    // Whether the owner writes this controller's link; a controller answering
    // false is passed over for the next one.
    virtual bool IsStreamable() const { return true; }
    // Whether the current target is of the kind the class drives.
    virtual bool TargetIsRequiredType() const = 0;

    // True when inactive, at the time of the last update, or (with the
    // scaled-time check on) at an unchanged scaled time. Inline: every
    // controller asks it on every update.
    bool UpdateIsUnneeded(float time)
    {
        if (!GetActive() || time == m_fLastTime)
            return true;
        if (m_bComputeScaledTime) {
            const float scaled = ComputeScaledTime(time);
            if (scaled == m_fLastScaledTime)
                return true;
            m_fLastScaledTime = scaled;
        }
        return false;
    }

    // --- Fields
    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t flags) { m_usFlags = flags; }
    AnimType GetAnimType() const { return static_cast<AnimType>(m_usFlags & ANIMTYPE_MASK); }
    void SetAnimType(AnimType type) { SetBits(ANIMTYPE_MASK, type); }
    CycleType GetCycleType() const
    {
        return static_cast<CycleType>((m_usFlags & CYCLETYPE_MASK) >> CYCLETYPE_POS);
    }
    void SetCycleType(CycleType type) { SetBits(CYCLETYPE_MASK, static_cast<uint16_t>(type << CYCLETYPE_POS)); }
    bool GetActive() const { return (m_usFlags & ACTIVE_MASK) != 0; }
    void SetActive(bool active) { SetBits(ACTIVE_MASK, active ? ACTIVE_MASK : 0); }
    bool GetPlayBackwards() const { return (m_usFlags & DIRECTION_MASK) != 0; }
    void SetPlayBackwards(bool backwards) { SetBits(DIRECTION_MASK, backwards ? DIRECTION_MASK : 0); }
    bool IsManagerControlled() const { return (m_usFlags & MANAGERCONTROLLED_MASK) != 0; }
    void SetManagerControlled(bool on) { SetBits(MANAGERCONTROLLED_MASK, on ? MANAGERCONTROLLED_MASK : 0); }

    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float frequency) { m_fFrequency = frequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float phase) { m_fPhase = phase; }
    float GetBeginKeyTime() const { return m_fLoKeyTime; }
    void SetBeginKeyTime(float time) { m_fLoKeyTime = time; }
    float GetEndKeyTime() const { return m_fHiKeyTime; }
    void SetEndKeyTime(float time) { m_fHiKeyTime = time; }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastTime() const { return m_fLastTime; }
    float GetLastScaledTime() const { return m_fLastScaledTime; }

    // Not counted: the target owns the controller through its chain.
    NiObjectNET* GetTarget() const { return m_pkTarget; }
    // A target that is set and of the class's kind (tested when it was set);
    // without one a controller leaves everything alone.
    bool HasUsableTarget() const { return m_pkTarget && m_bTargetUsable; }

    NiTimeController* GetNext() const { return m_spNext; }
    void SetNextInChain(NiTimeController* next) { m_spNext = next; }
    // Controllers from `first` to the end of its chain; 0 for null.
    static uint32_t ChainLength(const NiTimeController* first);

    // Forgets the target without touching its chain: the target is going
    // away (its chain drops this controller) or a load found it unfit.
    void ForgetTarget()
    {
        m_pkTarget = nullptr;
        m_bTargetUsable = false;
    }

protected:
    static constexpr float TIME_UNSET = -FLT_MAX;

    // For a derived MakeCopy: records the pair, copies the timing, maps the
    // target to its copy and copies the rest of the chain behind the clone.
    void CopyIntoClone(NiTimeController* clone, CloningContext& context);
    // Sets the target pointer alone (no chain change) and tests its kind.
    void SetTargetPointer(NiObjectNET* target);
    void SetBits(uint16_t mask, uint16_t value) { m_usFlags = static_cast<uint16_t>((m_usFlags & ~mask) | value); }

    uint16_t m_usFlags = DEFAULT_FLAGS;
    float m_fFrequency = 1.0f;
    float m_fPhase = 0.0f;
    float m_fLoKeyTime = FLT_MAX;
    float m_fHiKeyTime = -FLT_MAX;
    float m_fStartTime = TIME_UNSET;
    float m_fLastTime = TIME_UNSET;
    float m_fScaledTime = 0.0f;
    float m_fLastScaledTime = TIME_UNSET;
    // The quotient of the last fold's remainder, tried first by the next.
    uint32_t m_uiFoldQuotient = 0;
    // Cleared by classes whose result does not depend on the scaled time.
    bool m_bComputeScaledTime = true;
    bool m_bTargetUsable = false;
    NiObjectNET* m_pkTarget = nullptr;
    NiPointer<NiTimeController> m_spNext;
};

// Activates every controller of the object, then of its properties, then of
// its children in index order, at the time.
void StartControllersInTree(NiObjectNET* object, float time);
