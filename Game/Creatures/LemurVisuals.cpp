/*
 * Turns the lemur's state and speed into what the player sees. Update reads both each frame and
 * feeds the animator, trail and eye, and it triggers the bounce when it finds the lemur riding.
 * State changes arrive through SetStateTrigger, which also starts the coin throw, with one
 * coroutine per coin. Attaching runs as a separate coroutine, started and stopped by name from the
 * animator state at the end, so that a newer toggle can replace one still waiting.
 */
#include "Game/Creatures/LemurVisuals.h"

#include <algorithm>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/LemurCoinThrow.h"
#include "Game/Creatures/LemurLevel.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/HudIndicators.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ObjectPool.h"
#include "Game/World/Bezier.h"
#include "Game/World/ItemObject.h"
#include "Game/World/KinematicProp.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Time;

namespace
{
// An unset curve reads as an empty one.
float CurveValue(FenraEngine::AnimationCurve* curve, float time)
{
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}
}

void LemurVisuals::Construct()
{
    SetContentDefaults();
    // UpdateTail blends onward from this value, and an all-zero quaternion is no rotation to blend
    // from.
    tailRotation = Quaternion::get_identity();
}

// Read from the lemur at each use instead of being kept, so a level assigned later applies to the
// next throw and to coins that have not yet taken off. The lemur must have a level by then.
LemurLevel* LemurVisuals::Level()
{
    return lemur->level;
}

void LemurVisuals::Awake()
{
    if (!Live(lemur))
        lemur = GetComponent<Lemur>();
    if (!Live(movement))
        movement = GetComponent<LemurMovement>();
    if (FenraEngine::Application::get_isPlaying())
        cachedTransform = get_transform();
}

void LemurVisuals::Update()
{
    const float dt = Time::get_deltaTime();
    const LemurState state = lemur->state;
    switch (state)
    {
    case LemurState::Following:
        // Mixes the real speed with a fixed reference so that the run animation varies less than
        // the movement. With the defaults, speed 20 gives 25, and the animator receives 25 * 0.06
        // = 1.5.
        runValue = Mathf::Lerp(movement->speed, runSpeedReference, runSpeedBlend);
        break;
    case LemurState::Leaving:
        runValue = movement->speed;
        break;
    case LemurState::Gone:
        runValue = 0.0f;
        break;
    case LemurState::Riding:
        Bounce();
        break;
    default:
        break;
    }
    if ((state == LemurState::Following || state == LemurState::Leaving) && Live(animator))
        animator->SetFloat(Text(creature_texts::kLemurRunSpeedParameter), runValue * kRunParameterScale);
    if (Live(trail))
    {
        // The state is read again instead of using the copy above, because Bounce calls JumpDown
        // in between and a state changed there should already count for the trail.
        const float target = lemur->state == LemurState::Jumping ? jumpTrailWidth : 0.0f;
        trail->set_widthMultiplier(Mathf::Lerp(trail->get_widthMultiplier(), target, dt * trailResponse));
    }
    LightingManager* lighting = LightingManager::get_Instance();
    // The gradient takes 0 to 1, so the time of day is scaled down by 100: 25 reads the colour at
    // 0.25.
    if (Live(eye) && eyeColors != nullptr && Live(lighting))
        eye->set_color(eyeColors->Evaluate(lighting->timeOfDay / 100.0f));
}

void LemurVisuals::Bounce()
{
    movement->JumpDown();
    PlayerController* player = PlayerController::get_Instance();
    if (Live(player) && Live(player->board))
        player->board->Land(false, true, Vector3::get_up() * kBounceStrength);
    PostLemurSound(creature_texts::kLemurBounceLog, creature_texts::kLemurBounceEvent, get_gameObject());
    if (UILabelSetter* labels = UILabelSetter::get_Instance(); Live(labels))
        labels->SetText(Text(creature_texts::kLemurBounceLabel));
}

