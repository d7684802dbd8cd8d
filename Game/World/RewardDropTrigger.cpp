/*
 * Turns one firing into a salvo of falling containers. Fire plays the effects, tints the slot and
 * schedules SpawnDrops and ResetTint; SpawnDrops then starts one DropRoutine per container, which
 * runs over many frames from the search for ground to putting the follower away. The routines
 * share groupOneDropsLeft, set before the first of them starts, and runningDrops, through which
 * OnDisable stops them. SwingingFollower swings in its own Update once a routine has called Begin.
 */
#include "Game/World/RewardDropTrigger.h"

#include "Game/Flow/RunStats.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/EffectPlayer.h"
#include "Game/UI/GameHUD.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/RewardTexts.h"
#include "Game/World/SurfaceRegistry.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

namespace
{
const Vector3 kDropTiltAxis(0.0f, 0.0f, 1.0f);
}

void SwingingFollower::Construct()
{
    SetContentDefaults();
}

// A fall of 20 units in 2.5 seconds has a speed of 8 and gives a phase rate of 1.6.
void SwingingFollower::Begin(float fallSpeed, float tilt)
{
    swingTilt = tilt;
    phaseRate = fallSpeed / 5.0f;
    phase = FenraEngine::Random::Range(0.0f, 1.0f);
    swinging = true;
}

void SwingingFollower::Update()
{
    if (!swinging)
        return;
    if (Live(swingTransform))
    {
        const float blend = swingCurve != nullptr ? swingCurve->Evaluate(swingTime) : swingTime;
        // The tilt shifts both ends of the swing: an angle of 15 with a tilt of 10 runs from -25
        // to 5 degrees, centred on -10.
        swingTransform->set_rotation(Quaternion::Slerp(Quaternion::AngleAxis(-swingAngle - swingTilt, kDropTiltAxis),
                                                       Quaternion::AngleAxis(swingAngle - swingTilt, kDropTiltAxis), blend));
    }
    // Set after the pose, which therefore uses the value from the previous update.
    swingTime = Mathf::PingPong(FenraEngine::Time::get_time() + phase * phaseRate, 1.0f);
}

void RewardDropTrigger::Construct()
{
    SetContentDefaults();
    // SpawnDrops and OnDisable use the list without a null check, so it has to exist from
    // construction.
    runningDrops = Coroutines::New();
    WorldTrigger::Construct();
}

int32_t RewardDropTrigger::GetLevel()
{
    return RunStats::GetData()->stat61;
}

void RewardDropTrigger::Start()
{
    WorldTrigger::Start();
    Setup();
}

void RewardDropTrigger::Setup()
{
    ObjectPool* pool = Live(ObjectPool::get_Instance());
    if (pool != nullptr && Live(followerPrefab) && pool->FindPool(followerPrefab) == nullptr)
        pool->GetOrCreatePool(followerPrefab, followerPoolSize);
    effectObject = FenraEngine::GameObject::Find(effectObjectName);
    if (!Live(effectObject))
        return;
    effectPlayer = Live(effectObject->GetComponent<EffectPlayer>());
    effectObject->SetActive(false);
}

void RewardDropTrigger::OnDisable()
{
    WorldTrigger::OnDisable();
    // Backwards, because RemoveAt shifts later entries down. Finished routines are still listed,
    // since DropRoutine does not take itself out.
    for (int32_t i = runningDrops->get_Count() - 1; i >= 0; --i)
    {
        if (FenraEngine::Coroutine* drop = runningDrops->get_Item(i))
            StopCoroutine(drop);
        runningDrops->RemoveAt(i);
    }
    runningDrops->Clear();
}

void RewardDropTrigger::Fire()
{
    if (effectPlayer != nullptr)
        effectPlayer->Play();
    if (GameHUD* hud = Live(GameHUD::get_Instance()))
        if (Live(hud->dropButton))
            hud->dropButton->Press();
    if (slot != nullptr)
    {
        slot->color = effectColor;
        slot->level = 1.0f;
    }
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(orrery::String::New(reward_texts::kDropFired));
    FenraSound::SoundEngine::PostEvent(orrery::String::New(reward_texts::kDropSound), get_gameObject());
    // Both methods are called by name as text, so a rename must change these strings too. With the
    // default delays the tint goes after 1 second and the drops start after 3.
    Invoke(orrery::String::New("SpawnDrops"), spawnDelay);
    Invoke(orrery::String::New("ResetTint"), tintResetDelay);
}

void RewardDropTrigger::ResetTint()
{
    if (slot == nullptr)
        return;
    slot->color = FenraEngine::Color::get_black();
    slot->level = 0.0f;
}

