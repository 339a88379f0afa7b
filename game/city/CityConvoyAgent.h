// A vignette vehicle that follows its path and carries riders at fixed
// places relative to itself. The members of a convoy are chained in the
// order they were made; one stands while the member after it stands.
#pragma once

#include <vector>

#include "CityAgent.h"

class CCityConvoyAgent : public CCityAgent {
public:
    CCityConvoyAgent();
    // Deletes its riders and leaves its chain.
    ~CCityConvoyAgent() override;

    bool IsAtPoint(const NiPoint3& p) const override;
    void Update(float dt) override;

    // The convoy sets the rider's place each update and deletes it with
    // itself; nothing for a null agent or one already riding.
    void AddRider(CCityAgent* agent, float x, float y, float z);
    // Called by a rider's destructor.
    void RemoveRider(CCityAgent* agent);
    // Chains `later` after this member.
    void SetNext(CCityConvoyAgent* later);

    struct Rider {
        NiPoint3 offset;
        CCityAgent* agent = nullptr;
    };
    const std::vector<Rider>& GetRiders() const { return riders; }
    CCityConvoyAgent* GetNext() const { return next; }
    CCityConvoyAgent* GetPrev() const { return prev; }
    bool IsStopped() const { return stopped != 0; }

private:
    CCityConvoyAgent* next = nullptr;
    CCityConvoyAgent* prev = nullptr;
    uint8_t stopped = 0;
    std::vector<Rider> riders;
};
