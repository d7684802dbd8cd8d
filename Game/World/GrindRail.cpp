/*
 * Builds, animates, carries riders on and breaks the hanging line between two neighbouring
 * anchors. BuildLine has to run first, because it creates the positions array, the renderer and
 * the two break pieces that later steps rely on. SetActive then switches the rail on or off and
 * keeps the class-wide list in step. Tick drives the rest: it resamples the curve, moves items and
 * the player along it, and counts the ride time that leads to Break. The sampled positions feed
 * the renderer, the collider and both break pieces, and they stay frozen while the rail is broken.
 */
#include "Game/Util/CurveValues.h"
#include "Game/World/GrindRail.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/GrindPoint.h"
#include "Game/World/GrindRailAnchor.h"
#include "Game/World/GrindTexts.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Game/World/RailItem.h"
#include "Game/World/RailPiece.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{

constexpr int32_t kDebugCurveSteps = 100;

// Needs the rail's anchor and lineTransform, so BuildLine calls it after both are set. The new
// object is entered in createdObjects, which lets the next build destroy it.
RailPiece* AddPiece(GrindRail* rail, const char* suffix)
{
    FenraEngine::GameObject* object = NewCarrier(Utf8Of(rail->name) + suffix);
    FenraEngine::Transform* transform = object->get_transform();
    transform->SetParent(rail->anchor->get_transform(), false);
    // The piece hangs under the anchor rather than under the line, so the line's world position
    // has to be copied over.
    transform->set_position(rail->lineTransform->get_position());
    rail->createdObjects->Add(object);
    return object->AddComponent<RailPiece>();
}
}

// Only sizes the array; the positions arrive with the first Refresh.
LinePositionCache* LinePositionCache::New(FenraEngine::LineRenderer* renderer)
{
    auto* cache = orrery::New<LinePositionCache>();
    cache->lineRenderer = renderer;
    cache->positions = orrery::ArrayOf<Vector3>::New(renderer->get_positionCount());
    return cache;
}

void LinePositionCache::Refresh()
{
    // On a count mismatch the old copy is kept, since the array is never resized here.
    if (Live(lineRenderer) && positions->GetLength() == lineRenderer->get_positionCount())
        lineRenderer->GetPositions(positions);
}

GrindRail::Statics& GrindRail::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<GrindRail>());
}

orrery::List<GrindRail*>* GrindRail::ActiveRails()
{
    // Held by reference, so the list created on first use is stored in the class statics and later
    // calls get the same one.
    orrery::List<GrindRail*>*& rails = GetStatics().activeRails;
    if (rails == nullptr)
        rails = orrery::List<GrindRail*>::New();
    return rails;
}

void GrindRail::Construct()
{
    // Has to come first: the assignments below replace some of the field list's defaults, for
    // example grindable from false to true and pointInterval from 0 to 2.
    SetContentDefaults();
    items = orrery::List<RailItem*>::New();
    grindable = true;
    pointInterval = 2.0f;
    breakPoint = 0.5f;
    breakDelay = MinMaxRange(0.0f, 0.5f);
    breakDuration = 2.0f;
    breakSpeed = 1.0f;
    // Climbs to 0.99 at 0.45, drops back to 0.9, overshoots to 1.05 and settles at exactly 1.
    fallCurve = CurveOf({{0.0f, 0.0f}, {0.15f, 0.12f}, {0.45f, 0.99f}, {0.65f, 0.9f}, {0.8f, 1.05f}, {1.0f, 1.0f}});
    delayCurve = FenraEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    spreadCurve = CurveOf({{0.0f, 0.0f}, {0.25f, 0.1f}, {0.5f, 0.05f}, {0.75f, 0.075f}, {1.0f, 0.0f}});
    colliderDirty = true;
    createdObjects = orrery::List<FenraEngine::GameObject*>::New();
}

GrindRail* GrindRail::SiblingRail(int32_t i)
{
    return Live(anchor) ? anchor->GetRail(i) : nullptr;
}

