/*
 * Drives a ground creature as a state machine that rests, idles, walks, jumps and slides over the
 * terrain. SetState carries out the changes: it stops running sequences, cleans up the old state
 * and prepares the new one. Update plans and follows steps along the ground and picks sprite
 * frames. FixedUpdate, at intervals, tests the view, keeps the walking counters shared by the
 * creatures and decides on jumps, rests and the end of a slide. Both sides meet in the stored
 * ground hit, which step planning refreshes and the jump, landing and slide decisions read.
 */
#include "Game/Creatures/WanderingCreature.h"

#include <cmath>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/ViewBounds.h"
#include "Game/Player/PlayerController.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Singleton.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
using FenraEngine::Random;
using FenraEngine::Time;

namespace
{
// The walk cycle's first touch of the ground, and the frame a slope jump starts from.
constexpr int32_t kDustFrame = 1;
constexpr int32_t kSlopeJumpFrame = 3;
constexpr int32_t kWalkStartFrame = 7;
constexpr float kViewMargin = 3.0f;
// A gap wider than this makes a walker lie down before it; narrower ones are jumped.
constexpr float kWideChasm = 16.0f;
constexpr float kHideDelay = 1.0f;

FenraEngine::WaitForSeconds* GameSeconds(float seconds)
{
    auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
    wait->Construct(seconds);
    return wait;
}

FenraEngine::WaitForRealSeconds* RealSeconds(float seconds)
{
    auto* wait = orrery::New<FenraEngine::WaitForRealSeconds>();
    wait->Construct(seconds);
    return wait;
}
}

void WanderingCreature::Construct()
{
    SetContentDefaults();
    aheadOfPlayer = true;
}

void WanderingCreature::Awake()
{
    // Kept because OnEnable resets the state and starts again from this one. WakeUp later replaces
    // it with Walking, so a creature that has woken once walks at once when enabled again.
    startState = state;
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    rigidBody = cachedObject->GetComponent<FenraEngine::Rigidbody2D>();
    // The sprite is set up first because its height is read in the next statement.
    if (Live(sprite))
        sprite->Awake();
    // The adjustment counts twice because the height is halved wherever the creature is placed: a
    // sprite height of 4 with an adjustment of 0.5 gives 5, and the centre stands 2.5 above the
    // ground instead of 2.
    height = (Live(sprite) ? sprite->height : 0.0f) + 2.0f * heightAdjust;
    // Becomes the z of a walking creature, so walkers that overlap seldom share the same depth.
    depth = Random::Range(0.0f, 0.1f);
    // A random start distance puts the walk cycles of several creatures out of step, as the walk
    // frame is derived from it.
    walkedDistance = Random::Range(0.0f, 8.0f);
}

void WanderingCreature::OnEnable()
{
    if (randomizeLook)
    {
        if (palette != nullptr && palette->GetLength() > 0)
            color = (*palette)[Random::Range(0, palette->GetLength())];
        facing = Random::get_value() <= 0.5f ? 1 : 0;
        walkSpeed = Random::Range(10.0f, 20.0f);
        wakeDelay = Random::Range(0.0f, 0.5f);
    }
    // Cleared first, since SetState does nothing when the state is already the wanted one, and a
    // creature left Resting would otherwise go through GetUp.
    state = CreatureState::None;
    SetState(startState, false);
    SetColor(color);
    SetFacing(facing);
    seen = false;
    aheadOfPlayer = true;

    // Resetting the last position keeps a re-enabled creature from counting the way from its old
    // place as one frame's movement.
    stepStart = stepTarget = lastPosition = cachedTransform->get_position();
    if (Live(body))
        body->set_rotation(FenraEngine::Quaternion::get_identity());
    SnapToGround();

    phaseTimer = restTime.Random();
    lookTimer = lookPause.Random();
    // Starts about half the creatures in the middle of a glance, so a group does not look around
    // in unison.
    glancing = Random::get_value() < 0.5f;
    glanceSide = Random::get_value() < 0.5f ? 0 : 1;
}

void WanderingCreature::OnDisable()
{
    // A disabled creature no longer runs FixedUpdate, so its share of the static counters has to
    // be taken back here.
    Uncount();
}

// Zero faces left, which flips the sprite and also turns the step direction negative in
// StepAlongGround.
void WanderingCreature::SetFacing(int32_t value)
{
    facing = value;
    if (Live(sprite))
        sprite->SetFlipX(value == 0);
}

