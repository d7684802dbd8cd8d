/*
 * Moves a caught object in two layers: coroutines move the point held in position, and Update
 * eases the carried object toward it every frame. FlyInRoutine hands over to NodeRoutine, which
 * hands over to DropRoutine once its next node is gone. The stopped flag ends whichever routine is
 * running, and Release detaches the passenger from its owner and destroys what it made. The
 * capture zone finds objects by trigger events and by scanning the EffectTable registry, and the
 * pickup's captured flag keeps one path from repeating the other's catch.
 */
#include "Game/World/FlyerPassenger.h"

#include <cmath>

#include "Game/Creatures/WanderingCreature.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/EffectTable.h"
#include "Game/World/FlyerTexts.h"
#include "Game/World/RandomTrigger.h"
#include "Game/World/SurfaceQuery.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// Resuming at the end of the frame puts the routine's step after Update, so the carried object
// eases toward the new position in the next frame.
FenraEngine::WaitForEndOfFrame* EndOfFrame() { return orrery::New<FenraEngine::WaitForEndOfFrame>(); }
}

// Sets only the owner and the trail; carried, nodeIndex and position are left alone. The flyer
// must not be null, but its trail settings may be, and then the trail keeps the time, width and
// material it already has.
void FlyerPassenger::Init(CollectibleFlyer* flyer, FenraEngine::Gradient* gradient, FenraEngine::Color startColor,
                          FenraEngine::Color endColor)
{
    owner = flyer;
    // A pickup caught again in the frame its last passenger let go still holds that passenger's trail (its
    // destruction waits for the frame's end), and an object holds one trail: take it over.
    trail = get_gameObject()->GetComponent<FenraEngine::TrailRenderer>();
    if (!Live(trail))
        trail = orrery::Cast<FenraEngine::TrailRenderer>(get_gameObject()->AddComponent(FenraEngine::SystemTypeOf<FenraEngine::TrailRenderer>()));
    if (!Live(trail))
        return;
    FlyerTrailSettings* settings = flyer->trailSettings;
    if (settings != nullptr)
        trail->set_time(settings->time);
    if (gradient != nullptr)
        trail->set_colorGradient(gradient);
    if (settings != nullptr && settings->widthCurve != nullptr)
        trail->set_widthCurve(settings->widthCurve);
    // Written after the gradient, so that these two colours have the last word on the trail's
    // ends.
    trail->set_startColor(startColor);
    trail->set_endColor(endColor);
    if (settings != nullptr)
        trail->set_material(settings->material);
}

void FlyerPassenger::Release()
{
    if (Live(owner))
        owner->RemovePassenger(this);
    if (Live(dropCarrier))
        Object::Destroy(dropCarrier);
    if (Live(trail))
    {
        trail->set_enabled(false);
        Object::Destroy(trail);
    }
    // Destruction waits for the frame's end, so the flag keeps Update and the routine loops from
    // moving the pickup until then.
    stopped = true;
    Object::Destroy(this);
}

// A carried object without a RandomTrigger, such as a creature, never counts as taken.
bool FlyerPassenger::PickupTaken()
{
    RandomTrigger* pickup = Live(carried) ? carried->GetComponent<RandomTrigger>() : nullptr;
    return Live(pickup) && (pickup->collected || pickup->timerRunning);
}

void FlyerPassenger::OnFlyerCollected()
{
    RandomTrigger* pickup = Live(carried) ? carried->GetComponent<RandomTrigger>() : nullptr;
    if (!Live(pickup))
        return;
    if (pickup->collected || pickup->timerRunning)
    {
        stopped = true;
        Release();
        return;
    }
    // The next update releases the passenger of the pickup now pulled to the player.
    pickup->RestartTimer();
}

// The first call only sets the flag; the second one releases the passenger.
void FlyerPassenger::OnSecondCall()
{
    if (!secondCall)
        secondCall = true;
    else
        Release();
}

void FlyerPassenger::Update()
{
    if (stopped)
        return;
    // Only the flag is set here. The running routine sees it when it next resumes and does the
    // release, while the pickup still gets its easing step for this frame.
    if (!Live(owner) || !owner->get_gameObject()->get_activeInHierarchy())
        stopped = true;
    if (Live(carried))
    {
        FenraEngine::Transform* moved = carried->get_transform();
        // Closes a share of the gap per frame: with followRate 6 and a frame step of 0.02 that is
        // 0.12, so a gap of 1 shrinks to 0.88. The pickup therefore trails behind position, and
        // DropRoutine reads its heading from that lag.
        moved->set_position(Vector3::Lerp(moved->get_position(), position, TimeScaleController::GetFrameStep() * followRate));
    }
    if (PickupTaken())
    {
        stopped = true;
        Release();
    }
}

