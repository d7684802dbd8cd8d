/*
 * Moves a group of fish inside a rectangle. The flock makes or adopts its fish once, hides itself,
 * and on placement moves and resizes the rectangle and scatters the fish over it. From then on
 * each fish steers itself: it swims forward every frame, turning back to the centre when outside
 * and now and then towards its neighbours and the shared goal. Fish read the flock's position,
 * goal and member array directly, so SetFlock has to run before a fish can move.
 */
#include "Game/Creatures/Flock.h"

#include "Game/Player/PlayerController.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Quaternion;
using FenraEngine::Random;
using FenraEngine::Time;

void FlockFish::Awake()
{
    cachedTransform = get_transform();
    cachedTransform->set_localScale(cachedTransform->get_localScale() * scaleRange.Random());
    speed = speedRange.Random();
}

void FlockFish::TurnTowards(Vector3 direction)
{
    // Covers a fraction of the remaining angle per call: 4.0 * 0.02 s gives 0.08, so a turn takes
    // many calls and slows as it closes in.
    cachedTransform->set_rotation(
        Quaternion::Slerp(cachedTransform->get_rotation(), Quaternion::LookRotation(direction), turnRate * Time::get_deltaTime()));
}

void FlockFish::SetFlock(Flock* owner)
{
    flock = owner;
    // SetFlock can come before this fish's own Awake, and TurnTowards needs the transform.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    TurnTowards(flock->GetCentre() - cachedTransform->get_position());
}

FlockNeighbours FlockFish::GatherNeighbours()
{
    FlockNeighbours near{};
    const Vector3 own = cachedTransform->get_position();
    PlayerController* player = PlayerController::get_Instance();
    const bool playerCounts = Live(player) && player->contactKind != 0 && player->contactKind != 1 &&
                              player->contactKind != 2;
    for (FlockFish* other : *orrery::NullCheck(flock->members))
    {
        if (other != this && Live(other))
        {
            const Vector3 theirs = other->get_transform()->get_position();
            const float d = Vector3::Distance(own, theirs);
            if (d < neighbourDistance)
            {
                near.centre = near.centre + theirs;
                ++near.count;
                if (d < 1.0f)
                    near.avoid = near.avoid + (own - theirs);
            }
        }
        // Stands outside the test on the slot, so empty slots and the fish's own slot add the
        // player too: with 20 slots and 3 fish near, count ends at 23 and the player makes up 20
        // of it.
        if (playerCounts && Vector3::Distance(player->position, own) < playerDistance)
        {
            near.centre = near.centre + player->position;
            ++near.count;
            near.avoid = near.avoid + (own - player->position);
        }
    }
    return near;
}

void FlockFish::Update()
{
    if (!Live(flock))
        return;
    const Vector3 own = cachedTransform->get_position();
    if (!flock->Contains(own.x, own.y))
        TurnTowards(flock->GetCentre() - own);
    else if (Random::Range(0, 5) == 0)
    {
        const FlockNeighbours near = GatherNeighbours();
        // Keeps the division below from meeting a zero count; a fish with nobody near holds its
        // heading and does not steer to the goal either.
        if (near.count > 0)
        {
            const Vector3 centre = near.centre / static_cast<float>(near.count) + (flock->goal - own);
            const Vector3 direction = centre + near.avoid - own;
            if (direction != Vector3(0.0f, 0.0f, 0.0f))
                TurnTowards(direction);
        }
    }
    Vector3 moved = cachedTransform->get_position() + cachedTransform->get_forward() * (speed * Time::get_deltaTime());
    // A turned fish may point out of the plane, so z is pinned to the flock's and only the x and y
    // part of the step counts.
    moved.z = flock->GetCentre().z;
    cachedTransform->set_position(moved);
}

void FlockFish::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    FenraEngine::Transform* transform = get_transform();
    const Vector3 here = transform->get_position();
    Gizmos::set_color(FenraEngine::Color::get_green());
    Gizmos::DrawWireSphere(here, neighbourDistance);
    Gizmos::set_color(FenraEngine::Color::get_red());
    Gizmos::DrawWireSphere(here, playerDistance);
    Gizmos::DrawLine(here, here + transform->get_forward());
}

void FlockFish::Construct()
{
    SetContentDefaults();
}

Vector3 Flock::RandomPointInside()
{
    const float x = Random::Range(-size.x / 2.0f, size.x / 2.0f);
    const float y = Random::Range(-size.y / 2.0f, size.y / 2.0f);
    return cachedTransform->get_position() + Vector3(x, y, 0.0f);
}

void Flock::Awake()
{
    cachedTransform = get_transform();
    if (!created)
        CreateFish();
    get_gameObject()->SetActive(false);
}

void Flock::CreateFish()
{
    created = true;
    // An array already filled is adopted as it is, whatever count says; only a null or empty one
    // leads to new fish.
    if (members != nullptr && members->GetLength() > 0)
    {
        for (FlockFish* fish : *members)
            if (Live(fish))
                fish->SetFlock(this);
        return;
    }
    members = orrery::ArrayOf<FlockFish*>::New(count);
    for (FlockFish*& slot : *members)
    {
        auto* fish = Object::Instantiate(orrery::NullCheck(memberPrefab), RandomPointInside(), Quaternion::Euler(1.0f, 0.0f, 0.0f));
        fish->get_transform()->set_parent(cachedTransform);
        slot = fish->GetComponent<FlockFish>();
        if (Live(slot))
            slot->SetFlock(this);
    }
}

void Flock::SpawnMember(float x, float y, float z, float width, float height)
{
    get_gameObject()->SetActive(true);
    // A flock shown before it ever woke is switched off again by its first wake-up.
    if (!get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(true);
    if (!created)
        CreateFish();
    // Position and size are both set before the loop because RandomPointInside reads them.
    cachedTransform->set_position(Vector3(x, y, z));
    size = Vector2(width, height);
    // The smaller number wins, since an adopted array may differ from count: 8 members with a
    // count of 20 places 8.
    const int32_t placed = count < members->GetLength() ? count : members->GetLength();
    for (int32_t i = 0; i < placed; ++i)
        if (Live((*members)[i]))
            (*members)[i]->get_transform()->set_position(RandomPointInside());
}

bool Flock::Contains(float x, float y)
{
    const Vector3 centre = GetCentre();
    return centre.x - size.x / 2.0f <= x && x <= centre.x + size.x / 2.0f && centre.y - size.y / 2.0f <= y &&
           y <= centre.y + size.y / 2.0f;
}

void Flock::Update()
{
    retargetTimer += Time::get_deltaTime();
    // retargetTime starts at 0, so the first frame with time passed rolls a goal; later ones
    // follow after 1 to 2 seconds by default.
    if (retargetTimer > retargetTime)
    {
        retargetTimer = 0.0f;
        retargetTime = retargetInterval.Random();
        goal = RandomPointInside();
    }
}

void Flock::OnDrawGizmos()
{
    FenraEngine::Gizmos::DrawWireCube(get_transform()->get_position(), Vector3(size.x, size.y, 0.0f));
}

void Flock::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}
}