void WanderingCreature::SetColor(Color value)
{
    color = value;
    if (Live(sprite))
        sprite->SetColor(value.r, value.g, value.b, value.a);
}

// Used as a divisor for the frame index, so an empty or unset sheet yields 1 instead of 0; a 4 by
// 3 sheet yields 12.
int32_t WanderingCreature::CellCount() const
{
    const int32_t cells = static_cast<int32_t>(sheetSize.x) * static_cast<int32_t>(sheetSize.y);
    return cells > 0 ? cells : 1;
}

void WanderingCreature::ShowFrame(int32_t frame)
{
    // Recorded even without a live sprite, because the dust puff and the slope jump depend on the
    // current frame.
    frameIndex = frame;
    if (Live(sprite))
        sprite->SetFrame(frame, sheetSize.x, sheetSize.y);
}

void WanderingCreature::MakeKinematic(bool snap)
{
    if (Live(rigidBody) && !rigidBody->get_isKinematic())
        rigidBody->set_isKinematic(true);
    if (snap)
        SnapToGround();
}

// Each pass of the loop reaches the wanted state, hands over to a sequence and returns, or picks a
// concrete state for RandomIdle and tests again. Asking for the current state changes nothing.
void WanderingCreature::SetState(CreatureState newState, bool animate)
{
    while (state != newState)
    {
        // Without this a sequence of the old state could still show its frames or switch the state
        // later on. GetUp and WakeUpSequence call SetState as their last act, so they lose nothing
        // by being stopped here.
        StopAllCoroutines();
        if (state == CreatureState::Walking && Live(dustParticles))
            dustParticles->Stop();
        if (state == CreatureState::Sliding && Live(slideParticles))
            slideParticles->Stop();
        if (state == CreatureState::Resting)
        {
            // The creature is already lying down, so only the state changes and no sequence is
            // played.
            if (newState == CreatureState::Hiding)
            {
                state = CreatureState::Hiding;
                return;
            }
            // Leaving a rest for anything else goes through GetUp, which asks for the target again
            // about 0.7 s later; until then the state is GettingUp. WakeUp is let through because
            // it has its own sequence.
            if (newState != CreatureState::WakeUp)
            {
                StartCoroutine(GetUp(newState));
                state = CreatureState::GettingUp;
                return;
            }
        }
        // RandomIdle is a request and not a lasting state: it turns the idle cycle on and becomes
        // Idle or Resting. If the pick is the current state, the loop simply ends.
        if (newState == CreatureState::RandomIdle)
        {
            idleCycle = true;
            newState = Random::get_value() > 0.5f ? CreatureState::Idle : CreatureState::Resting;
            animate = false;
            continue;
        }
        switch (newState)
        {
        case CreatureState::Idle:
            ShowFrame(kLookLeftFrame);
            MakeKinematic(true);
            break;
        case CreatureState::WakeUp:
            MakeKinematic(true);
            startState = CreatureState::Walking;
            StartCoroutine(WakeUpSequence());
            break;
        case CreatureState::Resting:
        case CreatureState::Hiding:
            MakeKinematic(true);
            if (animate)
                StartCoroutine(LieDown());
            else
                ShowFrame(kLyingFrame);
            break;
        case CreatureState::Walking:
            idleCycle = false;
            MakeKinematic(false);
            SetFacing(1);
            // Set without being shown; the visible frame follows from the walked distance in
            // Animate.
            frameIndex = kWalkStartFrame;
            stepStart = stepTarget = cachedTransform->get_position();
            // A full progress makes the next StepAlongGround plan a step from the current position
            // straight away.
            stepProgress = 1.0f;
            break;
        case CreatureState::Jumping:
            if (Live(rigidBody))
                rigidBody->set_isKinematic(false);
            ShowFrame(jumpFirstFrame);
            jumpFrame = static_cast<float>(jumpFirstFrame);
            // The upper bound is exclusive, as in the palette pick, so a jump plays 3 to 5 frames.
            jumpFrameCount = Random::Range(3, 6);
            break;
        case CreatureState::Sliding:
            if (Live(rigidBody))
                rigidBody->set_isKinematic(false);
            if (Live(slideParticles))
                slideParticles->Play();
            ShowFrame(kWalkStartFrame);
            break;
        default:
            break;
        }
        state = newState;
    }
}

orrery::Enumerator WanderingCreature::GetUp(CreatureState target)
{
    ShowFrame(kLyingFrame);
    co_yield GameSeconds(0.2f);
    ShowFrame(kHalfDownFrame);
    co_yield GameSeconds(0.2f);
    ShowFrame(kLookLeftFrame);
    co_yield GameSeconds(0.3f);
    SetState(target, true);
}

