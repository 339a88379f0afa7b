/*
 * Moves a convoy vehicle along its path and places its riders from its own pose after each step.
 * Each member reads the stopped flag of its next member, so a halt spreads towards prev. Chain
 * links run both ways, and both sides are changed together.
 */
#include "CityConvoyAgent.h"

#include <algorithm>
#include <cmath>

CCityConvoyAgent::CCityConvoyAgent()
{
    SetMass(7.0f);
    SetRadius(0.5f);
    SetMaxForce(50.0f);
    SetMaxSpeed(10.0f);
}

CCityConvoyAgent::~CCityConvoyAgent()
{
    std::vector<Rider> leaving;
    // The list is emptied and ridingIn cleared before each delete, so a rider's destructor finds
    // no convoy to call back into.
    leaving.swap(riders);
    for (Rider& rider : leaving) {
        rider.agent->ridingIn = nullptr;
        delete rider.agent;
    }
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    next = prev = nullptr;
}

bool CCityConvoyAgent::IsAtPoint(const NiPoint3& p) const
{
    return std::sqrt(Vec3Sub(GetPosition(), p).SquaredLength()) <= 0.1f * GetSpeed();
}

void CCityConvoyAgent::Update(float dt)
{
    // This overwrites the member's own flag: one that ended its path is tried again while next
    // moves, but the last member, once stopped, stays so.
    if (next)
        stopped = next->stopped;
    if (stopped)
        return;
    if (!FollowPath(dt)) {
        stopped = 1;
        return;
    }
    SteerToTarget(dt);
    const NiPoint3 f = GetForward();
    for (Rider& rider : riders) {
        rider.agent->SetWorldHeading(f.x, f.z, f.y);
        const NiPoint3 p = LocalToWorldPoint(rider.offset);
        rider.agent->SetWorldPosition(p.x, p.z, p.y);
    }
}

void CCityConvoyAgent::AddRider(CCityAgent* agent, float x, float y, float z)
{
    if (!agent || agent == this || agent->ridingIn)
        return;
    riders.push_back({NiPoint3(x, y, z), agent});
    agent->ridingIn = this;
}

void CCityConvoyAgent::RemoveRider(CCityAgent* agent)
{
    riders.erase(std::remove_if(riders.begin(), riders.end(), [agent](const Rider& r) { return r.agent == agent; }),
                 riders.end());
    if (agent->ridingIn == this)
        agent->ridingIn = nullptr;
}

void CCityConvoyAgent::SetNext(CCityConvoyAgent* later)
{
    // Both old links are cut first: with A-B and C-D, A.SetNext(D) leaves B without prev and C
    // without next.
    if (next)
        next->prev = nullptr;
    next = later;
    if (later) {
        if (later->prev)
            later->prev->next = nullptr;
        later->prev = this;
    }
}