// Not clamped: a result below 0 or above 1 tells the caller that x lies outside the rail. With a
// start of 100 and a length of 20, x = 105 gives 0.25 and x = 125 gives 1.25.
float GrindRail::SpanFraction(float x, float startX)
{
    const float length = GetLength();
    return length != 0.0f ? (x - startX) / length : 0.0f;
}

int32_t GrindRail::RailLayer()
{
    return FenraEngine::LayerMask::NameToLayer(Text(world_texts::kRailLayerName));
}

FenraEngine::LineRenderer* GrindRail::AddLineRenderer(FenraEngine::GameObject* owner)
{
    auto* line = owner->AddComponent<FenraEngine::LineRenderer>();
    line->set_material(material);
    line->set_startColor(color);
    line->set_endColor(color);
    line->set_widthMultiplier(widthMultiplier);
    // The sampled points are world positions, so the line must not be transformed again by its
    // object.
    line->set_useWorldSpace(true);
    line->set_shadowCastingMode(FenraEngine::Rendering::ShadowCastingMode::Off);
    line->set_allowOcclusionWhenDynamic(false);
    line->set_lightProbeUsage(FenraEngine::Rendering::LightProbeUsage::Off);
    line->set_reflectionProbeUsage(FenraEngine::Rendering::ReflectionProbeUsage::Off);
    line->set_motionVectorGenerationMode(FenraEngine::MotionVectorGenerationMode::ForceNoMotion);
    line->set_receiveShadows(false);
    return line;
}

// Rolls a new random height for the rail's end. A rail with a previous anchor takes its start from
// the rail there, in GetStartPoint; the first one has nothing to join, so its start copies its own
// end values.
void GrindRail::DrawEndOffset()
{
    endOffset = baseOffset + Vector3(0.0f, heightJitter.Random(), 0.0f);
    if (!Live(anchor) || !Live(anchor->previousAnchor))
    {
        startOffset = endOffset;
        startHeight = endHeight;
    }
}

void GrindRail::BuildLine(FenraEngine::Transform* parent, int32_t railIndex)
{
    built = true;
    // Only the flag is set here; the rail enters the class-wide list through SetActive(true).
    active = true;
    // A random phase for each rail keeps rails with the same wind speed from swaying in step.
    windPhase = FenraEngine::Random::get_value();
    index = railIndex;

    FenraEngine::GameObject* line = NewCarrier(Utf8Of(name));
    line->set_layer(RailLayer());
    lineTransform = line->get_transform();
    lineTransform->SetParent(parent, false);
    lineTransform->set_localPosition(Vector3::get_zero());
    // The end points, the length and the sibling lookup all read the anchor, so it is set before
    // any of them is used below.
    anchor = parent->get_gameObject()->GetComponent<GrindRailAnchor>();

    // Drawn before the grind surface is set up, because the end point handed to it contains this
    // offset.
    DrawEndOffset();
    // Two points at least: the start and the end.
    positions = orrery::ArrayOf<Vector3>::New(std::max(pointCount, 0) + 2);
    lineRenderer = AddLineRenderer(line);
    lineRenderer->set_positionCount(positions->GetLength());
    lineCache = LinePositionCache::New(lineRenderer);

    if (grindable)
    {
        edgeCollider = line->AddComponent<FenraEngine::EdgeCollider2D>();
        // Same length as positions, which UpdateCollider relies on when it fills both by one
        // index.
        colliderPoints = orrery::ArrayOf<Vector2>::New(positions->GetLength());
        grindPoint = line->AddComponent<GrindPoint>();
        grindPoint->standalone = false;
        grindPoint->autoDeactivate = false;
        grindPoint->mergeBox = Vector2(15.0f, 5.0f);
        grindPoint->scoreEvent = scoreEvent;
        grindPoint->pointInterval = pointInterval;
        grindPoint->edgeCollider = edgeCollider;
        grindPoint->endPoint = GetEndPoint();
        grindPoint->startPoint = GetStartPoint();
        grindPoint->length = GetLength();
        grindPoint->materialKind = materialKind;
        grindPoint->grindCountStat = grindCountStat;
        grindPoint->grindDistanceStat = grindDistanceStat;
        grindPoint->rail = this;
    }

    // A second build replaces the objects of the first.
    for (int32_t i = 0; i < createdObjects->get_Count(); ++i)
        FenraEngine::Object::DestroyImmediate(createdObjects->get_Item(i));
    // This build's line and pieces are entered only after the clear, so the loop above destroys
    // nothing that was just made.
    createdObjects->Clear();
    createdObjects->Add(line);
    startPiece = AddPiece(this, grind_texts::kStartPieceSuffix);
    endPiece = AddPiece(this, grind_texts::kEndPieceSuffix);
}