// Plays over 0.4 s while the state is already Resting or Hiding, so a change of state in that time
// cuts it short.
orrery::Enumerator WanderingCreature::LieDown()
{
    ShowFrame(kLookLeftFrame);
    co_yield GameSeconds(0.3f);
    ShowFrame(kHalfDownFrame);
    co_yield GameSeconds(0.1f);
    ShowFrame(kLyingFrame);
}

orrery::Enumerator WanderingCreature::WakeUpSequence()
{
    // The random wake delay spreads the first glance, and with it the start of the walk, over a
    // group.
    co_yield GameSeconds(wakeDelay);
    ShowFrame(facing == 0 ? kLookLeftFrame : kLookRightFrame);
    co_yield GameSeconds(0.75f);
    SetState(CreatureState::Walking, true);
}

// Waits in real seconds, unlike the sequences above. Another change of state during the wait
// cancels this one, as SetState stops the coroutines.
orrery::Enumerator WanderingCreature::SetStateAfter(float seconds, CreatureState newState)
{
    co_yield RealSeconds(seconds);
    SetState(newState, true);
}

void WanderingCreature::SnapToGround()
{
    if (!snapToGround)
        return;
    const Vector3 position = cachedTransform->get_position();
    // The ground is looked up from the feet, half a height below the centre. The centre is then
    // set half a height out along the normal: with a height of 4 over flat ground at y 10 it ends
    // at y 12. Without a hit the creature stays where it is.
    const Vector3 feet = position - Vector3::get_up() * (height / 2.0f);
    hit = TerrainManager::GetSurfacePoint(feet.x, feet.y);
    if (!hit.hit)
        return;
    const Vector3 standing = hit.GetPoint() + hit.GetNormal() * (height / 2.0f);
    cachedTransform->set_position({standing.x, standing.y, position.z});
    if (Live(body))
        body->set_rotation(FenraEngine::Quaternion::Euler(0.0f, 0.0f, hit.slopeAngle));
}

// A hide asked for in the air is put off; FixedUpdate carries it out once the jump is over.
void WanderingCreature::Hide()
{
    if (state == CreatureState::Jumping)
        pendingHide = true;
    else
        SetState(CreatureState::Hiding, true);
}

void WanderingCreature::HideIfOverChasm()
{
    if (TerrainManager::IsNearChasm(cachedTransform->get_position().x, 0.0f))
        cachedObject->SetActive(false);
}

void WanderingCreature::OnTriggerEnter2D(FenraEngine::Collider2D* other)
{
    if (Live(other) && other->CompareTag(Text(texts::kPlayerTag)))
        Invoke(Text(creature_texts::kHideMethod), kHideDelay);
}

void WanderingCreature::OnCollisionEnter2D(FenraEngine::Collision2D*)
{
    if (state != CreatureState::Jumping)
        return;
    // This is the hit of the step planning, which goes on during the jump, and not the contact of
    // this collision. Flat ground turns the landing into a walk unless a chasm is near.
    const float angle = hit.slopeAngle;
    if (IsFlatSlope(angle))
    {
        if (!TerrainManager::IsNearChasm(cachedTransform->get_position().x, 0.0f))
            SetState(CreatureState::Walking, true);
    }
    else if (Live(rigidBody) && rigidBody->get_velocity().y < 0.0f)
    {
        SetState(CreatureState::Sliding, true);
    }
}

// Plans a step of stepTime * walkSpeed units at a time and moves between its ends: 0.2 s at speed
// 15 gives 3 units. While jumping or sliding it moves nothing but still refreshes the ground hit.
void WanderingCreature::StepAlongGround()
{
    stepProgress += Time::get_deltaTime() / stepTime;
    if (stepProgress >= 1.0f)
    {
        stepStart = stepTarget;
        const float stepLength = stepTime * walkSpeed * (facing == 0 ? -1.0f : 1.0f);
        const Vector3 next = stepStart + cachedTransform->get_right() * stepLength;
        hit = TerrainManager::GetSurfacePoint(next.x, next.y);
        if (hit.hit)
        {
            const Vector3 standing = hit.GetPoint() + hit.GetNormal() * (height / 2.0f);
            // The step aims at the standing point but keeps the planned length, so the walking
            // speed is the same uphill, downhill and on the flat.
            stepTarget = stepStart + (standing - stepStart).get_normalized() * std::fabs(stepLength);
            if (Live(sprite))
                sprite->groundHit = hit;
        }
        else
        {
            // With no ground ahead the step continues straight along the creature's right axis.
            stepTarget = next;
        }
        // Subtracting 1 instead of setting 0 keeps the overshoot, so 1.05 carries on at 0.05 and
        // the walk does not lose time at each step.
        stepProgress -= 1.0f;
    }
    if (state == CreatureState::Walking)
    {
        const Vector3 along = Vector3::Lerp(stepStart, stepTarget, stepProgress);
        cachedTransform->set_position({along.x, along.y, depth});
        if (Live(body))
            GameUtil::RotateTowards(body, true, hit.GetTangent(), 15.0f, 0.0f);
    }
}

