/*
 * Declares the lemur's visual side as three cooperating classes. LemurVisuals holds the content
 * settings and the blend state that carries over between frames, LemurTail is the target that the
 * tail blend writes to, and LemurAttachState passes animator state changes on to the visuals. The
 * visuals read state, level and speed from Lemur and LemurMovement on the same object unless
 * others are assigned. Construct must run before the first tail blend and Awake before the first
 * coin, since they set the values these start from.
 */
#pragma once

// Everything seen of the lemur companion beyond its position: the animator's
// run speed and state triggers, the jump trail, the tail that bends while it
// runs near the rider, the eye colour by time of day, two arms posed by
// curves, the attach toggle between riding and free, and the coins it throws
// behind the rider. It also makes the lemur bounce off the rider whenever it
// finds the lemur riding.

#include <cstdint>

#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurFieldHeadings.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class KinematicProp;
class LemurMovement;

// The lemur's tail: a rotation and two settings that its own animation drives
// until the visuals blend them.
class LemurTail : public FenraEngine::ScriptBehaviour
{
public:
// Both settings are read as well as written by LemurVisuals::UpdateTail, so they hold the
// animation's value or the blended one, depending on which wrote last.
#define GAME_LEMUR_TAIL_FIELDS(FIELD) \
    FIELD(float, firstSetting, 0.0f)  \
    FIELD(float, secondSetting, 0.0f)
    GAME_CONTENT_FIELDS(LemurTail, GAME_LEMUR_TAIL_FIELDS)
    void Construct() { SetContentDefaults(); }
};

// Most references are optional: an unset trail, tail, eye, arm, ragdoll or animator just drops its
// part of the show. The lemur and its movement are needed, as Update uses both without a test.
class LemurVisuals : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    // Strength of the upward vector handed to the rider's board when the lemur bounces off.
    static constexpr float kBounceStrength = 10.0f;
    // Turns run speed into the animator's parameter: a run value of 30 becomes 1.8.
    static constexpr float kRunParameterScale = 0.06f;
    // Height above the lemur at which a coin is spawned, where it stays for a frame until its
    // flight begins.
    static constexpr float kCoinSpawnHeight = 100.0f;

