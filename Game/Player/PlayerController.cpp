/*
 * Measures the player's motion and passes input and events on to the parts that act on them.
 * Update runs the probes and settles the surface and contact kinds, LateUpdate derives velocity,
 * speed and speedFraction from where the player ended up, and FixedUpdate averages the vertical
 * acceleration that LateUpdate left. Start must have found the body first, as Update, LateUpdate
 * and the trigger callbacks do nothing without it. Presses go to the board or the wingsuit by
 * mode, and the events let other code listen through handler lists kept in static storage.
 */
#include "Game/Player/PlayerController.h"

#include <cmath>
#include <string>

#include "Game/Flow/GameModeList.h"
#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/WingsuitController.h"
#include "Game/Util/Live.h"
#include "Game/World/BreakableObstacle.h"
#include "Game/World/CollectibleFlyer.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void PlayerController::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}
}

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

bool HasBody(PlayerController* player)
{
    return Live(player->body);
}
}

// The handler lists are shared by the class, not held by one player, so a listener stays
// subscribed until its matching remove call.
void PlayerController::add_onLandingEvaluated(BoolEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onLandingEvaluated, handler); }
void PlayerController::remove_onLandingEvaluated(BoolEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onLandingEvaluated, handler); }
void PlayerController::add_onRideResumed(PlainEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onRideResumed, handler); }
void PlayerController::remove_onRideResumed(PlainEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onRideResumed, handler); }
void PlayerController::add_onContactChanged(PlainEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onContactChanged, handler); }
void PlayerController::remove_onContactChanged(PlainEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onContactChanged, handler); }
void PlayerController::add_onTimedActionEnded(IntEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onTimedActionEnded, handler); }
void PlayerController::remove_onTimedActionEnded(IntEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onTimedActionEnded, handler); }
void PlayerController::add_onTricksEvaluated(PlainEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onTricksEvaluated, handler); }
void PlayerController::remove_onTricksEvaluated(PlainEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onTricksEvaluated, handler); }
void PlayerController::add_onBoostLevelChanged(IntEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onBoostLevelChanged, handler); }
void PlayerController::remove_onBoostLevelChanged(IntEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onBoostLevelChanged, handler); }
void PlayerController::add_onMovementEvent(MovementEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onMovementEvent, handler); }
void PlayerController::remove_onMovementEvent(MovementEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onMovementEvent, handler); }
void PlayerController::add_onReleaseVector(VectorEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onReleaseVector, handler); }
void PlayerController::remove_onReleaseVector(VectorEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onReleaseVector, handler); }

namespace
{
// Calls the event's listeners, in the order they were added; nothing without one.
template<class Event, class... Arguments>
void RaisePlayerEvent(Event* handlers, Arguments... arguments)
{
    if (handlers != nullptr)
        handlers->Invoke(arguments...);
}
}

void PlayerController::RaiseLandingEvaluated(bool good) { RaisePlayerEvent(GetPlayerStatics().onLandingEvaluated, good); }
void PlayerController::RaiseRideResumed() { RaisePlayerEvent(GetPlayerStatics().onRideResumed); }

void PlayerController::PostFirstSoundPair()
{
    ++soundPairsPosted;
    if (PlayerVisuals* visuals = PlayerVisuals::get_Instance(); Live(visuals))
        visuals->PostSoundPair(true);
}

void PlayerController::RaiseContactChanged() { RaisePlayerEvent(GetPlayerStatics().onContactChanged); }
void PlayerController::RaiseTimedActionEnded(int32_t contact) { RaisePlayerEvent(GetPlayerStatics().onTimedActionEnded, contact); }
void PlayerController::RaiseTricksEvaluated() { RaisePlayerEvent(GetPlayerStatics().onTricksEvaluated); }
void PlayerController::RaiseBoostLevelChanged(int32_t levels) { RaisePlayerEvent(GetPlayerStatics().onBoostLevelChanged, levels); }
void PlayerController::RaiseMovementEvent(orrery::Object* wall, bool entering, float blendTime)
{
    RaisePlayerEvent(GetPlayerStatics().onMovementEvent, wall, entering, blendTime);
}
void PlayerController::RaiseReleaseVector(Vector3 wallPosition) { RaisePlayerEvent(GetPlayerStatics().onReleaseVector, wallPosition); }