// Resets the ride state in both directions, but mends a broken rail and lets go of its items only
// when switching off. A broken rail therefore has to pass through SetActive(false) before it can
// be used whole again.
void GrindRail::SetActive(bool value)
{
    active = value;
    if (Live(lineRenderer))
        lineRenderer->set_enabled(value);
    // Each activation gets a new random end height, so a reused rail does not repeat its old
    // shape.
    if (value)
        DrawEndOffset();
    if (Live(edgeCollider))
    {
        edgeCollider->set_enabled(value && grindable);
        // Makes the next refreshing Tick rebuild the collider once for the new shape.
        colliderRefreshed = false;
    }
    if (Live(breakMarker))
        breakMarker->get_gameObject()->SetActive(false);
    rideTime = 0.0f;
    currentWeight = 0.0f;
    creakPlayed = false;
    orrery::List<GrindRail*>* rails = ActiveRails();
    if (value)
    {
        // Repeated activation must not list the rail twice, as Remove below takes out a single
        // entry.
        if (!rails->Contains(this))
            rails->Add(this);
        return;
    }
    if (broken)
    {
        broken = false;
        if (Live(startPiece))
            startPiece->Reset();
        if (Live(endPiece))
            endPiece->Reset();
    }
    for (int32_t i = items->get_Count() - 1; i >= 0; --i)
        if (RailItem* item = items->get_Item(i); Live(item))
            item->get_gameObject()->SetActive(false);
    items->Clear();
    rails->Remove(this);
}

// Also updates startOffset and startHeight from the rail with the same index on the previous
// anchor, so that this start meets that rail's end. Without such a rail the last stored values
// stay in use.
Vector3 GrindRail::GetStartPoint()
{
    if (Live(anchor->previousAnchor))
        if (GrindRail* previous = anchor->previousAnchor->GetRail(index))
        {
            startOffset = previous->endOffset;
            startHeight = previous->endHeight;
        }
    return anchor->previousPosition + Vector3::get_up() * startHeight + startOffset;
}

Vector3 GrindRail::GetEndPoint()
{
    return anchor->position + Vector3::get_up() * endHeight + endOffset;
}

Vector3 GrindRail::GetControlPoint()
{
    // The control point sits halfway between the ends, so the curve's x grows evenly with t. That
    // is why SpanFraction can turn an x into a curve parameter without solving the curve.
    const Vector3 mid = Vector3::Lerp(GetStartPoint(), GetEndPoint(), 0.5f);
    // Weight may be borrowed from a sibling so that several rails sag together; a missing sibling
    // adds nothing.
    GrindRail* weightRail = useWeightOfRail ? SiblingRail(weightRailIndex) : this;
    float depth = sag + (weightRail != nullptr ? weightRail->currentWeight : 0.0f);
    if (affectedByWind)
    {
        GrindRail* windRail = useWindOfRail ? SiblingRail(windRailIndex) : this;
        depth += windRail != nullptr ? windRail->GetWindOffset() : 0.0f;
    }
    // The curve's middle drops by only half of this depth: with level ends and a depth of 6, the
    // lowest point lies 3 below them.
    return mid - Vector3::get_up() * depth;
}

float GrindRail::GetWindOffset()
{
    if (!affectedByWind)
        return 0.0f;
    const float wind = LightingManager::GetStatics().windStrength;
    // Swings between plus and minus wind times windAmount, so the wind lifts the line as well as
    // lowering it.
    return std::sin((FenraEngine::Time::get_time() + windPhase) * windSpeed) * wind * windAmount;
}