orrery::Enumerator FlyerPassenger::FlyInRoutine()
{
    // NodeRoutine steps on from nodeIndex, so the index has to name the same node as nextNode.
    nextNode = orrery::NullCheck(owner)->FindNearestNode(get_transform()->get_position(), nodeIndex);
    const Vector3 from = Live(carried) ? carried->get_transform()->get_position() : position;
    float t = 0.0f;
    while (t < 1.0f && !stopped && Live(nextNode))
    {
        // The start is fixed but the node's position is read again each frame, so a moving node is
        // still met. With a frame step of 0.02, t grows by 0.04 and the flight takes about 25
        // frames.
        position = Vector3::Lerp(from, nextNode->GetPosition(), EvaluateOr(owner->flyInCurve, t, t));
        t += 2.0f * TimeScaleController::GetFrameStep();
        co_yield nullptr;
    }
    // A flyer without nodes has nowhere to carry the pickup.
    if (stopped || !Live(nextNode))
        Release();
    else
        StartCoroutine(Text(flyer_texts::kNodeRoutine));
}

orrery::Enumerator FlyerPassenger::NodeRoutine()
{
    const int32_t nodeCount = orrery::NullCheck(owner)->nodes->get_Count();
    // From the second-to-last node, and from the last (where stepping on would stay put), travel runs backward.
    int32_t direction = nodeIndex >= nodeCount - 2 ? -1 : 1;
    prevNode = nextNode;
    nodeIndex += direction;
    nextNode = owner->GetNode(nodeIndex);
    while (Live(nextNode) && !stopped)
    {
        float t = 0.0f;
        while (t < 1.0f && !stopped && Live(nextNode) && Live(prevNode))
        {
            lastPosition = position;
            position = Vector3::Lerp(prevNode->GetPosition(), nextNode->GetPosition(), EvaluateOr(owner->nodeCurve, t, t));
            // nodeSpeed counts legs, not distance: at 2, a leg ends once the frame steps add up to
            // 0.5, however far apart its nodes are.
            t += TimeScaleController::GetFrameStep() * owner->nodeSpeed;
            co_yield EndOfFrame();
        }
        if (stopped || !Live(nextNode))
            break;
        // Also reached when prevNode disappears in mid-leg: position then jumps to the next node
        // and the pickup eases after it.
        position = nextNode->GetPosition();
        prevNode = nextNode;
        nodeIndex += direction;
        // Tested after the step, so the end node is still visited before turning. With five nodes
        // and a start at 2, the walk goes 3, 4, 3, 2, 1, 0, 1.
        if (nodeIndex == nodeCount - 1 || nodeIndex == 0)
            direction = -direction;
        nextNode = owner->GetNode(nodeIndex);
    }
    if (stopped)
        Release();
    else
        StartCoroutine(Text(flyer_texts::kDropRoutine));
}

orrery::Enumerator FlyerPassenger::DropRoutine()
{
    dropping = true;
    // Held in a member so that Release can destroy it whichever way the routine ends.
    dropCarrier = orrery::New<FenraEngine::GameObject>();
    dropCarrier->Construct(Text(flyer_texts::kDropCarrierName));
    FenraEngine::Transform* carrier = dropCarrier->get_transform();
    carrier->set_position(position);
    const Vector3 carriedAt = Live(carried) ? carried->get_transform()->get_position() : position;
    const float speed = Live(owner) ? owner->nodeSpeed : 0.0f;
    // Points from the lagging pickup to position, which is the direction of travel. At a nodeSpeed
    // of 2 the aim lies 8 units ahead; without an owner it is zero and the probe starts at the
    // carrier itself.
    const Vector3 aim = (position - carriedAt).get_normalized() * (4.0f * speed);
    const float theta = Vector3::Angle(carriedAt, position) * FenraEngine::Mathf::Deg2Rad;
    const Vector3 from = carrier->get_position();
    const SurfaceHit ground = SurfaceQuery::Probe(SurfaceQuery::GetGroundMask(), false, Vector2(from.x + aim.x, from.y + aim.y),
                                                  Vector2::get_down(), 20.0f, 100.0f);
    // With no ground below the aim point there is nowhere to land: the pickup is let go where it is.
    if (!ground.hit)
    {
        Release();
        co_return;
    }
    const Vector3 landing = ground.GetPoint() + Vector3(0.0f, 0.75f, 0.0f);
    arcStart = from;
    arcEnd = landing;
    const float g = std::fabs(FenraEngine::Physics2D::get_gravity().y) * 1.15f;
    const float distance = (landing - from).get_magnitude();
    // The range formula of a throw, distance = speed² · sin(2θ) / g, solved for speed². With
    // distance 10, θ at 45 degrees and g 10, it gives 100: a speed of 10, vx and vy of about 7.07,
    // and a flight time of about 1.41.
    const float squaredSpeed = distance / (std::sin(2.0f * theta) / g);
    const float vx = std::cos(theta) * std::sqrt(squaredSpeed);
    const float vy = std::sin(theta) * std::sqrt(squaredSpeed);
    const float flightTime = distance / vx;
    // Turns the carrier's z axis toward the landing point, which is why vx goes into the z slot of
    // Translate below.
    carrier->set_rotation(FenraEngine::Quaternion::LookRotation(landing - from));
    // An arc that cannot be flown (no angle or no distance) is skipped: the pickup eases straight down.
    for (float t = 0.0f; std::isfinite(flightTime) && t < flightTime && !stopped; t += TimeScaleController::GetFrameStep())
    {
        carrier->Translate(Vector3(0.0f, vy - g * t, vx) * TimeScaleController::GetFrameStep());
        position = carrier->get_position();
        co_yield EndOfFrame();
    }
    if (!stopped)
    {
        position = landing;
        // Update does the moving, so the passenger has to stay until the pickup is within 0.1 of
        // the landing point; releasing sooner would leave it short.
        while (!stopped && Live(carried) && Vector3::Distance(carried->get_transform()->get_position(), position) > 0.1f)
            co_yield EndOfFrame();
    }
    Release();
}