void PlayerController::Start()
{
    cachedTransform = get_transform();
    body = GetComponent<FenraEngine::Rigidbody2D>();
    // characterCollider changes just when a live collider is found, so a value set earlier
    // survives a miss.
    if (Live(characterRoot))
        if (auto* collider = characterRoot->GetComponent<FenraEngine::Collider2D>(); Live(collider))
            characterCollider = collider;
    position = cachedTransform->get_position();
    previousPosition = position;
    // The indicator layers of the player's tint, when the scene has one.
    PlayerTint* tint = PlayerTint::get_Instance();
    if (!Live(tint))
        return;
    // The result is stored and tested in one step; a null layer leaves the indicator null and
    // skips the colour.
    if ((chargeIndicator = tint->ClaimLayer(get_gameObject(), kChargeIndicatorSlot)) != nullptr)
        chargeIndicator->color = chargeIndicatorColor;
    if (Live(characterRoot) &&
        (rescueIndicator = tint->ClaimLayer(characterRoot->get_gameObject(), kRescueIndicatorSlot)) != nullptr)
        rescueIndicator->color = rescueIndicatorColor;
}
CharacterStats* PlayerController::CurrentStatsOrNull()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    return Live(characters) ? characters->GetCurrentStats() : nullptr;
}

CharacterStats* PlayerController::CurrentStats() { return orrery::NullCheck(CurrentStatsOrNull()); }

MinMaxRange PlayerController::GetSpeedRange()
{
    CharacterStats* stats = CurrentStatsOrNull();
    return stats != nullptr ? stats->speedRange : MinMaxRange();
}

bool PlayerController::IsWallRideEnabled()
{
    return wallRideAlwaysOn || RunStats::GetData()->stat59 > 0;
}

bool PlayerController::IsBoostReady()
{
    return boomTimeLeft > 0.0f || (Live(board) && board->boostLevel > 0);
}

void PlayerController::OnPress()
{
    // Input reaches one controller at most, chosen by mode; in other modes, or when the chosen one
    // isn't live, it is dropped.
    if (mode == kRiding && Live(board))
        board->OnPress();
    else if (mode == kWingsuit && Live(wingsuit))
        wingsuit->OnPress();
}

void PlayerController::OnRelease()
{
    if (mode == kRiding && Live(board))
        board->OnRelease();
    else if (mode == kWingsuit && Live(wingsuit))
        wingsuit->OnRelease();
}

void PlayerController::UpdateHold(bool held)
{
    if (mode == kRiding && Live(board))
        board->UpdateHold(held);
    else if (mode == kWingsuit && Live(wingsuit))
        wingsuit->UpdateHold(held);
}


// Without a live breakable nothing happens and the board stays as it is. With inherit, a constant
// share of the velocity last measured in LateUpdate is added to the launch. The renderer is
// switched off after the break, and ShowBoard turns it on again.
void PlayerController::BreakOffBoard(bool inherit, Vector3 launchVelocity, float spin, Vector3 offset)
{
    if (!Live(boardBreakable))
        return;
    if (inherit)
        launchVelocity = launchVelocity + velocity * kInheritedBoardVelocity;
    boardBreakable->Break(characterRoot, launchVelocity, spin, offset);
    if (Live(boardRenderer))
        boardRenderer->set_enabled(false);
}

void PlayerController::ShowBoard()
{
    if (Live(boardRenderer))
        boardRenderer->set_enabled(true);
}

// Both flags start from false, so a call with enabled false turns the looks off without reading
// the run data. With it true, a look also needs the mode returned for kind 0 to be unlocked, and a
// missing mode list counts as locked.
void PlayerController::ApplyLookOptions(bool enabled)
{
    specialLookShown = false;
    extraObjectShown = false;
    if (enabled)
    {
        GameModeList* modes = GameModeList::get_Instance();
        GameMode* firstMode = Live(modes) ? modes->GetByKind(0) : nullptr;
        const bool unlocked = firstMode != nullptr && firstMode->IsUnlocked();
        const PlayerData* data = RunStats::GetData();
        specialLookShown = data->stat56 >= 1 && unlocked;
        extraObjectShown = data->stat57 >= 1 && unlocked;
    }
    SetLooks(specialLookShown, extraObjectShown);
}