float GrindRail::GetLength()
{
    return anchor->railLength;
}

bool GrindRail::HasNextRail()
{
    return anchor->hasNextRail;
}

bool GrindRail::HasPreviousRail()
{
    return anchor->hasPreviousRail;
}

// Uses the points cached by the last UpdatePoints, so the answer matches the drawn line, and a
// broken rail still reports its shape before the break.
float GrindRail::GetHeightAt(float x)
{
    return EvaluateCurve(false, cachedStart, cachedEnd, cachedControl, SpanFraction(x, cachedStart.x)).y;
}

Vector3 GrindRail::EvaluateCurve(bool drawDebug, Vector3 start, Vector3 end, Vector3 control, float t)
{
    // The inner calls pass false, which ends the recursion after one level.
    if (drawDebug)
        for (int32_t i = 1; i < kDebugCurveSteps; ++i)
            FenraEngine::Debug::DrawLine(
                EvaluateCurve(false, start, end, control, static_cast<float>(i - 1) / kDebugCurveSteps),
                EvaluateCurve(false, start, end, control, static_cast<float>(i) / kDebugCurveSteps));
    // Repeated interpolation: for t = 0.5 it takes the middles of start to control and control to
    // end, then the middle between those two.
    const Vector3 p = Vector3::Lerp(start, control, t);
    const Vector3 q = Vector3::Lerp(control, end, t);
    return Vector3::Lerp(p, q, t);
}

Vector3 GrindRail::GetCurvePoint(int32_t i, int32_t count, bool drawDebug, Vector3 start, Vector3 end, Vector3 control)
{
    // Dividing by count - 1 puts the last point exactly on the end: of 17 points, number 8 gets t
    // = 0.5 and number 16 gets t = 1. BuildLine creates at least two points, so the divisor is not
    // zero.
    return EvaluateCurve(drawDebug, start, end, control, static_cast<float>(i) / static_cast<float>(count - 1));
}

void GrindRail::UpdatePoints()
{
    // The pieces have taken over the line; resampling would overwrite the points it was split at.
    if (broken)
        return;
    cachedStart = GetStartPoint();
    cachedControl = GetControlPoint();
    cachedEnd = GetEndPoint();
    const int32_t count = positions->GetLength();
    for (int32_t i = 0; i < count; ++i)
        (*positions)[i] = GetCurvePoint(i, count, false, cachedStart, cachedEnd, cachedControl);
    lineRenderer->SetPositions(positions);
    // Follows SetPositions because the cache reads back from the renderer, and items attached to
    // this line are given that cache.
    lineCache->Refresh();
    // The collider is only marked here and rebuilt on demand, which spares a swaying rail a
    // collider rebuild at each refresh.
    colliderDirty = true;
    if (!Live(grindPoint))
        return;
    grindPoint->startPoint = GetStartPoint();
    grindPoint->endPoint = GetEndPoint();
    grindPoint->length = GetLength();
}

void GrindRail::UpdateCollider()
{
    if (!Live(edgeCollider) || !colliderDirty)
        return;
    // Half the line's width lifts the collider from the line's centre to its upper edge.
    const Vector3 lift(0.0f, widthMultiplier * 0.5f, 0.0f);
    for (int32_t i = 0; i < positions->GetLength(); ++i)
    {
        // Edge collider points are local to their object, while positions are in world space.
        const Vector3 local = lineTransform->InverseTransformPoint((*positions)[i] + lift);
        (*colliderPoints)[i] = Vector2(local.x, local.y);
    }
    edgeCollider->set_points(colliderPoints);
    colliderDirty = false;
}

void GrindRail::RefreshCollidersNear(float x, float radius)
{
    orrery::List<GrindRail*>* rails = ActiveRails();
    for (int32_t i = 0; i < rails->get_Count(); ++i)
    {
        GrindRail* rail = rails->get_Item(i);
        // Overlap test of two x ranges: x = 50 with radius 10 covers 40 to 60, so a rail from 55
        // to 80 is updated and one from 65 to 80 is not.
        if (x + radius >= rail->GetStartPoint().x && x - radius <= rail->GetEndPoint().x)
            rail->UpdateCollider();
    }
}

