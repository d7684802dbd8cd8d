/*
 * Runs a small state machine for one bird. Startle turns Perched or Returning into Alert and
 * schedules the escape; Escaping moves the bird in Update until leaving the screen triggers
 * ScheduleReturn; Return tweens it back to perchAnchor, and Update restores Perched on arrival.
 * The delays use Invoke and the glide a tween, so OnDisable cancels both. The anchor holds the
 * spot to return to, so it is set before the bird is displaced.
 */
#include "Game/Creatures/PerchingBird.h"

#include <string>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/Perches.h"
#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/GameController.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/RailItem.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace Game
{
using FenraEngine::Time;
using FenraTween::Tweens;

namespace
{
constexpr int32_t kReturnEase = 4;
constexpr float kPerchingSettleDelay = 0.2f;
}

void PerchingBird::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
}

void PerchingBird::OnEnable()
{
    Tweens::Cancel(cachedObject);
    // SetState ignores the state it already has; starting from Alert makes the call below always
    // run its Perched branch, which stops the flapping and attaches the rail item.
    state = PerchingState::Alert;
    SetState(PerchingState::Perched);
    seen = false;
    if (settleOnEnable)
        Invoke(Text(creature_texts::kSettleMethod), kPerchingSettleDelay);
    if (Live(perchAnchor))
        perchAnchor->set_position(cachedTransform->get_position());
    if (randomizeOnEnable)
        Randomize();
    // The anchor was stored above at the undisplaced spot, so Return glides back there; Randomize
    // also comes first because it picks returnDelay.
    if (startOffset != Vector3(0.0f, 0.0f, 0.0f))
    {
        cachedTransform->set_position(cachedTransform->get_position() + startOffset);
        Invoke(Text(creature_texts::kReturnMethod), returnDelay);
    }
    if (Live(railItem))
        railItem->SetAttached(true);
}

void PerchingBird::OnDisable()
{
    Tweens::Cancel(cachedObject);
    // Clearing the occupant lets another bird take the perch; during an escape it stays reserved
    // for the return.
    if (Live(perch))
        perch->occupant = nullptr;
    onPerch = false;
    CancelInvoke();
    if (Live(railItem))
        railItem->SetAttached(false);
}

void PerchingBird::SetFacing(bool right)
{
    facingRight = right;
    if (Live(spriteRenderer))
        spriteRenderer->set_flipX(!right);
}

void PerchingBird::SetFlapFlag(bool value)
{
    if (Live(animator))
        animator->SetBool(Text(creature_texts::kFlappingParameter), value);
}

void PerchingBird::SetState(PerchingState newState)
{
    if (newState == state)
        return;
    if (newState == PerchingState::Escaping)
    {
        SetFlapFlag(true);
        if (Live(railItem))
            railItem->SetAttached(false);
        // A bird startled on its way back can still have its glide running, which would fight the
        // escape movement in Update.
        Tweens::Cancel(cachedObject);
        if (DebugSettings::IsLogging())
            FenraEngine::Debug::Log(Text(std::string(creature_texts::kPostingSound) + creature_texts::kEscapeEvent));
        FenraSound::SoundEngine::PostEvent(Text(creature_texts::kEscapeEvent), cachedObject);
    }
    else if (newState == PerchingState::Perched)
    {
        SetFlapFlag(false);
        if (Live(railItem))
            railItem->SetAttached(true);
    }
    state = newState;
}

void PerchingBird::Randomize()
{
    SetFacing(!(FenraEngine::Random::get_value() > 0.5f));
    escapeSpeed = escapeSpeedRange.Sample();
    startleDelay = startleDelayRange.Sample();
    animatorSpeed = animatorSpeedRange.Sample();
    returnDelay = returnDelayRange.Sample();
    returnDuration = returnDurationRange.Sample();
    escapeVelocity = escapeVelocityRange.Sample();
    if (Live(animator))
        animator->set_speed(animatorSpeed);
}

float PerchingBird::SpriteHeight()
{
    if (!Live(spriteRenderer))
        return 0.0f;
    FenraEngine::Sprite* sprite = spriteRenderer->get_sprite();
    return Live(sprite) ? sprite->get_bounds().get_size().y : 0.0f;
}