// tailWeight says how far the visuals have taken the tail over from its own animation. It climbs
// to 1 while the lemur follows near the rider and falls to 0 otherwise, at tailBlendSpeed per
// second. The release reads the tail's current values, so the blend follows the animation only if
// that has written them earlier in the frame.
void LemurVisuals::UpdateTail()
{
    if (!Live(tail))
        return;
    const float dt = Time::get_deltaTime();
    FenraEngine::Transform* tailTransform = tail->get_transform();
    if (lemur->state == LemurState::Following && movement->near)
    {
        if (tailWeight < 1.0f)
            tailWeight = std::min(1.0f, tailWeight + tailBlendSpeed * dt);
        // The weight serves as the blend factor on every frame, so the tail starts slowly and
        // tightens: at weight 0.02 it covers 2% of the remaining way, at weight 1 all of it.
        tailRotation = Quaternion::Lerp(tailRotation, Quaternion::Euler(0.0f, 0.0f, tailAngle), tailWeight);
        tailFirst = Mathf::Lerp(tailFirst, tailValueA, tailWeight);
        tailSecond = Mathf::Lerp(tailSecond, tailValueB, tailWeight);
    }
    else
    {
        if (tailWeight > 0.0f)
            tailWeight = std::max(0.0f, tailWeight - tailBlendSpeed * dt);
        // Here the blend starts from the tail's own values, and the kept ones count only by the
        // weight: at 0.4 the result is 60% animation and 40% kept pose.
        tailRotation = Quaternion::Lerp(tailTransform->get_localRotation(), tailRotation, tailWeight);
        tailFirst = Mathf::Lerp(tail->firstSetting, tailFirst, tailWeight);
        tailSecond = Mathf::Lerp(tail->secondSetting, tailSecond, tailWeight);
    }
    // At weight 0 nothing is written, which leaves the tail wholly to its animation.
    if (tailWeight <= 0.0f)
        return;
    tailTransform->set_localRotation(tailRotation);
    tail->firstSetting = tailFirst;
    tail->secondSetting = tailSecond;
}

void LemurVisuals::SetStateTrigger(LemurState newState, LemurState, bool fire)
{
    if (!fire)
        return;
    if (Live(animator))
        animator->SetTrigger(Text(LemurStateName(newState)));
    // The riding trigger's clip throws coins as the lemur lands on the rider; its event is raised here, so that the
    // throw follows the trigger with or without an animation.
    if (newState == LemurState::Riding)
        ThrowCoins();
}

// Works in two steps: the arm's own curve turns time into a drive value, and that drive then reads
// the shared X and Y curves and the angle. Both arms thus move along the same path, each with its
// own timing and rest position.
void LemurVisuals::PoseArms(float time)
{
    const float a = CurveValue(armCurveA, time);
    const float b = CurveValue(armCurveB, time);
    auto pose = [&](FenraEngine::Transform* arm, Vector3 rest, float drive) {
        if (!Live(arm))
            return;
        // With the default reach, arm A at drive 1 and both curves giving 1 stands at x 0.76 - 2 =
        // -1.24 and y 1.02 + 3 = 4.02. The z offset follows the drive directly, without a curve.
        arm->set_localPosition(rest + Vector3(armReach.x * CurveValue(armCurveX, drive),
                                              armReach.y * CurveValue(armCurveY, drive), drive * armReach.z));
        arm->set_localEulerAngles(Vector3(0.0f, 0.0f, armAngle.Lerp(drive)));
    };
    pose(armA, armRestA, a);
    pose(armB, armRestB, b);
}

void LemurVisuals::ThrowCoins()
{
    RunStats* stats = RunStats::get_Instance();
    if (!Live(stats) || stats->run == nullptr)
        return;
    // The requirements read that a throw has started.
    if (LemurCoinThrow* coinThrow = LemurCoinThrow::get_Instance(); Live(coinThrow))
        coinThrow->active = true;
    LemurLevel* level = Level();
    // What the rider loses and what is seen flying are capped separately: with 30 coins, maxCoins
    // 20 and coinCount 8, the run loses 20 and 8 coins fly. A rider without coins throws none.
    const int32_t taken = std::min(stats->run->coins, level->maxCoins);
    const int32_t thrown = std::min(level->coinCount, taken);
    stats->run->coins -= taken;
    // The first coin has no delay and each later one waits one coinInterval more, so at 0.1 they
    // leave at 0, 0.1 and 0.2 seconds.
    for (int32_t i = 0; i < thrown; ++i)
        StartCoroutine(CoinFlight(level->coinInterval * static_cast<float>(i)));
}