bool GrindRail::IsRiddenByPlayer()
{
    PlayerController* player = Live(PlayerController::get_Instance());
    if (player == nullptr || player->state != BoardState::Grinding || !Live(player->board))
        return false;
    return Live(grindPoint) && player->board->grindPoint == grindPoint;
}

void GrindRail::Tick(bool moved)
{
    // The weight read here was set by an earlier Tick, since the ride part below runs after the
    // refresh. A new weight therefore shows one tick later.
    GrindRail* weightRail = useWeightOfRail ? SiblingRail(weightRailIndex) : nullptr;
    const bool refresh = moved || affectedByWind || (weightEnabled && currentWeight > 0.0f) || useWindOfRail ||
                         (weightRail != nullptr && weightRail->currentWeight > 0.0f);
    if (refresh)
    {
        UpdatePoints();
        UpdateRiders();
        // Happens once per activation; after that the collider changes only through
        // RefreshCollidersNear.
        if (grindable && !colliderRefreshed)
        {
            colliderRefreshed = true;
            UpdateCollider();
        }
    }
    // Weight, creak and break all depend on the ride time, which is counted for breakable rails
    // only.
    if (!breakable)
        return;
    if (IsRiddenByPlayer())
    {
        if (!useWeightOfRail && weightEnabled)
            // A rail without a break time is at its full weight at once.
            currentWeight = weightCurve->Evaluate(breakTime > 0.0f ? rideTime / breakTime : 1.0f) * weightAmount;
        // Adds up over separate rides until SetActive resets it: with a breakTime of 2, a second
        // ride of 1.2 seconds after a first of 1.2 breaks the rail.
        rideTime += FenraEngine::Time::get_deltaTime();
        if (creakSound != nullptr && creakSound->GetLength() > 0 && !creakPlayed && rideTime >= creakDelay)
        {
            creakPlayed = true;
            if (DebugSettings::IsLogging())
                FenraEngine::Debug::Log(Text(grind_texts::kRailSoundLog + Utf8Of(creakSound)));
            FenraSound::SoundEngine::PostEvent(creakSound, lineTransform->get_gameObject());
        }
        // Stays true on later ticks while the player is still on the rail; Break ignores the
        // repeated calls.
        if (!breakOnLeave && rideTime >= breakTime)
            BreakAtRideEnd();
        wasRidden = true;
        return;
    }
    // With breakOnLeave the break waits for the first tick without the player, and wasRidden makes
    // that a single occasion.
    if (breakOnLeave && wasRidden && rideTime >= breakTime)
        BreakAtRideEnd();
    wasRidden = false;
}

void GrindRail::BreakAtRideEnd()
{
    PlayerController* player = Live(PlayerController::get_Instance());
    // A fixed break point is a fraction of the length: a start of 100, a length of 20 and a
    // breakPoint of 0.5 give x = 110.
    const float x = breakAtPlayer && player != nullptr ? player->get_transform()->get_position().x
                                                       : GetStartPoint().x + breakPoint * GetLength();
    Break(x);
}

void GrindRail::UpdateRiders()
{
    lineCache->Refresh();
    // Runs backwards so that RemoveAt does not shift items still to be visited.
    for (int32_t i = items->get_Count() - 1; i >= 0; --i)
    {
        RailItem* item = items->get_Item(i);
        const bool pulled = Live(item) && Live(item->prop) && item->prop->timerRunning;
        // Items that are gone, detached, inactive or being pulled by their prop are dropped from
        // the list and no longer placed by this rail.
        if (!Live(item) || !item->attached || !item->get_gameObject()->get_activeInHierarchy() || pulled)
            items->RemoveAt(i);
        else
            item->FollowRail();
    }
    if (!grindable || !IsRiddenByPlayer())
        return;
    PlayerController* player = PlayerController::get_Instance();
    FenraEngine::Transform* root = player->get_transform();
    FenraEngine::Transform* body = Live(player->characterRoot) ? player->characterRoot : root;
    const Vector3 p = root->get_position();
    // Distance from the board's contact point to the player's root, along the body's own up
    // direction. A leaning body shifts the contact point sideways too, so the curve is looked up
    // at p - offset and not at p.
    const Vector3 offset = body->get_up() * (player->board->GetTuningRange().y / 2.0f);
    const Vector3 start = GetStartPoint();
    const float t = SpanFraction((p - offset).x, start.x);
    // Past either end the rail no longer carries the rider: it rides on to the next rail or leaves.
    if (t < 0.0f || t > 1.0f)
        return;
    const float y = (EvaluateCurve(false, start, GetEndPoint(), GetControlPoint(), t) + offset).y;
    // Only the height is forced; x stays with the player's own movement. With an upright body, a
    // curve height of 5 and an offset of 1 put the root at 6.
    root->set_position(Vector3(p.x, y, p.z));
}