// Leaves specialLookShown and extraObjectShown as they were, and turns the normal characters'
// renderers on, since these are the opposite of the special look.
void PlayerController::HideAll() { SetLooks(false, false); }

void PlayerController::SetLooks(bool special, bool extra)
{
    if (Live(characterObject))
        characterObject->SetActive(special);
    if (CharacterSet* characters = CharacterSet::get_Instance(); Live(characters) && characters->characters != nullptr)
        for (Character* character : *characters->characters)
            if (Live(character))
                character->SetRenderersEnabled(!special);
    if (Live(extraObject))
        extraObject->SetActive(extra);
}

void PlayerController::ResetTrailMaterial()
{
    if (Live(trailMaterial))
        trailMaterial->SetFloat(Text(player_texts::kTrailPositionFloat), kTrailResetPosition);
}

// A player without its body is a set-up fault: the measuring steps stop.
void PlayerController::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !HasBody(this))
        return;
    UpdateGroundProbe();
    UpdateBoomGlow();
    UpdateGapTracking();
    UpdateWingsuitCharge();
    surfaceKind = UpdateSurfaceKind();
    contactKind = UpdateGroundContact();
    // Has to follow the surface update, as it acts on this frame's kind. An areaForce of (0, 10)
    // in a frame of 0.02 s adds 0.2 to the vertical velocity.
    if (!body->get_isKinematic() && surfaceKind == SurfaceKind::InArea && Live(board))
        body->set_velocity(body->get_velocity() + board->areaForce * FenraEngine::Time::get_deltaTime());
    if (deployScored && (state == BoardState::Riding || state == BoardState::Grinding || state == BoardState::WallRiding))
        deployScored = false;
    if (Live(trailMaterial))
        trailMaterial->SetFloat(Text(player_texts::kTrailPositionFloat), cachedTransform->get_position().x);
}

void PlayerController::LateUpdate()
{
    if (!HasBody(this))
        return;
    position = cachedTransform->get_position();
    // The shader globals are set before the time check, so they stay up to date while the game is
    // paused too.
    FenraEngine::Shader::SetGlobalVector(Text(player_texts::kPositionShaderVector),
                                         FenraEngine::Vector4(position.x, position.y, 0.0f, 0.0f));
    FenraEngine::Shader::SetGlobalFloat(Text(player_texts::kInvincibleShaderFloat), invincible ? 1.0f : 0.0f);
    const float dt = FenraEngine::Time::get_deltaTime();
    // With no movement, velocity, speed and speedFraction keep their last values instead of
    // dropping to 0. The dt check guards the divisions below.
    if (FenraEngine::Time::get_timeScale() > 0.0f && position != previousPosition && dt > 0.0f)
    {
        // A kinematic body is measured by its displacement: 0.5 units in 0.02 s gives 25 units per
        // second.
        velocity = body->get_isKinematic() ? (position - previousPosition) / dt
                                           : Vector3(body->get_velocity().x, body->get_velocity().y, 0.0f);
        speed = velocity.get_magnitude();
        // A NaN would spread into speedFraction, the sound parameter and the acceleration average,
        // so the last good velocity takes its place and verticalAccel is left alone.
        if (std::isnan(speed))
        {
            velocity = lastValidVelocity;
            speed = velocity.get_magnitude();
        }
        else
        {
            verticalAccel = (velocity.y - lastVerticalSpeed) / dt;
            lastVerticalSpeed = velocity.y;
            lastValidVelocity = velocity;
        }
        // The smoothed value follows a rise at the full rate and a fall at half: with
        // accelSmoothing 4 and dt 0.02 it covers 0.08 of the gap going up and 0.04 going down.
        const float rate = accelAverage > accelSmoothed ? accelSmoothing : accelSmoothing * 0.5f;
        accelSmoothed = FenraEngine::Mathf::Lerp(accelSmoothed, accelAverage, dt * rate);
        rider_sounds::SetParameter(player_texts::kSpeedParameter, speed, get_gameObject());
        const MinMaxRange range = GetSpeedRange();
        speedFraction = range.InverseLerp(speed);
        if (Live(board))
            board->speedTargetFraction = range.InverseLerp(board->speedTarget);
    }
    // Updated even while paused, so a move made during a pause isn't turned into a burst of
    // velocity afterwards.
    previousPosition = position;
    UpdateBoardAngle();
}

