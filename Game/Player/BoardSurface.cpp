// The riding mode's surface following: the scans that find the support
// ahead or below, detaching and touchdown, motion along the surface and the
// rider's depth.
#include <string>

#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Util/Live.h"
#include "Game/World/GrindRail.h"
#include "Game/World/SurfaceQuery.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kRailPrepareRange = 10.0f;
constexpr float kScanBackOff = 10.0f;
constexpr float kGroundScanLength = 100.0f;
constexpr float kAirScanLength = 1000.0f;
constexpr float kAboveTolerance = 0.5f;
constexpr float kDetachDistance = 2.0f;
constexpr float kClearBelowTolerance = 1.0f;
constexpr float kAutoLevelHeight = 5.0f;
constexpr float kUnderWaterSurfaceY = 4.0f;
// A stopped rider this close to its place over the surface (a sixth of a pixel) lies there: it is no longer moved.
constexpr float kSettledGap = 0.01f;

// Surface scans work in the xy plane; the rider's z is handled separately by UpdateDepth.
Vector2 Flat(Vector3 v)
{
    return {v.x, v.y};
}

ScoreManager* Scores()
{
    ScoreManager* scores = ScoreManager::get_Instance();
    return Live(scores) ? scores : nullptr;
}
}

// The underside of the rider, along its own up axis, so the point swings with the lean. With the
// pivot at (10, 5), a half extent of 1 and an upright root it is (10, 4).
Vector3 BoardController::GetProbePoint()
{
    return player->position - characterRoot->get_up() * HalfExtent();
}

// Until this runs, the player's fields hold the previous scan. ExceedsDetachAngle depends on that,
// so the copy must come after the detach test.
void BoardController::CopyHitsToPlayer()
{
    player->terrainHit = terrainHit;
    player->supportHit = supportHit;
}

void BoardController::UpdateRiding(float currentSpeed, float dt)
{
    // Comes before either scan, so that both meet rail colliders already refreshed around the
    // rider.
    GrindRail::RefreshCollidersNear(player->position.x, kRailPrepareRange);
    if (IsKinematic())
        UpdateGrounded(currentSpeed, dt);
    else
        UpdateAirborne(dt);
}

// The difference is signed, and slope angles grow clockwise, so only ground falling away ahead can
// detach the rider, never a rise. The default limit shrinks from 15 to 5 degrees with speed: at
// half speed it is 10, so going from 350 to 2 detaches and the reverse does not.
bool BoardController::ExceedsDetachAngle(float angle)
{
    return Mathf::DeltaAngle(player->supportHit.slopeAngle, angle) > detachAngleRange.Lerp(player->speedFraction);
}