orrery::Enumerator LemurVisuals::CoinFlight(float delay)
{
    const float startTime = Time::get_timeSinceLevelLoad();
    if (delay > 0.0f)
        while (Time::get_timeSinceLevelLoad() < startTime + delay)
            co_yield nullptr;
    // The coin waits for one frame high above the lemur before it is moved onto its path. It may
    // be gone after that frame, hence the test that follows.
    FenraEngine::GameObject* coin =
        ObjectPool::Spawn(coinPrefab, false, true, nullptr, cachedTransform->get_position() + Vector3::get_up() * kCoinSpawnHeight,
                          Quaternion::get_identity(), Vector3::get_one());
    co_yield nullptr;
    if (!Live(coin))
        co_return;
    if (ItemObject* item = coin->GetComponent<ItemObject>(); Live(item))
        item->spent = true;
    FenraEngine::Transform* coinTransform = coin->get_transform();
    Vector3 start = cachedTransform->get_position() + coinOffset;
    Vector3 end = start - Vector3::get_right() * coinDistance;
    // The curve reaches only half of the control point's height, so a control point 15 to 16 up
    // gives an arc about 7.5 to 8 high.
    Vector3 control = Vector3::Lerp(start, end, 0.5f) + Vector3::get_up() * coinArcHeight.Random();
    PlayerController* player = PlayerController::get_Instance();
    const Vector3 carry = Live(player) ? player->get_Velocity() : Vector3::get_zero();
    const float flightTime = Level()->coinFlightTime;
    float t = 0.0f;
    while (t < 1.0f)
    {
        const float dt = Time::get_deltaTime();
        // All three points move by the velocity the player had at take-off, so the arc keeps its
        // shape relative to a rider at steady speed.
        start = start + carry * dt;
        end = end + carry * dt;
        control = control + carry * dt;
        // Progress runs at half rate, so a flight lasts twice coinFlightTime: a value of 0.5 takes
        // about one second. The cap at 1 makes the last step land exactly on the end point.
        t = std::min(1.0f, t + dt / flightTime * 0.5f);
        const Vector3 before = coinTransform->get_position();
        const Vector3 position = Bezier::GetPoint(start, control, end, t);
        coinTransform->set_position(position);
        FenraEngine::Debug::DrawLine(before, position, Color::get_yellow());
        coinTransform->set_localScale(Vector3::get_one() * Mathf::Lerp(0.0f, 1.0f, CurveValue(coinScale, t)));
        co_yield nullptr;
    }
}

// Releasing puts the root and arms back at once, while attaching first waits attachDelay. Both
// then set the animator's flag and switch the ragdoll and behaviours one frame later.
orrery::Enumerator LemurVisuals::SetAttached(bool on)
{
    if (!on)
    {
        if (Live(attachRoot))
            attachRoot->set_localPosition(Vector3::get_zero());
        if (Live(armA))
            armA->set_localPosition(armRestA);
        if (Live(armB))
            armB->set_localPosition(armRestB);
    }
    else
    {
        const float startTime = Time::get_timeSinceLevelLoad();
        while (Time::get_timeSinceLevelLoad() < startTime + attachDelay)
            co_yield nullptr;
    }
    if (Live(animator))
        animator->SetBool(Text(creature_texts::kLemurAttachedParameter), on);
    co_yield nullptr;
    if (Live(ragdoll))
        ragdoll->SetKinematic(on);
    // A trigger stays set until a transition uses it, so a leftover one is cleared here before it
    // can start the attach animation again.
    if (Live(animator))
        animator->ResetTrigger(Text(creature_texts::kLemurAttachTrigger));
    if (attachBehaviours != nullptr)
        for (FenraEngine::Behaviour* behaviour : *attachBehaviours)
            if (Live(behaviour))
                behaviour->set_enabled(on);
}

namespace
{
void ToggleAttachment(FenraEngine::Animator* animator, bool on)
{
    LemurVisuals* visuals = Live(animator) ? animator->GetComponent<LemurVisuals>() : nullptr;
    if (!Live(visuals))
        return;
    // Stopping by name reaches only coroutines started by name, so both calls must use the same
    // text. A toggle stopped halfway does no lasting harm, as the next one sets the same flag,
    // ragdoll and behaviours again.
    visuals->StopCoroutine(Text(creature_texts::kLemurAttachRoutine));
    visuals->StartCoroutine(Text(creature_texts::kLemurAttachRoutine), orrery::Box(on));
}
}

void LemurAttachState::OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo, int32_t)
{
    ToggleAttachment(animator, true);
}

void LemurAttachState::OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo, int32_t)
{
    ToggleAttachment(animator, false);
}
}
