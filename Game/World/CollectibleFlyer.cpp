/*
 * Moves a collectible along the ground between two endpoints around its start, and carries
 * passengers. OnEnable starts MoveRoutine and scatters debris; the routine reads its endpoints
 * from offset tables drawn by RandomizeOffsets and turns round after each leg. Capture adds a
 * passenger to the shared list, Collect notifies the passengers, and ReleaseAll lets them go. The
 * node methods give passengers a numbered chain to travel. ResetFlyer stops the movement, restores
 * saved ranges and clears the collected mark for the next use.
 */
#include "Game/World/CollectibleFlyer.h"

#include <limits>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/FlyerPassenger.h"
#include "Game/World/FlyerTexts.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

namespace
{
// The analytics object kind of the flyer and its two actions.
constexpr int32_t kFlyerKind = 0;
constexpr int32_t kSpawnedAction = 0;
constexpr int32_t kCollectedAction = 1;
constexpr float kSpinDegreesPerSecond = 150.0f;

// An endpoint candidate onto the ground, or the start where the ground is missing or a chasm.
Vector3 OntoGround(Vector3 candidate, Vector3 start)
{
    const SurfaceHit hit = TerrainManager::GetSurfacePoint(candidate.x, candidate.y);
    return !hit.hit || hit.segment.gap ? start : hit.GetPoint();
}
}

void FlyerTrailSettings::Construct()
{
    SetContentDefaults();
}

float FlyerNode::GetSpeed()
{
    // NumberNodes sets the owner, so it has to run before a node is asked for its speed.
    return orrery::NullCheck(owner)->nodeSpeed;
}

void CollectibleFlyer::Construct()
{
    SetContentDefaults();
    trailSettings->Construct();
    passengers = orrery::List<FlyerPassenger*>::New();
    ResettableBehaviour::Construct();
}

void CollectibleFlyer::NumberNodes()
{
    if (nodes == nullptr)
        return;
    // A node's index is its place in the list, with dead entries still counted, so it can be
    // passed straight to GetNode and IsLastNode.
    for (int32_t i = 0; i < nodes->get_Count(); ++i)
        if (FlyerNode* node = nodes->get_Item(i); Live(node))
        {
            node->index = i;
            node->owner = this;
        }
}

void CollectibleFlyer::StoreInitialPose()
{
    ResettableBehaviour::StoreInitialPose();
    // Keeps the configured ranges before MakeStatic can narrow them.
    SaveRanges();
}

void CollectibleFlyer::OnEnable()
{
    // The first enable only sets the flag: no event is counted, no movement starts and no debris
    // appears. Every later enable counts as a spawn.
    if (!enabledOnce)
    {
        // The pool's creation of the object.
        enabledOnce = true;
        return;
    }
    AnalyticsEvents::CountDesignEvent(kFlyerKind, kSpawnedAction);
    // A kept handle prevents a second routine from moving the same object; ResetFlyer clears it so
    // that the next enable starts again.
    if (moveHandle == nullptr)
        moveHandle = StartCoroutine(Text(flyer_texts::kMoveRoutine));
    if (IsZenModeOn())
        return;
    const int32_t nodeCount = nodes != nullptr ? nodes->get_Count() : 0;
    // debrisCount is drawn in RandomizeOffsets. A coroutine runs up to its first yield as soon as
    // it is started, so a draw made by MoveRoutine above already counts here.
    for (int32_t j = 0; j < debrisCount; ++j)
    {
        Vector3 position;
        // The first pieces take the nodes' places and the rest scatter around debrisOffset. With 3
        // live nodes and 5 pieces, numbers 0 to 2 sit on nodes and 3 and 4 are scattered.
        if (j < nodeCount && Live(nodes->get_Item(j)))
            position = nodes->get_Item(j)->GetPosition();
        else
        {
            const float x = FenraEngine::Random::Range(-debrisJitterX, debrisJitterX);
            const float y = FenraEngine::Random::Range(-debrisJitterY, debrisJitterY);
            position = get_transform()->get_position() + debrisOffset + Vector3(x, y, 0.0f);
        }
        // The direction has only an x part, so just the sign of the random number matters: each
        // piece faces either left or right.
        const Quaternion rotation = Quaternion::LookRotation(Vector3(FenraEngine::Random::Range(-1.0f, 1.0f), 0.0f, 0.0f));
        if (Live(debrisPrefab))
            ObjectPool::Spawn(debrisPrefab, true, true, nullptr, position, rotation, Vector3(1.0f, 1.0f, 1.0f));
    }
}

// Draws both tables and the debris count together. New ranges have no effect on the endpoints
// until this runs again.
void CollectibleFlyer::RandomizeOffsets()
{
    leftOffsets = orrery::ArrayOf<float>::New(offsetCount);
    rightOffsets = orrery::ArrayOf<float>::New(offsetCount);
    for (int32_t i = 0; i < offsetCount; ++i)
    {
        (*leftOffsets)[i] = leftRange.Random();
        (*rightOffsets)[i] = rightRange.Random();
    }
    debrisCount = debrisCountRange.Random();
}