// Looks one step ahead, decides whether the support still holds, then moves and turns the rider
// along it. Landing from a grind onto terrain and meeting a kicker are also noticed here.
void BoardController::UpdateGrounded(float currentSpeed, float dt)
{
    const bool onWater = player->surfaceKind == SurfaceKind::OnArea;
    const Vector3 probe = GetProbePoint();
    const Vector3 normal = onWater ? Vector3::get_up() : supportHit.GetNormal();
    const Vector3 tangent = onWater ? Vector3::get_right() : supportHit.GetTangent();
    // The probe is first moved by this frame's travel, so the scan finds the surface where the
    // rider is about to be: at speed 20 and a frame of 0.02 that is 0.4 ahead.
    SurfaceHitList* hits = SurfaceQuery::Scan(SurfaceQuery::GetGroundAndRailMask(), player->drawSurfaceScans,
                                              Flat(probe + tangent * (currentSpeed * dt)), Flat(normal * -1.0f),
                                              kScanBackOff, kGroundScanLength);
    terrainHit = SurfaceQuery::FirstGroundHit(hits);
    // Kept for UpdateAirborne, which puts the rider back here when it finds no terrain below.
    if (terrainHit.hit)
        lastTerrainHit = terrainHit;
    // A rider on the ground follows only ground, and one on a rail or object follows only such
    // hits. Passing a rail therefore does not lift a grounded rider onto it.
    const SurfaceHit candidate =
        supportHit.ground ? terrainHit : SurfaceQuery::FirstNonGroundHitNotBelow(hits, kAboveTolerance);
    supportHit = candidate;
    surfaceFound = candidate.hit;

    // Three things end the contact: no support, a drop of more than 2 off the water, or a slope
    // falling away too sharply. The last waits for the landing grace and does not apply when the
    // probe is half a unit or more beneath the surface.
    const bool detach = !candidate.hit || (!onWater && candidate.heightAbove > kDetachDistance) ||
                        (landingGraceTimer <= 0.0f && candidate.heightAbove > -kAboveTolerance &&
                         ExceedsDetachAngle(candidate.slopeAngle));
    if (detach)
    {
        // Before the first ride a failed scan must not launch the rider, so no takeoff is started.
        if (!firstRidePending)
        {
            takeoffLockTimer = takeoffLockTime;
            StartCoroutine(CreateTimedAction(BoardState::Airborne, player->contactKind, Vector3::get_zero()));
        }
        player->supportHit = supportHit;
    }

    // A pending action carries the rider by its velocity instead of along the surface. If the
    // takeoff above has already released the body and no action is pending, neither branch moves
    // it and physics takes over.
    if (actionPending)
    {
        ownTransform->set_position(player->position + player->velocity * dt);
    }
    else if (IsKinematic())
    {
        Vector3 next = ApplySurfaceMotion(supportHit, player->position, currentSpeed * dt, HalfExtent());
        // A stopped rider settles where it comes to rest: its speed runs out long before the motion above has closed
        // the depth and lean a bad landing leaves, so both go on closing at the alignment's rate.
        const bool settling = player->state == BoardState::Stopped && !onWater && supportHit.hit;
        if (settling)
        {
            const Vector3 up = supportHit.GetNormal();
            const float gap = Vector3::Dot(SurfaceGoal(supportHit, HalfExtent()) - next, up);
            // Closes a share of the gap each frame: at rate 20 and 0.02 seconds that is 0.4, so
            // 0.1 shrinks to 0.06. The clamp keeps a long frame from overshooting.
            if (Mathf::Abs(gap) > kSettledGap)
                next = next + up * (gap * Mathf::Clamp01(groundAlignRate * dt));
        }
        const bool moved = next != player->position;
        if (moved)
            ownTransform->set_position(next);
        // Settling turns the root even when the position no longer changes, so that a remaining
        // lean still closes.
        if (moved || settling)
        {
            if (onWater)
                TurnRootToward(Vector3::get_right(), levelRate);
            else
                TurnRootToward(supportHit.GetTangent(), groundAlignRate);
        }
        // The terrain has risen above the rail, so it becomes the support. Riding is set before
        // Land on purpose: Land then skips its judgement of air states and cannot crash the rider
        // for the angle. The combo is committed here because Land does not do it in that state.
        if (terrainHit.hit && player->state == BoardState::Grinding && terrainHit.heightAbove < supportHit.heightAbove)
        {
            supportHit = terrainHit;
            SetState(BoardState::Riding);
            Land();
            if (ScoreManager* scores = Scores())
                if (const int32_t boost = scores->CommitCombo(); boost >= 1)
                    AddBoost(boost);
        }
        if (Live(supportHit.gameObject))
        {
            const bool was = onKicker;
            onKicker = supportHit.gameObject->CompareTag(Text(player_texts::kKickerTag)) &&
                       !(onWater && supportHit.heightAbove > 0.0f);
            // Scored only on the change to a kicker, not on each frame spent on it.
            if (!was && onKicker)
                if (ScoreManager* scores = Scores())
                    scores->AddScoreEvent(kickerEvent, true);
        }
    }
    CopyHitsToPlayer();
}

