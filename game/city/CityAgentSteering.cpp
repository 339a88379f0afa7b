// The city agent's steering: seeking its target, speed control in traffic,
// turning, the per-frame update and blocking of navigation cells.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "CityAgent.h"
#include "CityAgentIndex.h"
#include "Matrix3x3.h"
#include "NiAVObject.h"

namespace {

bool IsVehicleKind(int kind)
{
    // Kind 5, which animated objects take, is in neither group, so drivers treat it as a plain
    // obstacle.
    return kind == 3 || kind == 4;
}

bool IsPedestrianKind(int kind)
{
    return kind == 1 || kind == 2;
}

}  // namespace

NiPoint3 CCityAgent::SeekForce(const NiPoint3& t) const
{
    // The offset to the point less the current velocity: 10 units away while moving at 3 towards
    // it gives 7.
    return Vec3Sub(Vec3Sub(t, GetPosition()), GetVelocity());
}

void CCityAgent::SteerToTarget(float dt)
{
    const NiPoint3 d = Vec3Sub(target, GetPosition());
    // The offset counts twice, once here and once inside the seek force, so the same case gives
    // 17.
    ApplyForce(Vec3Add(d, SeekForce(target)), dt);
}

void CCityAgent::DriveToTarget(float dt)
{
    CCityAgentIndex* index = GetAgentIndex();
    if (IsVehicleKind(GetKind()) && index) {
        std::vector<CCityAgent*> others;
        index->FindAgentsNear(GetWorldPosition(), 15.0f, others);
        const NiPoint3 position = GetPosition();
        const NiPoint3 f = GetForward();
        const float ownRadius = GetBoundRadius();
        CCityAgent* nearest = nullptr;
        float nearestAhead = 9999.0f;
        float ratio = 0.0f;
        for (CCityAgent* u : others) {
            if (u == this)
                continue;
            const NiPoint3 d = Vec3Sub(u->GetPosition(), position);
            float margin = 4.0f;
            float reach = ownRadius + 4.0f;
            if (IsVehicleKind(u->GetKind())) {
                // Vehicles are looked for further out and wider. With both radii 2, reach is
                // max(15, 8) = 15 and margin is 6, while other kinds get 6 and 4.
                margin = u->GetBoundRadius() + 4.0f;
                reach = std::max(15.0f, ownRadius + u->GetBoundRadius() + 4.0f);
            }
            const float ahead = f.Dot(d);
            // With a unit forward vector this is the sideways part of the offset, which shows how
            // far the other agent lies off the line of travel.
            const NiPoint3 lateral = Vec3Sub(Vec3Scale(f, ahead), d);
            const float lateralSq = lateral.SquaredLength();
            bool close = reach > ahead;
            // A pedestrian counts only within half the driver's own radius to the side: for radius
            // 2, less than 1 unit.
            if (IsPedestrianKind(u->GetKind()))
                close = close && ownRadius * ownRadius * 0.25f > lateralSq;
            if (!(ahead > 0.0f && close && lateralSq < margin * margin))
                continue;
            // The agent already followed may replace a nearer one visited before it, up to 1.5
            // times as far: with 6 the nearest so far, a followed agent at 8 still wins. This
            // damps switching between leaders.
            if (ahead < nearestAhead || (u == following && ahead < 1.5f * nearestAhead)) {
                nearest = u;
                nearestAhead = ahead;
                // Dividing by the squared distance makes far agents count as more nearly straight
                // ahead: 2 to the side gives 0.125 at 4 ahead.
                ratio = std::sqrt(lateralSq) / (ahead * ahead);
            }
        }
        if (nearest && IsVehicleKind(nearest->GetKind())) {
            // When the other vehicle is already following this one, the speed is left alone, so
            // the two do not both yield.
            if (nearest->GetFollowing() != this) {
                const float gap = ownRadius + nearest->GetBoundRadius() + 4.0f;
                const float s = nearest->GetSpeed();
                const float a = nearestAhead;
                // With both radii 2 the gap is 8. Nearly straight ahead, the driver stops below 4,
                // is held to 70% of the leader's speed below 6, and to the leader's speed below 8.
                if (ratio <= 0.25f && gap - 4.0f > a) {
                    SetSpeed(0.0f);
                } else if (ratio <= 1.0f) {
                    if (gap * 0.75f > a && GetSpeed() > 0.7f * s)
                        SetSpeed(0.7f * s);
                    else if (a < gap && GetSpeed() > s)
                        SetSpeed(s);
                } else if (2.0f * ownRadius > a && GetSpeed() > 0.7f * s) {
                    SetSpeed(0.7f * cruiseSpeed);
                }
            }
            following = nearest;
        } else if (nearest) {
            if (ownRadius + 5.0f > nearestAhead)
                SetSpeed(0.0f);
            following = nearest;
        } else {
            SetSpeed(cruiseSpeed);
            following = nullptr;
        }
    }
    const NiPoint3 dir = Vec3Unit(Vec3Sub(target, GetPosition()));
    ApplyForceKeepSpeed(Vec3Add(Vec3Scale(dir, GetSpeed()), SeekForce(target)), dt);
}

void CCityAgent::TurnBy(float angle)
{
    const NiPoint3 f = GetForward();
    // Agent space keeps height in y, while the matrix turns about z, so y and z are swapped before
    // the turn and back after it.
    const NiPoint3 world(f.x, f.z, f.y);
    Matrix3x3 turn;
    turn.RotationAboutZ(angle);
    NiPoint3 turned;
    NiPoint3::TimesMatrix(turned, world, turn);
    SetForward(NiPoint3(turned.x, turned.z, turned.y));
}

void CCityAgent::SyncToScene(float dt)
{
    // A long frame is capped: after a 2 second stall the states advance by only 0.5.
    const float step = std::min(dt, 0.5f);
    if (states)
        states->Execute(step);
    // Filed after the states have run, so searches see the position they left.
    if (CCityAgentIndex* index = GetAgentIndex())
        index->UpdateAgent(this);
    if (node) {
        node->SetTranslate(GetWorldPosition());
        const NiPoint3 f = GetForward();
        Matrix3x3 rotation;
        // Forward (1, 0, 0) gives 2 pi, no turn, and (0, 0, 1) gives 2.5 pi, a quarter turn. The
        // extra full turn keeps the angle positive.
        rotation.RotationAboutAxis(2.5f * std::numbers::pi_v<float> - std::atan2(f.x, f.z), 0.0f, 0.0f, 1.0f);
        node->SetRotate(rotation);
    }
}

void CCityAgent::BlockArea()
{
    SparseGraphVLTR* graph = GetNavGraph();
    if (!node || !graph)
        return;
    const NiPoint3 at = GetWorldPosition();
    const float radius = GetBoundRadius();
    graph->AddBlocker(at.x, at.y, radius);
    // The square is stored as blocked, so that unblocking removes the same one even after the
    // agent has moved.
    blocked.push_back(SparseGraphVLTR::BlockerSquare(at.x, at.y, radius));
}

void CCityAgent::UnblockAreas()
{
    SparseGraphVLTR* graph = GetNavGraph();
    if (graph)
        for (const GraphRect& square : blocked)
            graph->RemoveBlocker(square);
    blocked.clear();
}