// Both endpoints are measured from start and not from the current position, so the flyer does not
// drift away over many legs. It needs start and both tables set, with tableIndex inside them.
void CollectibleFlyer::ComputeEndpoints()
{
    const Vector3 right(1.0f, 0.0f, 0.0f);
    // The left offset is subtracted: with the default negative range the point lies right of the start.
    firstEnd = OntoGround(start - right * (*leftOffsets)[tableIndex], start);
    secondEnd = OntoGround(start + right * (*rightOffsets)[tableIndex], start);
}

// Runs until it is stopped, one leg per pass of the outer loop and one step per frame. legProgress
// grows linearly from 0 to 1, while moveCurve shapes only the position along the leg.
orrery::Enumerator CollectibleFlyer::MoveRoutine()
{
    FenraEngine::Transform* own = get_transform();
    // Without a table of the right size (no refill and none filled before) the tables are filled once.
    if (randomizeOnStart || leftOffsets == nullptr || leftOffsets->GetLength() != offsetCount)
        RandomizeOffsets();
    start = own->get_position();
    for (;;)
    {
        ComputeEndpoints();
        // Advanced after the endpoints are read, so each leg uses the next pair of offsets and the
        // tables repeat. offsetCount must be at least 1 for the remainder to be defined.
        tableIndex = (tableIndex + 1) % offsetCount;
        // Taken from the real position, because the last leg may have been held up short of its
        // endpoint.
        legFrom = own->get_position();
        legTo = towardFirst ? firstEnd : secondEnd;
        // Dividing speed by distance gives progress per second: at a speed of 4, a leg of 20
        // advances 0.2 per second and takes 5 seconds.
        const float distance = (legTo - legFrom).get_magnitude();
        // A leg of zero length ends on the next frame.
        const float rate = distance > 0.0f ? speedRange.min / distance : std::numeric_limits<float>::infinity();
        // The surface under the start is the first point to fall back on if the leg's first step
        // is blocked.
        SurfaceHit current = TerrainManager::GetSurfacePoint(start.x, start.y);
        SurfaceHit previous = current;
        while (legProgress < 1.0f)
        {
            const float step = TimeScaleController::GetFrameStep();
            const float eased = EvaluateOr(moveCurve, legProgress, legProgress);
            // Only used to query the surface; the position set below is the surface point, so the
            // flyer follows the ground's height.
            legTarget = Vector3::Lerp(legFrom, legTo, eased);
            previous = current;
            current = TerrainManager::GetSurfacePoint(legTarget.x, legTarget.y);
            // Over a gap or a registered area the last good point is kept. The flyer waits there
            // while progress runs on, and moves to the far side once the target has passed the
            // obstruction.
            if (SurfaceRegistry::AnyAreaAt(current.pointX) || current.segment.gap)
                current = previous;
            own->set_position(current.GetPoint());
            Quaternion target = Quaternion::Euler(0.0f, -90.0f, 0.0f);
            const Vector3 tangent = current.GetTangent();
            // A zero tangent gives no direction to look along, so the plain sideways turn is kept.
            if (tangent != Vector3())
                target = Quaternion::LookRotation(tangent) * target;
            // Closes a share of the remaining turn each frame, 8 percent at a step of 0.02, which
            // smooths changes of slope and the turn at the end of a leg.
            own->set_rotation(Quaternion::Slerp(own->get_rotation(), target, 4.0f * step));
            if (Live(spinChild))
                spinChild->set_localEulerAngles(Vector3(0.0f, spinAngle, 0.0f));
            spinAngle += kSpinDegreesPerSecond * step;
            legProgress += step * rate;
            co_yield orrery::New<FenraEngine::WaitForEndOfFrame>();
        }
        legProgress = 0.0f;
        towardFirst = !towardFirst;
    }
}

void CollectibleFlyer::PlayCollectEffect()
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(flyer_texts::kEnterLogLine));
    FenraSound::SoundEngine::PostEvent(Text(flyer_texts::kEnterSound), get_gameObject());
    if (Live(effect))
        effect->get_gameObject()->SetActive(true);
    using FenraEngine::Events::FenraAction;
    // Drives UpdateCollectEffect with values from 0 to 1 over effectTime, then EndCollectEffect
    // hides the effect.
    FenraTween::Tweens::Value(get_gameObject(), MethodDelegate<FenraAction<float>>(this, flyer_texts::kUpdateEffectMethod, 1), 0.0f,
                              1.0f, effectTime)
        ->SetOnComplete(MethodDelegate<FenraAction<>>(this, flyer_texts::kEndEffectMethod, 0));
}

void CollectibleFlyer::UpdateCollectEffect(float value)
{
    // Without a curve the raw progress is used, so the effect grows evenly from nothing to full
    // size.
    if (Live(effect))
        effect->set_localScale(Vector3(1.0f, 1.0f, 1.0f) * EvaluateOr(effectScaleCurve, value, value));
    if (Live(effectGradient))
    {
        effectGradient->SetBlend(EvaluateOr(effectBlendCurve, value, value));
        effectGradient->Apply();
    }
}