// Scans straight down from the underside, picks a rail or the terrain as support and lands when
// the probe reaches it. Otherwise it only turns the rider, since physics does the moving.
void BoardController::UpdateAirborne(float dt)
{
    const Vector3 probe = GetProbePoint();
    SurfaceHitList* hits = SurfaceQuery::Scan(SurfaceQuery::GetGroundAndRailMask(), player->drawSurfaceScans,
                                              Flat(probe), Vector2(0.0f, -1.0f), kScanBackOff, kAirScanLength);
    terrainHit = SurfaceQuery::FirstGroundHit(hits);
    if (!terrainHit.hit)
    {
        FenraEngine::Debug::LogError(
            Text(player_texts::kNoTerrainBelow + std::to_string(FenraEngine::Time::get_time())));
        // With nothing below, the rider is set back on the last known terrain. The return leaves
        // the player's hits as they were, so the empty result does not spread.
        ownTransform->set_position(lastTerrainHit.GetPoint() + lastTerrainHit.GetNormal() * HalfExtent());
        return;
    }
    lastTerrainHit = terrainHit;
    const bool objects = SurfaceQuery::AnyNonGroundHit(hits);
    supportHit = SurfaceQuery::FirstHitPast(hits, 0.0f);
    bool blocked = false;
    bool clearBelow = true;
    if (!objects)
    {
        if (grindDistance > 0.0f && grindDistance <= shortGrindDistance)
            if (ScoreManager* scores = Scores())
                scores->AddScoreEvent(shortGrindEvent, false);
    }
    else
    {
        // False when an object lies below. Over a gap this decides whether the rider may land: on
        // an object it may, otherwise it keeps falling.
        clearBelow = !SurfaceQuery::FirstNonGroundHitNotBelow(hits, kClearBelowTolerance).hit;
        const SurfaceHit best = SurfaceQuery::UpdateGrindPointSides(hits);
        if (best.hit)
        {
            supportHit = best;
            // Land would grind at any angle, so unsuitable rails are refused here. A rider at a
            // bad angle passes the rail instead of landing on it.
            blocked = terrainHit.heightAbove < best.heightAbove || player->state == BoardState::Tumbling ||
                      player->state == BoardState::WallRiding || player->surfaceKind == SurfaceKind::InArea ||
                      !IsLandingAngleOk(best.slopeAngle);
        }
    }
    // Zero or less means that the probe has reached the surface or gone through it. The bounce
    // lock keeps a rider from landing again right after being thrown up.
    if (supportHit.heightAbove <= 0.0f && bounceLockTimer <= 0.0f && !blocked && !(clearBelow && player->overGap) &&
        !IsHeldUnderWater())
    {
        Land();
        // A landing that left the body free (the rider was in no air state) rides on next frame; riding on
        // now would scan from the air again.
        if (IsKinematic())
            UpdateGrounded(speed, dt);
        return;
    }
    if (player->state == BoardState::Tumbling)
        TurnRootToward(player->velocity, get_AlignRate());
    else if (player->invincible && terrainHit.heightAbove < kAutoLevelHeight && autoLevelCurve != nullptr)
    {
        // The curve is read from 0 at height 5 to 1 at the ground: at height 2 it is read at 0.6.
        // The result scales the levelling rate.
        const float factor = autoLevelCurve->Evaluate(1.0f - terrainHit.heightAbove / kAutoLevelHeight);
        TurnRootToward(terrainHit.GetTangent(), factor * levelRate);
    }
    CopyHitsToPlayer();
}

// The rider is let out only when it is no deeper than areaExitDepth and the terrain climbs to the
// right, which reads as 180 or more: 350 is a climb of ten degrees. Level ground still holds it.
bool BoardController::IsHeldUnderWater()
{
    return player->surfaceKind == SurfaceKind::InArea && player->surfaceY > kUnderWaterSurfaceY &&
           (player->areaDepth > areaExitDepth || terrainHit.slopeAngle < 180.0f);
}