// Yellow marks the pickup, green the point it is easing toward, and the line between them shows
// the lag.
void FlyerPassenger::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    if (!drawGizmos || !Live(carried))
        return;
    const Vector3 at = carried->get_transform()->get_position();
    Gizmos::set_color(FenraEngine::Color(1.0f, 0.92f, 0.016f, 1.0f));
    Gizmos::DrawWireSphere(at, 0.5f);
    Gizmos::set_color(FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    Gizmos::DrawWireSphere(position, 0.5f);
    Gizmos::DrawLine(position, at);
    if (dropping)
    {
        Gizmos::DrawLine(arcStart, at);
        Gizmos::DrawLine(arcEnd, at);
    }
}

void FlyerCaptureZone::Awake()
{
    if (!Live(zoneTransform))
        zoneTransform = get_transform();
}

// The offset is added in world axes, so turning or scaling the zone does not move the box.
// zoneTransform must be set by then.
Vector3 FlyerCaptureZone::BoxCentre()
{
    return zoneTransform->get_position() + boxOffset;
}

// Accepts capturable terrain objects with or without a RandomTrigger, so creatures can be caught
// here, while Update looks at registered pickups only.
void FlyerCaptureZone::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    if (!Live(other) || Live(other->GetComponent<PlayerController>()))
        return;
    TerrainObject* base = other->GetComponent<TerrainObject>();
    if (!Live(base) || !base->capturable)
        return;
    // A pickup already carried (the box may have caught it first) is not captured again: a second passenger
    // would fight the first over the pickup and its trail.
    RandomTrigger* pickup = other->GetComponent<RandomTrigger>();
    if (Live(pickup) && pickup->captured)
        return;
    if (Live(pickup) && !pickup->collected && !pickup->timerRunning)
        pickup->captured = true;
    WanderingCreature* creature = other->GetComponent<WanderingCreature>();
    if (Live(creature) && creature->seen)
        return;
    if (Live(flyer))
        flyer->Capture(other->get_transform()->get_gameObject(), base->trailGradient, base->trailStartColor, base->trailEndColor);
}

void FlyerCaptureZone::Update()
{
    EffectTable::Registry* registry = EffectTable::GetStatics().registry;
    if (registry == nullptr || !Live(flyer))
        return;
    const Vector3 centre = BoxCentre();
    // Counting down means that the current entry can leave the registry during Capture without
    // shifting those still to be visited.
    for (int32_t i = registry->get_Count() - 1; i >= 0; --i)
    {
        RandomTriggerEntry* entry = registry->get_Item(i);
        if (entry == nullptr || !Live(entry->gameObject) || !entry->gameObject->get_activeSelf())
            continue;
        RandomTrigger* pickup = entry->trigger;
        if (!Live(pickup) || pickup->timerRunning || pickup->captured || !pickup->capturable)
            continue;
        const Vector3 point = entry->transform->get_position();
        // Only x and y count. With extents (2, 1) around a centre of (10, 5), a pickup at (11.5,
        // 5.5) is inside, whatever its z.
        if (!GeometryUtil::PointInBox(boxExtents.x, boxExtents.y, centre.x, centre.y, point.x, point.y))
            continue;
        // Without this flag the scan would hand the same pickup to the flyer again on the next
        // frame.
        pickup->captured = true;
        flyer->Capture(entry->gameObject, pickup->trailGradient, pickup->trailStartColor, pickup->trailEndColor);
    }
}

void FlyerCaptureZone::OnDrawGizmos()
{
    // Gizmos can be drawn in the editor before Awake has run, so the fallback is repeated here.
    if (!Live(zoneTransform))
        zoneTransform = get_transform();
    FenraEngine::Gizmos::set_color(FenraEngine::Color(1.0f, 1.0f, 0.0f, 0.25f));
    FenraEngine::Gizmos::DrawCube(BoxCentre(), boxExtents);
}
}
