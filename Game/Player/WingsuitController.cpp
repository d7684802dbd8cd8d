/*
 * Flies the player's body while the wingsuit mode is enabled. Awake collects the player, its root
 * and the body; OnEnable readies the body and regrows the suit, and Update accelerates, pushes off
 * the ground, aligns the root and scores distance and rotations. UpdateHold bends the velocity
 * into a turn and keeps turnRate, which StretchSuit turns into the suit's shape. Terrain hits are
 * shared through the player, so other steps read what Update stored there. The pressed and
 * suitSoundOpen flags remember what has been started, so that OnDisable can end it.
 */
#include "Game/Player/WingsuitController.h"

#include <cmath>
#include <string>

#include "Game/Flow/ScoreManager.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerChain.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/PlayerVisuals.h"
#include "Game/Player/RiderSounds.h"
#include "Game/Player/RotationWindows.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/PolygonMeshObject.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kSuitGrowSeconds = 2.0f;
constexpr float kRootTurnRate = 10.0f;
constexpr float kRootLevelRate = 2.0f;
constexpr float kWallEventOffset = 0.15f;

Character* CurrentCharacter()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    return Live(characters) ? characters->GetCurrent() : nullptr;
}

ScoreManager* Scores()
{
    // Turns a manager that is no longer live into null, so callers need only a plain pointer test.
    ScoreManager* scores = ScoreManager::get_Instance();
    return Live(scores) ? scores : nullptr;
}

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

// The current character's suit particles, when it has them; the calls reach the particle module, which does
// nothing while it is absent.
FenraEngine::ParticleSystem* SuitParticles()
{
    Character* character = CurrentCharacter();
    return character != nullptr && Live(character->wingsuitParticles)
               ? character->wingsuitParticles
               : nullptr;
}

void StopSuitParticles()
{
    if (FenraEngine::ParticleSystem* particles = SuitParticles())
        particles->Stop();
}
}

void WingsuitController::Construct()
{
    SetContentDefaults();
}

void WingsuitController::Awake()
{
    player = PlayerController::get_Instance();
    if (Live(player))
        characterRoot = player->characterRoot;
    ownTransform = get_transform();
    body = GetComponent<FenraEngine::Rigidbody2D>();
}

void WingsuitController::OnEnable()
{
    if (!Live(body))
        return;
    // Update returns early on a kinematic body, so without this the suit would not fly.
    body->set_isKinematic(false);
    body->set_drag(glideDrag);
    if (Live(player) && Live(player->board) &&
        Live(player->board->currentWall))
        player->RaiseMovementEvent(player->board->currentWall, false, kWallEventOffset);
    Character* character = CurrentCharacter();
    if (character == nullptr || character->wingsuitParts == nullptr)
        return;
    for (int32_t i = 0; i < character->wingsuitParts->GetLength(); ++i)
        if (PlayerChain* part = (*character->wingsuitParts)[i]; Live(part))
        {
            // The parts start collapsed before the tween, so the suit grows out over two seconds
            // each time the mode is enabled.
            part->segmentLength = 0.0f;
            part->lengthScale = 0.0f;
            part->TweenLengthScale(0.0f, 1.0f, kSuitGrowSeconds);
        }
}

void WingsuitController::OnDisable()
{
    // When the mode ends during a hold, the release sound is posted here, since the press would
    // otherwise stay unanswered.
    if (pressed)
    {
        pressed = false;
        rider_sounds::Post(player_texts::kWingsuitReleaseEvent, get_gameObject());
    }
    StopSuitParticles();
    Character* character = CurrentCharacter();
    // The close sound is posted only if the open one was, and clearing the flag keeps it from
    // sounding twice.
    if (character != nullptr && character->hasWingsuitSounds && suitSoundOpen)
    {
        suitSoundOpen = false;
        PostSuitSound(character->wingsuitCloseEvent);
    }
}

void WingsuitController::PostSuitSound(orrery::String* eventName)
{
    // Suit sounds come from the visuals' object, unlike the press and release sounds, which use
    // this one. A null event name or missing visuals means silence.
    PlayerVisuals* visuals = PlayerVisuals::get_Instance();
    if (eventName != nullptr && Live(visuals))
        rider_sounds::Post(eventName->ToUtf8().c_str(), visuals->get_gameObject());
}

// The set-up this frame needs: the player with its root and the body.
void WingsuitController::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !Live(body) || body->get_isKinematic() ||
        !Live(player) || !Live(characterRoot))
        return;
    const float dt = FenraEngine::Time::get_deltaTime();
    body->set_velocity(body->get_velocity() + Flat(Vector3::get_right()) * (forwardAcceleration * dt));
    // Runs before the terrain is sampled below, so it works with the hit stored on the player
    // earlier, normally by the previous frame.
    PushOffGround(dt);
    StretchSuit();
    const float boom = player->speedFraction;
    // Only the part of the speed fraction above one half counts: 0.8 gives 0.3, and 0.4 gives 0.
    player->SetBoom(boom > 0.5f ? boom - 0.5f : 0.0f, 0.1f);
    GameUtil::RotateTowards(characterRoot, true, Vector3(body->get_velocity().x, body->get_velocity().y, 0.0f),
                            kRootTurnRate, 0.0f);

    const Vector3 position = ownTransform->get_position();
    const SurfaceHit below = TerrainManager::GetSurfacePoint(position.x, position.y);
    // Must come before SampleDistance, which reads the height above ground from terrainHit.
    player->terrainHit = below;
    player->supportHit = below;
    if (position.x > nextScoreX)
        SampleDistance(position.x);
    CountRotation();

    Vector3 local = characterRoot->get_localPosition();
    if (local.z != 0.0f)
    {
        // Eases any depth offset of the root back to 0.
        local.z = Mathf::Lerp(local.z, 0.0f, kRootLevelRate * dt);
        characterRoot->set_localPosition(local);
    }
}