// With the defaults, level 3 gives 2 + 1 * 3 = 5 drops.
int32_t RewardDropTrigger::GetDropCount()
{
    return dropCountBase + dropCountPerLevel * GetLevel();
}

void RewardDropTrigger::SpawnDrops()
{
    // One budget for the whole salvo, drawn before any routine starts because the routines count
    // it down.
    groupOneDropsLeft = groupOneDropsRange.Random();
    CameraController* camera = Live(CameraController::get_Instance());
    const Vector3 corner = camera != nullptr ? camera->GetViewBounds().get_max() : Vector3(0.0f, 0.0f, 0.0f);
    const int32_t drops = GetDropCount();
    for (int32_t i = 0; i < drops; ++i)
    {
        // Drop 0 starts at the corner. The spacing is drawn anew for each drop: at 3 to 8 units,
        // drop 1 lies 3 to 8 to the right and drop 2 lies 6 to 16, so their order can swap. The
        // height serves the ground probe; the fall begins from a point above the landing.
        const Vector3 start = corner + Vector3::get_right() * (dropSpacingRange.Random() * static_cast<float>(i)) +
                              Vector3::get_up() * spawnHeight;
        if (FenraEngine::Coroutine* drop = StartCoroutine(DropRoutine(start)))
            runningDrops->Add(drop);
    }
}