// Blend speeds and responses are rates per second: tailBlendSpeed 1 takes the tail over in one
// second, and trailResponse 10 closes about a sixth of the gap per frame at 60 frames per second.
// runSpeedBlend is a share, where 0 keeps the real speed and 1 the reference. The arm rest
// positions serve both as the base of the pose and as the place the arms return to on release. An
// unset curve reads as 0, so coins without a coinScale curve have no size.
#define GAME_LEMUR_VISUALS_FIELDS(FIELD)                                                                                                    \
    FIELD(Lemur*, lemur, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kComponents>)                                               \
    FIELD(LemurMovement*, movement, nullptr)                                                                                                \
    FIELD(KinematicProp*, ragdoll, nullptr)                                                                                                 \
    FIELD(FenraEngine::Animator*, animator, nullptr)                                                                                        \
    FIELD(float, runSpeedReference, 30.0f, orrery::kFieldPublic, kHeader<lemur_headings::kRun>)                                             \
    FIELD(float, runSpeedBlend, 0.5f)                                                                                                       \
    FIELD(FenraEngine::TrailRenderer*, trail, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kTrail>)                               \
    FIELD(float, jumpTrailWidth, 0.5f)                                                                                                      \
    FIELD(float, trailResponse, 10.0f)                                                                                                      \
    FIELD(LemurTail*, tail, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kTail>)                                                  \
    FIELD(float, tailBlendSpeed, 1.0f)                                                                                                      \
    FIELD(float, tailAngle, 45.0f)                                                                                                          \
    FIELD(float, tailValueA, 0.0f)                                                                                                          \
    FIELD(float, tailValueB, 0.0f)                                                                                                          \
    FIELD(FenraEngine::SpriteRenderer*, eye, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kEye>)                                  \
    FIELD(FenraEngine::Gradient*, eyeColors, nullptr)                                                                                       \
    FIELD(orrery::ArrayOf<FenraEngine::Behaviour*>*, attachBehaviours, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kAttachment>) \
    FIELD(FenraEngine::Transform*, attachRoot, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kHangingAnimation>)                   \
    FIELD(float, attachDelay, 0.2f)                                                                                                         \
    FIELD(FenraEngine::GameObject*, coinPrefab, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kCoinThrow>)                         \
    FIELD(float, coinDistance, 15.0f)                                                                                                       \
    FIELD(MinMaxRange, coinArcHeight, (MinMaxRange(15.0f, 16.0f)))                                                                          \
    FIELD(Vector3, coinOffset, {})                                                                                                          \
    FIELD(FenraEngine::AnimationCurve*, coinScale, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kCoinAnimation>)                  \
    FIELD(FenraEngine::Transform*, armA, nullptr, orrery::kFieldPublic, kHeader<lemur_headings::kArms>)                                     \
    FIELD(FenraEngine::Transform*, armB, nullptr)                                                                                           \
    FIELD(Vector3, armRestA, (Vector3(0.76f, 1.02f, 0.01f)))                                                                                \
    FIELD(Vector3, armRestB, (Vector3(0.73f, 1.33f, 0.0f)))                                                                                 \
    FIELD(Vector3, armReach, (Vector3(-2.0f, 3.0f, 0.0f)))                                                                                  \
    FIELD(RandomizedFloat, armAngle, {})                                                                                                    \
    FIELD(FenraEngine::AnimationCurve*, armCurveA, nullptr)                                                                                 \
    FIELD(FenraEngine::AnimationCurve*, armCurveB, nullptr)                                                                                 \
    FIELD(FenraEngine::AnimationCurve*, armCurveX, nullptr)                                                                                 \
    FIELD(FenraEngine::AnimationCurve*, armCurveY, nullptr)
    GAME_CONTENT_FIELDS(LemurVisuals, GAME_LEMUR_VISUALS_FIELDS)

    float runValue;
    // Set by Awake only while the application is playing; the coin flights take their start from
    // it.
    FenraEngine::Transform* cachedTransform;
    // The last blended tail pose, kept between frames together with the two settings below so that
    // taking over and letting go both continue from where the tail was.
    FenraEngine::Quaternion tailRotation;
    float tailFirst;
    float tailSecond;
    // From 0, where the tail's animation has it alone, to 1, where the visuals do.
    float tailWeight;

    // Looks up the lemur and its movement only where none was assigned, so references set in the
    // content win.
    void Awake();
    void Update();
    // Not part of Update, so it needs its own call each frame, and the tail does not change
    // without it.
    void UpdateTail();
    // With fire false nothing happens at all: no trigger is set and no coins are thrown, even for
    // the riding state. The old state is not used.
    void SetStateTrigger(LemurState newState, LemurState oldState, bool fire);
    // The time is passed straight to the arm curves, so its range is whatever those curves cover.
    void PoseArms(float time);
    // Takes the coins from the run at once, before the first one is seen to fly, and does nothing
    // without a current run.
    void ThrowCoins();
    // Runs once for each coin; the delay is in seconds of level time and staggers the coins of one
    // throw.
    orrery::Enumerator CoinFlight(float delay);
    // Started by name with a boxed bool, so its name and its single parameter must stay in step
    // with the text and the argument used there.
    orrery::Enumerator SetAttached(bool on);

    void Construct();

private:
    // Called on each Update that finds the lemur riding, so the bounce repeats for as long as that
    // state lasts.
    void Bounce();
    LemurLevel* Level();
};

// Put on the lemur controller's state in which the lemur hangs on the rider: entering it starts the visuals'
// attach toggle (SetAttached by name), leaving it the release; a toggle still waiting is dropped first, so the
// latest state wins.
class LemurAttachState : public FenraEngine::StateMachineBehaviour
{
public:
    // The animator must sit on the same object as the LemurVisuals, since that is where the
    // component is looked up; without one nothing happens.
    void OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
    // Leaving within attachDelay, 0.2 seconds by default, stops the attach before it has set the
    // animator's flag, and the release then runs without a wait.
    void OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
};
}