void WingsuitController::PushOffGround(float dt)
{
    const float distance = player->terrainHit.heightAbove;
    if (distance >= groundPushRange.min)
        return;
    const float push = groundPushRange.InverseLerp(distance) * groundPush * player->speedFraction;
    // The push follows the surface normal, so on a slope it changes the forward speed as well as
    // the height. It also scales with the speed fraction, so a rider with none gets no push.
    body->set_velocity(body->get_velocity() + Flat(player->terrainHit.GetNormal()) * (push * dt));
}

void WingsuitController::StretchSuit()
{
    Character* character = CurrentCharacter();
    if (character == nullptr || !Live(character->wingsuitTransform))
        return;
    // At the full turn rate and speed fraction 1, a gain of 0.5 gives a stretch of 1.5, and a
    // blend of 0.5 then sets the y scale to 1.25. The blend always starts from 1, so nothing
    // builds up over frames.
    const float stretch = 1.0f + suitScaleGain * (turnRate / maxTurnRate * player->speedFraction);
    character->wingsuitTransform->set_localScale(Vector3(1.0f, Mathf::Lerp(1.0f, stretch, suitScaleBlend), 1.0f));
}

void WingsuitController::SampleDistance(float x)
{
    // The next mark is set from the current x, not from the old mark. With a step of 5, a sample
    // at 62 sets 67, and a frame that jumps 12 units still counts only 5.
    nextScoreX = x + scoreStep;
    const int32_t step = static_cast<int32_t>(scoreStep);
    ScoreManager* scores = Scores();
    // Low flight pays only during a running combo, and its counter rises only together with the
    // bonus.
    if (player->terrainHit.heightAbove < lowFlyHeight && scores != nullptr && scores->comboCount > 0)
    {
        scores->AddComboBonus(lowFlyEvent);
        if (lowFlyCounter != nullptr)
            lowFlyCounter->Add(step);
    }
    TerrainManager* terrain = TerrainManager::get_Instance();
    const float startX = Live(terrain) ? terrain->startPoint.x : 0.0f;
    // Distance before the terrain's start point isn't counted; without a live terrain the start is
    // taken as 0.
    if (x >= startX && distanceCounter != nullptr)
        distanceCounter->Add(step);
}

void WingsuitController::CountRotation()
{
    bool counted = false;
    // The phase carries progress from frame to frame, and Step reports through counted when a
    // rotation is complete.
    rotationPhase = rotation_windows::Step(rotationPhase, player->boardAngle, counted);
    if (!counted)
        return;
    if (ScoreManager* scores = Scores())
        scores->AddScoreEvent(rotationEvent, false);
    if (rotationCounter != nullptr)
        rotationCounter->Add(1);
}

// Turns the flight direction while held; player and body must already have been found by Awake.
void WingsuitController::UpdateHold(bool held)
{
    const float angle = player->boardAngle;
    // An upside-down rider keeps turning after release: let go at 200 degrees, the turn goes on,
    // while at 300 the rate drops to 0 at once.
    const bool upsideDown = angle > 90.0f && angle <= 270.0f;
    if (!held && !upsideDown)
        turnRate = 0.0f;
    else
    {
        const float dt = FenraEngine::Time::get_deltaTime();
        turnRate = Mathf::Lerp(turnRate, maxTurnRate, dt * turnRamp);
        const Vector2 v = body->get_velocity();
        // Rotating the velocity changes its direction but not its speed. The factor runs from one
        // half to one with the speed fraction: a rate of 100 over 0.02 s turns 1 degree at
        // fraction 0 and 2 degrees at 1.
        turnedVelocity = Quaternion::AngleAxis(dt * turnRate * (player->speedFraction * 0.5f + 0.5f),
                                               Vector3::get_forward()) *
                         Vector3(v.x, v.y, 0.0f);
        body->set_velocity(Flat(turnedVelocity));
        // Particles start only on a real hold, not while the turn carries on after release, and a
        // running system isn't started again.
        if (FenraEngine::ParticleSystem* particles = SuitParticles(); held && particles != nullptr && !particles->get_isPlaying())
            particles->Play();
    }
    Character* character = CurrentCharacter();
    if (character == nullptr || !character->hasWingsuitSounds)
        return;
    // The flag turns the held state, passed on every call, into single events, so each sound is
    // posted once per change.
    if (held && !suitSoundOpen)
    {
        suitSoundOpen = true;
        PostSuitSound(character->wingsuitOpenEvent);
    }
    else if (!held && suitSoundOpen)
    {
        suitSoundOpen = false;
        PostSuitSound(character->wingsuitCloseEvent);
    }
}

void WingsuitController::OnPress()
{
    pressed = true;
    rider_sounds::Post(player_texts::kWingsuitPressEvent, get_gameObject());
}

void WingsuitController::OnRelease()
{
    StopSuitParticles();
    // Clearing the flag keeps a later OnDisable from posting the release sound again.
    pressed = false;
    rider_sounds::Post(player_texts::kWingsuitReleaseEvent, get_gameObject());
}

void WingsuitController::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    // The enabled check leaves collectibles alone while another mode is in use.
    if (!get_enabled() || !Live(other) || !other->CompareTag(Text(player_texts::kCollectibleTag)))
        return;
    // Switched off before scoring, so the same collectible can't trigger a second time.
    other->set_enabled(false);
    if (ScoreManager* scores = Scores())
        scores->AddScoreEvent(collectEvent, false);
    if (collectCounter != nullptr)
        collectCounter->Add(1);
}
}