orrery::Enumerator RewardDropTrigger::DropRoutine(Vector3 p)
{
    // 1. Ground below the drop, clear of gaps.
    float timer = kGroundWaitSeconds;
    SurfaceHit probe = TerrainManager::GetSurfacePoint(p.x, p.y);
    bool nearGap = TerrainManager::AnyFlaggedSegmentBetween(p.x, kGapClearance);
    // Left only with ground found and no gap nearby. The timer runs while there is no ground and
    // is refilled by each move, so the limit applies to each position, not to the whole search.
    for (;;)
    {
        while (!probe.hit)
        {
            if (timer <= 0.0f)
            {
                FenraEngine::Debug::LogError(orrery::String::New(reward_texts::kNoGroundForDrop));
                co_return;
            }
            timer -= FenraEngine::Time::get_deltaTime();
            probe = TerrainManager::GetSurfacePoint(p.x, p.y);
            nearGap = TerrainManager::AnyFlaggedSegmentBetween(p.x, kGapClearance);
            co_yield nullptr;
        }
        if (!nearGap)
            break;
        // Steps past the segment's width plus the clearance: from x 100 with a segment 40 wide,
        // the drop moves to 170 and is tested again there.
        p.x += probe.segment.sizeX + kGapClearance;
        timer = kGroundWaitSeconds;
        probe = TerrainManager::GetSurfacePoint(p.x, p.y);
        nearGap = TerrainManager::AnyFlaggedSegmentBetween(p.x, kGapClearance);
    }

    // 2. The view reaches the drop.
    for (;;)
    {
        CameraController* camera = Live(CameraController::get_Instance());
        if (camera == nullptr || p.x <= camera->GetViewBounds().get_max().x)
            break;
        co_yield nullptr;
    }

    // 3. The landing point and the direction the container lands along.
    const float areaHeight = SurfaceRegistry::GetAreaHeightAt(p.x);
    // A height of 0 is taken to mean no water at this x.
    const bool overArea = areaHeight != 0.0f;
    Vector3 landing;
    Vector3 landingDirection;
    if (!overArea)
    {
        if (!probe.hit)
        {
            FenraEngine::Debug::LogError(orrery::String::New(reward_texts::kNoLandingForDrop));
            co_return;
        }
        // The probe from step 1 still serves, as p.x has not changed since.
        landing = probe.GetPoint();
        landingDirection = probe.GetTangent();
    }
    else
    {
        landing = Vector3(p.x, areaHeight, 0.1f);
        landingDirection = Vector3::get_right();
    }

    // 4. The fall.
    const float fallHeight = fallHeightRange.Random();
    const float fallDuration = fallDurationRange.Random();
    const float fallSpeed = fallHeight / fallDuration;
    const Vector3 start = landing + Vector3::get_up() * fallHeight;

    // 5. The container, its reward fixed in advance.
    FenraEngine::GameObject* container =
        Live(containerPrefab)
            ? ObjectPool::Spawn(containerPrefab, false, true, nullptr, start, Quaternion::get_identity(), Vector3::get_one())
            : nullptr;
    if (!Live(container))
        co_return;
    // Disabling an active container runs ResetContainer, which would wipe a reward picked earlier.
    // It also makes the later SetActive run Activate with the reward and the dropped flag in
    // place.
    container->SetActive(false);
    const Quaternion startRotation = Quaternion::AngleAxis(tiltRange.Random(), kDropTiltAxis);
    RewardContainer* reward = Live(container->GetComponent<RewardContainer>());
    if (reward != nullptr)
    {
        // The first routines to get here use up the budget: with 1 left and three drops, one takes
        // group one and the other two group zero.
        if (groupOneDropsLeft < 1)
        {
            reward->PickAndKeepReward(RewardContainer::kGroupZero);
        }
        else
        {
            reward->PickAndKeepReward(RewardContainer::kGroupOne);
            --groupOneDropsLeft;
        }
        // Makes Activate use the second colour set and leave the position to this routine. It is
        // cleared after the fall, so a reused container counts as placed.
        reward->dropped = true;
    }
    container->SetActive(true);
    FenraEngine::Transform* containerTransform = container->get_transform();

    // 6. Its follower.
    FenraEngine::GameObject* follower =
        Live(followerPrefab)
            ? ObjectPool::Spawn(followerPrefab, false, true, nullptr, containerTransform->get_position(),
                                Quaternion::get_identity(), Vector3::get_one())
            : nullptr;
    SwingingFollower* swing = Live(follower) ? Live(follower->GetComponent<SwingingFollower>()) : nullptr;
    if (swing != nullptr)
        swing->Begin(fallSpeed, followerSwingTilt);

    // 7. Down it goes, turning into the slope near the ground.
    const Quaternion landedRotation = Quaternion::LookRotation(landingDirection) * Quaternion::AngleAxis(-90.0f, Vector3::get_up());
    Vector3 previous = start;
    Vector3 velocity;
    bool nearGround = false;
    bool broken = false;
    // Ends at the landing, or early when the container is destroyed, deactivated or opened in the
    // air. t advances before it is used, so a full fall finishes with t at 1 or slightly above.
    for (float t = 0.0f; t < 1.0f && Live(container) && container->get_activeInHierarchy() && !broken;)
    {
        const float dt = FenraEngine::Time::get_deltaTime();
        t += dt / fallDuration;
        const Vector3 position = Vector3::Lerp(start, landing, fallCurve != nullptr ? fallCurve->Evaluate(t) : t);
        containerTransform->set_position(position);
        // A frame of zero length keeps the last velocity instead of dividing by zero.
        if (dt > 0.0f)
            velocity = (position - previous) / dt;
        previous = position;
        const float d = Mathf::Abs(landing.y - position.y);
        // With a blend distance of 3, the container keeps its start tilt until 3 units above the
        // landing, is halfway turned at 1.5 and fully at 0, where its right axis lies along the
        // landing direction.
        const float w = 1.0f - Mathf::Clamp01(d / landingBlendDistance);
        containerTransform->set_rotation(Quaternion::Slerp(startRotation, landedRotation, w));
        if (!nearGround && !overArea && d < kImpactDistance)
        {
            nearGround = true;
            if (reward != nullptr && Live(reward->impactParticles))
            {
                reward->impactParticles->get_transform()->set_position(landing);
                reward->impactParticles->Play();
            }
        }
        else if (!nearGround && overArea && d < kWaterBodyDistance)
        {
            nearGround = true;
            // Hands the body the current fall velocity, so it enters the water moving.
            if (reward != nullptr)
                reward->MakeDynamic(FenraEngine::Vector2(velocity.x, velocity.y));
        }
        if (Live(follower))
            follower->get_transform()->set_position(containerTransform->get_position() +
                                                    containerTransform->TransformDirection(followerOffset));
        broken = reward != nullptr && reward->opened;
        co_yield nullptr;
    }

    // 8. Landed (or gone).
    if (reward != nullptr && Live(reward))
        reward->dropped = false;
    // The start lies straight above the landing, so this points straight down. At the default 5
    // units per second, the follower needs about 2 seconds from the surface to 10 units below it.
    const Vector3 exitDirection = (landing - start).get_normalized();

    // 9. The follower drifts off and sinks.
    while (Live(follower) && follower->get_transform()->get_position().y > probe.pointY - kFollowerSinkDepth)
    {
        FenraEngine::Transform* drifting = follower->get_transform();
        drifting->set_position(drifting->get_position() + exitDirection * (followerDriftSpeed * FenraEngine::Time::get_deltaTime()));
        co_yield nullptr;
    }
    if (!Live(follower))
        co_return;
    // Keeps Update idle while the follower is put away; the next Begin starts the swing again.
    if (swing != nullptr)
        swing->Stop();
    follower->get_transform()->set_localScale(Vector3::get_one());
    follower->SetActive(false);
}
}