void CollectibleFlyer::EndCollectEffect()
{
    FenraTween::Tweens::Cancel(get_gameObject());
    if (Live(effect))
        effect->get_gameObject()->SetActive(false);
}

void CollectibleFlyer::Collect()
{
    // The stat, the analytics event and the score are given once until ResetFlyer or ClearFlyer
    // clears the mark. Passengers are told on every call.
    if (!collected)
    {
        collected = true;
        if (collectStat != nullptr)
            collectStat->Add(1);
        AnalyticsEvents::CountDesignEvent(kFlyerKind, kCollectedAction);
        if (scoreKey != nullptr && scoreKey->GetLength() > 0)
            if (ScoreManager* scores = ScoreManager::get_Instance(); Live(scores) && Live(scoreEvent))
                scores->AddScoreEvent(scoreEvent, false);
    }
    // A passenger may leave the list while it is told, so the walk runs from the last to the first.
    for (int32_t i = passengers->get_Count() - 1; i >= 0; --i)
        if (i < passengers->get_Count())
            if (FlyerPassenger* passenger = passengers->get_Item(i); Live(passenger))
                passenger->OnFlyerCollected();
}

void CollectibleFlyer::Capture(FenraEngine::GameObject* carried, FenraEngine::Gradient* gradient, FenraEngine::Color startColor,
                               FenraEngine::Color endColor)
{
    auto* passenger = orrery::Cast<FlyerPassenger>(carried->AddComponent(FenraEngine::SystemTypeOf<FlyerPassenger>()));
    // Init and carried are both set before the routine starts, since it may run its first part at
    // once. The routine belongs to the passenger, so it ends if that component is destroyed.
    passenger->Init(this, gradient, startColor, endColor);
    passengers->Add(passenger);
    passenger->carried = carried;
    passenger->StartCoroutine(Text(flyer_texts::kFlyInRoutine));
}

void CollectibleFlyer::RemovePassenger(FlyerPassenger* passenger)
{
    passengers->Remove(passenger);
}

void CollectibleFlyer::ReleaseAll()
{
    // Walked backwards with the index checked again, because a release may shorten the list,
    // possibly by more than one entry.
    for (int32_t i = passengers->get_Count() - 1; i >= 0; --i)
        if (i < passengers->get_Count())
            if (FlyerPassenger* passenger = passengers->get_Item(i); Live(passenger))
                passenger->Release();
    // Also drops entries that were no longer live and so were skipped above.
    passengers->Clear();
}

// Clamps the index into the list: with 5 nodes, 7 gives node 4 and -1 gives node 0. An empty list
// gives null, and the node returned is not tested with Live.
FlyerNode* CollectibleFlyer::GetNode(int32_t index)
{
    const int32_t count = nodes->get_Count();
    // A step before the first node keeps the first (travel from a chain of two turns at its ends).
    return count == 0 ? nullptr : nodes->get_Item(index < 0 ? 0 : (index < count ? index : count - 1));
}

bool CollectibleFlyer::IsLastNode(int32_t index)
{
    // Takes the index as given, without GetNode's clamping: with 5 nodes only 4 is the last.
    return nodes->get_Count() == index + 1;
}

// Dead nodes are skipped, and at equal distance the lower index wins. When no live node exists, it
// returns null and index is -1.
FlyerNode* CollectibleFlyer::FindNearestNode(Vector3 position, int32_t& index)
{
    index = -1;
    FlyerNode* nearest = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < nodes->get_Count(); ++i)
    {
        FlyerNode* node = nodes->get_Item(i);
        if (!Live(node))
            continue;
        const float distance = Vector3::Distance(position, node->GetPosition());
        if (nearest == nullptr || distance < best)
        {
            nearest = node;
            best = distance;
            index = i;
        }
    }
    return nearest;
}

void CollectibleFlyer::SaveRanges()
{
    // Only the first save counts. Otherwise a MakeStatic after StoreInitialPose, or a second
    // MakeStatic, could store narrowed ranges as the originals.
    if (rangesSaved)
        return;
    rangesSaved = true;
    savedLeftRange = leftRange;
    savedRightRange = rightRange;
}

// Narrows the offsets to at most 0.1, so both endpoints lie almost at the start. It acts through
// the next RandomizeOffsets; tables already drawn keep their values.
void CollectibleFlyer::MakeStatic()
{
    SaveRanges();
    leftRange = MinMaxRange(-0.1f, 0.0f);
    rightRange = MinMaxRange(0.0f, 0.1f);
}

void CollectibleFlyer::ResetFlyer()
{
    if (rangesSaved)
    {
        // Clearing the flag lets the next SaveRanges record the ranges afresh.
        rangesSaved = false;
        leftRange = savedLeftRange;
        rightRange = savedRightRange;
    }
    if (moveHandle != nullptr)
    {
        StopCoroutine(moveHandle);
        moveHandle = nullptr;
    }
    collected = false;
    ReleaseAll();
}

// Drops the passengers and the collected mark but leaves the movement and the ranges alone, unlike
// ResetFlyer.
void CollectibleFlyer::ClearFlyer()
{
    collected = false;
    ReleaseAll();
}
}