void GrindRail::SpawnItemsAlong()
{
    const int32_t groupCount = itemGroups == nullptr ? 0 : itemGroups->GetLength();
    for (int32_t i = 0; i < groupCount; ++i)
        if (RailItemGroup* group = (*itemGroups)[i]; group != nullptr && !(group->skipWhenStatsOff && IsZenModeOn()))
            SpawnGroup(group);
}

void GrindRail::SpawnGroup(RailItemGroup* group)
{
    const int32_t prefabCount = group->prefabs == nullptr ? 0 : group->prefabs->GetLength();
    // Written as a negated comparison so that a NaN spacing is refused along with zero and
    // negative ones before it is used as a divisor.
    if (prefabCount == 0 || !(group->spacing > 0.0f))
    {
        FenraEngine::Debug::LogWarning(Text(grind_texts::kInvalidItemGroup + Utf8Of(name)));
        return;
    }
    const float length = GetLength();
    // A length of 40, a margin of 5 and a spacing of 10 give (40 - 10) / 10 = 3 slots.
    int32_t count = static_cast<int32_t>(std::ceil((length - 2.0f * group->margin) / group->spacing));
    if (group->limitCount)
        count = std::min(count, group->maxCount.Random());
    if (count < 1)
        return;
    const Vector3 start = GetStartPoint();
    const Vector3 end = GetEndPoint();
    const Vector3 control = GetControlPoint();
    // Centres the row of slots on the rail: in the same example 3 slots take up 30 of 40, so they
    // begin 5, 15 and 25 after the start.
    const float firstSlot = start.x + (length - group->spacing * static_cast<float>(count)) * 0.5f;
    // Moves on only for slots that pass the chance roll, so a gap does not skip a prefab. Three
    // prefabs come in the order 1, 2, 0.
    int32_t cursor = 0;
    for (int32_t j = 0; j < count; ++j)
    {
        if (FenraEngine::Random::get_value() > group->chance)
            continue;
        const float x = firstSlot + static_cast<float>(j) * group->spacing + group->jitter.Random();
        // Jitter can push a slot past either end; the clamp keeps the item on the curve.
        const float t = FenraEngine::Mathf::Clamp01(SpanFraction(x, start.x));
        // Cycling starts with the second prefab.
        const int32_t prefab =
            group->randomOrder ? FenraEngine::Random::Range(0, prefabCount) : (cursor = (cursor + 1) % prefabCount);
        FenraEngine::GameObject* spawned =
            ObjectPool::Spawn((*group->prefabs)[prefab], false, true, nullptr, EvaluateCurve(false, start, end, control, t),
                              FenraEngine::Quaternion::get_identity(), Vector3::get_one());
        RailItem* item = Live(spawned) ? spawned->GetComponent<RailItem>() : nullptr;
        if (!Live(item))
            continue;
        // A pooled piece that dropped off an earlier rail hangs again.
        spawned->SendMessage(Text(grind_texts::kResetDroppedPiece), FenraEngine::SendMessageOptions::DontRequireReceiver);
        item->itemTransform = spawned->get_transform();
        item->align = group->alignItems;
        item->roll = group->rollRange.Random();
        item->offset = group->itemOffset;
        // Without the attached flag the next UpdateRiders would drop the item from the list.
        item->SetAttached(true);
        // The line is set before the segment is looked up and the item placed, the same order as
        // in Break and AddItem.
        item->SetLine(lineRenderer, lineCache);
        item->FindSegment();
        item->FollowRail();
        items->Add(item);
    }
}