void PerchingBird::Settle()
{
    const Vector3 here = cachedTransform->get_position();
    PerchRegistry* registry = PerchRegistry::get_Instance();
    // FindFreePerch has already made this bird the occupant when it returns a perch.
    perch = Live(registry) ? registry->FindFreePerch(cachedObject, here) : nullptr;
    if (perch != nullptr)
    {
        cachedTransform->set_position(perch->GetPosition() + Vector3::get_up() * (SpriteHeight() / 2.0f));
        onPerch = true;
    }
    else
    {
        const bool useAlt = FenraEngine::Random::get_value() < probeChance;
        SurfaceHit hit = TerrainManager::ProbeDown(useAlt, here, 50.0f);
        if (!hit.hit)
        {
            // No perch and no ground: the bird is switched off rather than left hanging in the
            // air.
            cachedObject->SetActive(false);
            return;
        }
        const Vector3 seat = hit.GetPoint() + hit.GetNormal() * (SpriteHeight() / 2.0f);
        cachedTransform->set_position(Vector3(seat.x, seat.y, 0.0f));
        RideRailOfHit(hit, railItem);
    }
    if (Live(perchAnchor))
        perchAnchor->set_position(cachedTransform->get_position());
    SetState(PerchingState::Perched);
}

void PerchingBird::Startle()
{
    if ((state != PerchingState::Perched && state != PerchingState::Returning) ||
        GameController::GetStatics().state != GameController::kPlaying)
        return;
    // Leaving Perched and Returning at once means further hits during the delay schedule no second
    // escape.
    state = PerchingState::Alert;
    Invoke(Text(creature_texts::kEscapeMethod), startleDelay);
}

void PerchingBird::ScheduleReturn()
{
    // A perched bird also goes out of view when the camera moves on; only an escaping one has to
    // come back.
    if (state == PerchingState::Escaping)
        Invoke(Text(creature_texts::kReturnMethod), returnDelay);
}

void PerchingBird::Return()
{
    state = PerchingState::Returning;
    const Vector3 to = Live(perchAnchor) ? perchAnchor->get_position() : cachedTransform->get_position();
    Tweens::Move(cachedObject, to, returnDuration)->SetEase(kReturnEase);
}

void PerchingBird::Update()
{
    if (Time::get_timeScale() <= 0.0f)
        return;
    // The onPerch flag keeps birds that settled on the ground or a rail out of this check, since
    // they have no perch to lose.
    if (state == PerchingState::Perched && onPerch && !Live(perch))
    {
        cachedObject->SetActive(false);
        return;
    }
    const float dt = Time::get_deltaTime();
    Vector3 position = cachedTransform->get_position();
    if (state == PerchingState::Escaping && !seen && ViewBounds::Contains(false, position, 0.0f))
    {
        // Set with the first count so that an escape lasting many frames adds 1, not 1 per frame.
        seen = true;
        if (escapeCounter != nullptr)
            escapeCounter->Add(1);
    }
    if (state == PerchingState::Escaping)
    {
        // A velocity of (3, 5) at escapeSpeed 2 and a frame of 0.02 s moves the bird by (0.12,
        // 0.2).
        position = position + Vector3(escapeVelocity.x, escapeVelocity.y, 0.0f) * (escapeSpeed * dt);
        cachedTransform->set_position(position);
    }
    const bool anchored = Live(perchAnchor);
    if (state == PerchingState::Returning && anchored && position == perchAnchor->get_position())
        SetState(PerchingState::Perched);
    // Only flapping, facing and perched upkeep are skipped off screen; the escape and the arrival
    // check above run regardless.
    if (!ViewBounds::IsInHorizontalView(true, false, position.x, 0.0f))
        return;
    if (state == PerchingState::Escaping || state == PerchingState::Returning)
    {
        SetFlapFlag(true);
        // No horizontal movement counts as facing right.
        SetFacing(!(position.x < lastPosition.x));
        lastPosition = position;
    }
    if (state != PerchingState::Perched)
        return;
    if (anchored && perchAnchor->get_localPosition() != perchAnchorLocal)
        cachedTransform->set_position(perchAnchor->get_position() + Vector3::get_up() * (SpriteHeight() / 2.0f));
    flapTimer -= dt;
    if (flapTimer <= 0.0f)
    {
        flapping = !flapping;
        flapTimer = flapping ? flapOnRange.Sample() : flapOffRange.Sample();
    }
    SetFlapFlag(flapping);
    // Stored last, so the comparison above sees the anchor's place from the previous perched frame
    // on screen.
    if (anchored)
        perchAnchorLocal = perchAnchor->get_localPosition();
}

void PerchingBird::Construct()
{
    SetContentDefaults();
    ResettableBehaviour::Construct();
}
}