void WanderingCreature::Update()
{
    if (Time::get_timeScale() <= 0.0f)
        return;
    if (state == CreatureState::Walking || state == CreatureState::Jumping || state == CreatureState::Sliding)
        StepAlongGround();
    const Vector3 position = cachedTransform->get_position();
    // Taken after the step has moved the creature, so it holds this frame's movement; Animate adds
    // it to the walked distance and Jump takes its direction from it.
    frameMovement = position - lastPosition;
    lastPosition = position;
    // Out of view the creature keeps walking, but its frames and idle timers stand still unless
    // alwaysAnimate is set.
    if (inView || alwaysAnimate)
        Animate();
    if (cachedObject->get_activeInHierarchy() && Live(sprite))
        sprite->RefreshTransform();
}

void WanderingCreature::Animate()
{
    const int32_t cells = CellCount();
    if (state == CreatureState::Walking)
    {
        walkedDistance += frameMovement.get_magnitude();
        // The frame follows distance and not time, which keeps the feet in step with the speed: 10
        // units at a rate of 1.6 give 16, which is frame 4 of 12.
        ShowFrame(static_cast<int32_t>(walkedDistance * walkFrameRate) % cells);
        // One puff per touch: the flag holds while the touching frame shows.
        if (frameIndex == kDustFrame && !dustPlayed && Live(dustParticles))
            dustParticles->Play();
        dustPlayed = frameIndex == kDustFrame;
    }
    else if (idleCycle)
    {
        RunIdleTimers();
    }
    if (state == CreatureState::Jumping)
    {
        if (Live(body))
            GameUtil::RotateTowards(body, true, Vector3::get_right(), 2.0f, 0.0f);
        // Advances up to the end of the jump's frames and then holds: from frame 8 with a count of
        // 3 the advance stops once the value reaches 11.
        if (jumpFrame < static_cast<float>(jumpFirstFrame + jumpFrameCount))
        {
            jumpFrame += Time::get_deltaTime() * jumpFrameRate;
            ShowFrame(static_cast<int32_t>(jumpFrame) % cells);
        }
    }
    else if (state == CreatureState::Sliding && Live(body))
    {
        GameUtil::RotateTowards(body, true, hit.GetTangent(), 8.0f, slideTurnLimit);
    }
}

void WanderingCreature::RunIdleTimers()
{
    const float dt = Time::get_deltaTime();
    lookTimer -= dt;
    phaseTimer -= dt;
    if (state == CreatureState::Resting)
    {
        if (phaseTimer <= 0.0f)
        {
            phaseTimer = restTime.Random();
            SetState(CreatureState::Idle, true);
        }
        return;
    }
    // While getting up the timers run on, but nothing is acted upon until the creature is Idle.
    if (state != CreatureState::Idle)
        return;
    if (lookTimer <= 0.0f)
    {
        if (glancing)
        {
            // With a chance of 0.7, about three glances in ten end in the long look and the rest
            // turn to the other side.
            if (Random::get_value() > lookContinueChance)
            {
                glancing = false;
                lookTimer = lookPause.Random();
                ShowFrame(kLongLookFrame);
            }
            else
            {
                glanceSide = 1 - glanceSide;
                lookTimer = lookToggle.Random();
                // Adding the side to the left frame requires the right-looking frame to follow it
                // directly in the sheet.
                ShowFrame(kLookLeftFrame + glanceSide);
            }
        }
        else
        {
            glancing = true;
            lookTimer = lookStart.Random();
            glanceSide = Random::get_value() < 0.5f ? 0 : 1;
            ShowFrame(kLookLeftFrame + glanceSide);
        }
    }
    if (phaseTimer <= 0.0f)
    {
        phaseTimer = idleTime.Random();
        SetState(CreatureState::Resting, true);
    }
}