void PlayerController::FixedUpdate()
{
    UpdateBoardAngle();
    // A window needs an array one longer: entry 0 is never written.
    const int32_t next = accelSampleCount + 1;
    // An array of 4 with a window of 4 takes samples 1 to 3, then warns and starts over without a
    // new average; an array of 5 completes the window.
    if (accelSamples == nullptr || next >= accelSamples->GetLength())
    {
        FenraEngine::Debug::LogWarning(Text(player_texts::kAccelWindowTooLong));
        accelSampleCount = 0;
    }
    else
    {
        accelSampleCount = next;
        (*accelSamples)[accelSampleCount] = verticalAccel;
        if (accelSampleCount >= accelWindow)
        {
            float sum = 0.0f;
            for (float sample : *accelSamples)
                sum += sample;
            // The mean plus 1 is clamped to the limit and scaled into -0.5 to 0.5: with a limit of
            // 10, a mean of 4 gives 5 / 20 = 0.25.
            accelAverage = FenraEngine::Mathf::Clamp(sum / static_cast<float>(accelWindow) + 1.0f, -kAccelLimit, kAccelLimit) /
                           (2.0f * kAccelLimit);
            accelSampleCount = 0;
        }
    }
    // Recorded once per fixed step, so the points are evenly spaced in game time.
    if (recordingIntro && introSamples != nullptr && Live(cachedTransform))
        introSamples->Add(cachedTransform->get_position());
}

// Turns the sense of the rotation round: a z of 30 gives 330, and a z of 0 gives 360, not 0. It
// runs in both LateUpdate and FixedUpdate, so frame and physics code each get a fresh angle.
void PlayerController::UpdateBoardAngle()
{
    if (Live(characterRoot))
        boardAngle = 360.0f - characterRoot->get_localEulerAngles().z;
}

namespace
{
// The flyer on the parent of a collider with the collectible tag, else null.
CollectibleFlyer* FlyerOf(FenraEngine::Collider2D* other, FenraEngine::Transform* parent)
{
    if (!other->CompareTag(Text(player_texts::kCollectibleTag)))
        return nullptr;
    CollectibleFlyer* flyer = parent->GetComponent<CollectibleFlyer>();
    return Live(flyer) ? flyer : nullptr;
}

// A collider that isn't live and one without a live parent both come out as null, so the trigger
// callbacks need a single check.
FenraEngine::Transform* LiveParent(FenraEngine::Collider2D* other)
{
    FenraEngine::Transform* parent = Live(other) ? other->get_transform()->get_parent() : nullptr;
    return Live(parent) ? parent : nullptr;
}
}

void PlayerController::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    FenraEngine::Transform* parent = LiveParent(other);
    // One collectible at a time: while lastCollectible is live, entering another does nothing.
    if (parent == nullptr || Live(lastCollectible) || state == BoardState::Tumbling || !HasBody(this))
        return;
    if (CollectibleFlyer* flyer = FlyerOf(other, parent))
    {
        lastCollectible = flyer;
        // The flyer is remembered for a kinematic body too, and OnTriggerExit2D clears it; the
        // effect and the switched-off gravity are for a body that isn't kinematic.
        if (!body->get_isKinematic())
        {
            flyer->PlayCollectEffect();
            body->set_gravityScale(0.0f);
        }
    }
}

void PlayerController::OnTriggerExit2D(FenraEngine::Collider2D* other)
{
    FenraEngine::Transform* parent = LiveParent(other);
    if (parent == nullptr || !Live(lastCollectible) || !HasBody(this))
        return;
    if (CollectibleFlyer* flyer = FlyerOf(other, parent))
    {
        if (!body->get_isKinematic())
            flyer->Collect();
        // Replaces the 0 set on entry with the current character's own scale, not a saved one, so
        // a change of character in between is taken into account.
        if (CharacterStats* stats = CurrentStatsOrNull())
            body->set_gravityScale(stats->gravityScale);
        // Clearing this lets the next collectible register.
        lastCollectible = nullptr;
    }
}
}