orrery::List<Vector3>* GrindRail::LinePoints(int32_t first, int32_t last)
{
    auto* points = orrery::List<Vector3>::New();
    for (int32_t i = first; i <= last; ++i)
        points->Add((*positions)[i]);
    return points;
}

void GrindRail::Break(float x)
{
    // Also what ends the chain when rails with breakAllRails break each other, as broken is set
    // before any sibling is called.
    if (!active || broken)
        return;
    broken = true;
    if (breakSound != nullptr && breakSound->GetLength() > 0)
    {
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(Text(grind_texts::kRailSoundLog + Utf8Of(breakSound)));
        FenraSound::SoundEngine::PostEvent(breakSound, lineTransform->get_gameObject());
    }
    const Vector3 linePosition = lineTransform->get_position();
    startPiece->get_transform()->set_position(linePosition);
    endPiece->get_transform()->set_position(linePosition);

    const int32_t count = positions->GetLength();
    const float t = FenraEngine::Mathf::Clamp01(SpanFraction(x, GetStartPoint().x));
    // With 17 points and t = 0.5 the split is floor(8.5) = 8. At t = 1 the product is 17, one past
    // the last index, hence the limit to count - 1.
    const int32_t split = std::min(static_cast<int32_t>(std::floor(t * static_cast<float>(count))), count - 1);
    if (Live(breakMarker))
    {
        // A break at the first point has no point before it: the marker goes to the first point.
        breakMarker->set_position((*positions)[std::max(split - 1, 0)]);
        breakMarker->get_gameObject()->SetActive(true);
    }
    // Both pieces receive the split point, so no gap shows at the break: for a split of 8 of 17
    // points they get 0 to 8 and 8 to 16.
    startPiece->Init(LinePoints(0, split), this, false);
    endPiece->Init(LinePoints(split, count - 1), this, true);

    const float splitX = (*positions)[split].x;
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        RailItem* item = items->get_Item(i);
        if (!Live(item) || !item->attached)
            continue;
        if (item->detachOnBreak)
        {
            // The item is not removed here; UpdateRiders takes detached items out of the list.
            item->SetAttached(false);
            item->Detach();
            continue;
        }
        // An item exactly at the split goes to the end piece. Handed-over items stay in this
        // rail's list, so UpdateRiders keeps moving them, now along the piece's line.
        RailPiece* piece = item->GetPosition().x < splitX ? startPiece : endPiece;
        item->SetLine(piece->lineRenderer, piece->lineCache);
        item->FindSegment();
        item->FollowRail();
    }
    // The rail is a plain record and not a component, so its anchor runs the routine and gets the
    // rail as argument.
    anchor->StartCoroutine(Text(grind_texts::kBreakRoutine), this);
    if (!breakAllRails)
        return;
    for (int32_t i = 0; i < anchor->RailCount(); ++i)
        if (GrindRail* other = anchor->GetRail(i); other != nullptr && other != this)
            other->Break(x);
}

// Turns off drawing and collision only; active, broken and the items are left as they are.
void GrindRail::HideLine()
{
    if (Live(lineRenderer))
        lineRenderer->set_enabled(false);
    if (grindable && Live(edgeCollider))
        edgeCollider->set_enabled(false);
}

void GrindRail::AddItem(RailItem* item, bool align)
{
    if (!Live(item))
    {
        FenraEngine::Debug::LogError(Text(grind_texts::kMissingRailItem));
        return;
    }
    item->align = align;
    item->SetLine(lineRenderer, lineCache);
    if (Live(item->meshSwitcher))
        item->meshSwitcher->Reset();
    // Needs the line set above, and has to precede FollowRail, which places the item on the line.
    item->FindSegment();
    // On the line from the frame it is taken: it would otherwise stay where it landed (on the rail's collider, which
    // follows the swaying line only when it is refreshed) until the rail's next refresh.
    item->FollowRail();
    items->Add(item);
}
}