// Returns the next position without applying it. On water the path blends from the entry motion to
// the surface; elsewhere the rider covers exactly the given step, so a slope does not change its
// speed.
Vector3 BoardController::ApplySurfaceMotion(SurfaceHit hit, Vector3 position, float step, float halfExtent)
{
    const float dt = FenraEngine::Time::get_deltaTime();
    if (player->surfaceKind == SurfaceKind::OnArea)
    {
        // The entry motion is captured once per contact. Any frame off the water clears the flag,
        // so the next entry starts a new blend.
        if (!skimStarted)
        {
            waterEntryVelocity = player->velocity;
            waterEntryPosition = player->position;
            waterBlendTime = 0.0f;
        }
        skimStarted = true;
        const Vector3 target(position.x + step, player->areaHeight + halfExtent, position.z);
        if (waterBlendTime >= 1.0f)
            return target;
        // The entry point keeps travelling at the entry velocity, so the blend starts from the
        // motion the rider already had and shows no jump.
        waterEntryPosition = waterEntryPosition + waterEntryVelocity * dt;
        // The default range takes half a second at the lowest speed fraction and one second at the
        // highest: frames of 0.02 add 0.04 or 0.02.
        waterBlendTime += dt / waterBlendTimeRange.Lerp(player->speedFraction);
        const float progress = waterBlendCurve != nullptr ? waterBlendCurve->Evaluate(waterBlendTime) : waterBlendTime;
        return Vector3::Lerp(waterEntryPosition, target, progress);
    }
    skimStarted = false;
    // Eases in and out over about a second, so the rider does not hop by half the line's width
    // when it gets on or off a line.
    lineBlend = Mathf::Lerp(lineBlend, player->surfaceKind == SurfaceKind::OnLine ? 1.0f : 0.0f, dt);
    lineHalfWidth = SurfaceRegistry::GetLineWidthAt(hit.pointX) * 0.5f;
    const Vector3 goal = SurfaceGoal(hit, halfExtent);
    // A goal level with or behind the rider would pull it backwards, so it then follows the
    // tangent instead.
    if (position.x >= goal.x)
        return position + hit.GetTangent().get_normalized() * step;
    return position + (goal - position).get_normalized() * step;
}

Vector3 BoardController::SurfaceGoal(SurfaceHit hit, float halfExtent)
{
    return hit.GetPoint() + hit.GetNormal() * (lineHalfWidth * lineBlend) + hit.GetNormal() * halfExtent;
}

// Sets the character's z: on a support that of the rail, or 0 without one, and in the air a blend
// toward it that ends at touchdown.
void BoardController::UpdateDepth()
{
    const float support = supportHit.heightAbove;
    if (support > peakHeight)
    {
        peakHeight = support;
        peakDepth = characterRoot->get_localPosition().z;
    }
    float depth = 0.0f;
    if (Live(grindPoint) && grindPoint->rail != nullptr)
    {
        const GrindRail* rail = grindPoint->rail;
        const float length = rail->cachedEnd.x - rail->cachedStart.x;
        // A rail without horizontal extent would divide by zero and keeps depth 0. From x 100 to
        // 120 with z 0 to 2, a rider at 105 is a quarter along and gets 0.5.
        if (length != 0.0f)
            depth = Mathf::Lerp(rail->cachedStart.z, rail->cachedEnd.z,
                                (characterRoot->get_position().x - (rail->cachedEnd.x - length)) / length);
    }
    // On a support the current depth is stored, so a jump starts its blend from there. In the air
    // the share grows as the rider comes down: with a peak of 8 and a height of 2 it is 0.75 of
    // the way.
    if (IsKinematic())
        peakDepth = depth;
    else if (peakHeight > 0.0f)
        depth = Mathf::Lerp(peakDepth, depth, 1.0f - Mathf::Clamp01(support / peakHeight));
    Vector3 local = characterRoot->get_localPosition();
    if (local.z != depth)
    {
        local.z = depth;
        characterRoot->set_localPosition(local);
    }
}

// Places the rider on the terrain at once, with no step or blend. If no surface is found, the
// transforms stay as they are.
void BoardController::SnapToSurface()
{
    const Vector3 probe = GetProbePoint();
    supportHit = TerrainManager::GetSurfacePoint(probe.x, probe.y);
    if (!supportHit.hit)
        return;
    characterRoot->set_rotation(RotationAlong(supportHit.GetTangent()));
    ownTransform->set_position(supportHit.GetPoint() + supportHit.GetNormal() * HalfExtent());
    // GetProbePoint and the riding update work from the player's copy of the position, so it must
    // follow the transform before the next scan.
    player->position = ownTransform->get_position();
    player->terrainHit = supportHit;
    player->supportHit = supportHit;
}
}