void WanderingCreature::Jump(RandomizedVector3 boost)
{
    if (state == CreatureState::Jumping)
        return;
    const Vector3 direction = frameMovement.get_normalized();
    // Comes before the velocity is set, because SetState is what makes the body non-kinematic.
    SetState(CreatureState::Jumping, true);
    if (!Live(rigidBody))
        return;
    const Vector3 extra = boost.Sample();
    // The walk's direction at walking speed plus the sampled boost: moving right at 12 with a
    // boost of (2, 8) gives (14, 8).
    rigidBody->set_velocity({direction.x * walkSpeed + extra.x, direction.y * walkSpeed + extra.y});
}

// The two flags remember what this creature has added to the shared counters, so it counts at most
// once in each however often this runs.
void WanderingCreature::UpdateCounters()
{
    Statics& counters = GetStatics();
    const bool walkingNow = state == CreatureState::Walking;
    if (countedInView && !(inView && walkingNow))
    {
        --counters.walkingInView;
        countedInView = false;
    }
    else if (!countedInView && inView && walkingNow)
    {
        ++counters.walkingInView;
        countedInView = true;
    }
    if (walkingNow != countedWalking)
    {
        counters.walking += walkingNow ? 1 : -1;
        countedWalking = walkingNow;
    }
}

void WanderingCreature::Uncount()
{
    Statics& counters = GetStatics();
    if (countedInView)
        --counters.walkingInView;
    if (countedWalking)
        --counters.walking;
    // Clearing the flags makes a second call harmless; nothing is subtracted twice.
    countedInView = countedWalking = false;
}

void WanderingCreature::FixedUpdate()
{
    viewCheckTimer -= Time::get_fixedDeltaTime();
    if (viewCheckTimer > 0.0f)
        return;
    viewCheckTimer = viewCheckInterval;
    const Vector3 position = cachedTransform->get_position();
    inView = ViewBounds::Contains(false, position, kViewMargin);
    UpdateCounters();

    if (state == CreatureState::Walking && hit.hit)
    {
        // The random wake delay also sets how far ahead the creature looks: 25 units at a delay of
        // 0, 5 at 0.5. A group therefore stops at different distances from a wide chasm.
        const TerrainSegment ahead = TerrainManager::GetSegmentAt(position.x + (25.0f - 40.0f * wakeDelay));
        // The wide chasm is tested first, so the creature lies down before it instead of trying
        // the jump. A slope jump also waits for its walk frame.
        if (ahead.gap && ahead.sizeX > kWideChasm)
            SetState(CreatureState::Resting, true);
        else if (hit.segment.gap)
            Jump(chasmJump);
        else if (hit.slopeAngle < 90.0f && hit.slopeAngle > slopeLimit && frameIndex == kSlopeJumpFrame)
            Jump(slopeJump);
    }
    else if (state == CreatureState::Sliding)
    {
        const float speed = Live(rigidBody) ? rigidBody->get_velocity().get_magnitude() : 0.0f;
        // A slide ends when the ground is flat and the body has slowed to walking speed; without a
        // live body the speed counts as 0.
        if (IsFlatSlope(hit.slopeAngle) && speed <= walkSpeed)
            SetState(CreatureState::Walking, true);
    }
    // Runs after the decisions above, so a hide put off during a jump follows in the first check
    // that finds the creature out of the air.
    if (pendingHide && state != CreatureState::Jumping)
    {
        pendingHide = false;
        SetState(CreatureState::Hiding, true);
    }

    PlayerController* player = Live(PlayerController::get_Instance());
    if (player != nullptr)
    {
        FenraEngine::Transform* playerBody =
            Live(player->body) ? player->body->get_transform() : player->get_transform();
        aheadOfPlayer = position.x > playerBody->get_position().x;
    }
    // Stays set once the creature has been in view, until the next enable clears it.
    if (inView)
        seen = true;
}

void WanderingCreature::SetAllStates(CreatureState newState, bool cycle, bool staggered)
{
    for (WanderingCreature* creature : *Object::FindObjectsOfType<WanderingCreature>())
    {
        // Set before the change of state so that RandomIdle and Walking, which set the flag
        // themselves, have the last word.
        creature->idleCycle = cycle;
        // Each creature waits up to 0.2 s on its own, so a group does not change in the same
        // frame.
        if (staggered)
            creature->StartCoroutine(creature->SetStateAfter(Random::Range(0.0f, 0.2f), newState));
        else
            creature->SetState(newState, true);
    }
}
}
