/*
 * Moves the object up and down from basePosition, at a height read from motionCurve by a clock
 * running from 0 to 1, plus a fading impulse. ResetMotion fixes the base and has to come before
 * UpdateMotion, which arms the motion on its second call and moves the object from then on.
 * SetOffset and MoveOnce override the motion, and RestoreMotion brings back the saved offset and
 * duration.
 */
#include "Game/World/MovingGrindPoint.h"

#include <string>

#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldHelperTexts.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void MovingGrindPoint::Construct()
{
    SetContentDefaults();
    // The curve begins and ends at 0, so the clock can wrap without a jump in height.
    auto* keys = orrery::ArrayOf<FenraEngine::Keyframe>::New(3);
    (*keys)[0] = FenraEngine::Keyframe(0.0f, 0.0f);
    (*keys)[1] = FenraEngine::Keyframe(0.5f, 1.0f);
    (*keys)[2] = FenraEngine::Keyframe(1.0f, 0.0f);
    motionCurve->Construct(keys);
    ResettableBehaviour::Construct();
}

void MovingGrindPoint::ResetMotion()
{
    FenraEngine::Transform* own = get_transform();
    if (FenraEngine::Transform* parent = own->get_parent(); Live(parent))
    {
        // The local position is recorded once per parent and put back on later resets, so that
        // height gained by the motion does not end up in basePosition.
        if (parentTransform != parent)
        {
            parentTransform = parent;
            localPosition = own->get_localPosition();
        }
        own->set_localPosition(localPosition);
    }
    basePosition = own->get_position();
    if (moveOnce)
        time = 0.0f;
    else
    {
        // A random start and duration keep looping objects from moving in step.
        time = FenraEngine::Random::get_value();
        duration = durationRange.Random();
    }
    impulse = 0.0f;
    impulseOffset = 0.0f;
    frameCount = 0;
    settledSoundPosted = false;
    savedState = false;
}

void MovingGrindPoint::OnDisable()
{
    // Leaves a disabled object at its base, not somewhere along its travel.
    get_transform()->set_position(basePosition);
}

void MovingGrindPoint::Arm()
{
    active = alwaysActive;
    if (!alwaysActive && !moveOnce)
        time = kArmedTime;
}

void MovingGrindPoint::SaveState()
{
    // Only the first override saves; a second one would otherwise store the overridden values as
    // the originals.
    if (savedState)
        return;
    savedOffset = offset;
    savedDuration = duration;
    savedState = true;
}

void MovingGrindPoint::SetOffset(float value)
{
    SaveState();
    offset = value;
    if (Live(grindPoint))
        grindPoint->set_enabled(false);
}

void MovingGrindPoint::MoveOnce(float height, float seconds, bool useGrindPoint)
{
    SaveState();
    moveOnce = true;
    time = 0.0f;
    offset = height;
    duration = seconds;
    if (Live(grindPoint))
        grindPoint->set_enabled(useGrindPoint);
}

void MovingGrindPoint::RestoreMotion()
{
    if (!savedState)
        return;
    savedState = false;
    offset = savedOffset;
    duration = savedDuration;
    moveOnce = false;
    if (Live(grindPoint))
        grindPoint->set_enabled(true);
}

void MovingGrindPoint::UpdateMotion()
{
    // The counter stops at 2: call 0 does nothing, call 1 arms and goes on, later calls just move.
    const int32_t frame = frameCount;
    if (frameCount < 2)
        ++frameCount;
    if (frame == 0)
        return;
    if (frame == 1)
        Arm();

    if (settledSoundEvent != nullptr && settledSoundEvent->GetLength() > 0)
    {
        // The sound plays once per drop below the threshold; only an offset above it allows the
        // next one.
        if (offset < kSettledOffset && !settledSoundPosted)
        {
            settledSoundPosted = true;
            LogFlowDebug(std::string(world_helper_texts::kSettledSoundLine) + settledSoundEvent->ToUtf8());
            PostGameSound(settledSoundEvent->ToUtf8().c_str(), get_gameObject());
        }
        else if (offset > kSettledOffset)
            settledSoundPosted = false;
    }

    FenraEngine::Transform* own = get_transform();
    if (!active)
    {
        // A sleeping object waits until its position is within the view plus a margin.
        if (alwaysActive || !ViewBounds::Contains(false, own->get_position(), kWakeMargin))
            return;
        active = true;
    }

    const float step = TimeScaleController::GetFrameStep();
    // The clock counts shares of duration; with a duration of zero or less it stands still.
    time += duration > 0.0f ? step / duration : 0.0f;
    // Half way is the peak of the curve built in Construct, so a single move stops near the top
    // and stays there.
    if (moveOnce && time > 0.5f)
        return;
    // Subtracting keeps the remainder: 1.02 goes on at 0.02.
    if (time > 1.0f)
        time -= 1.0f;
    // The impulse fades to zero while impulseOffset trails it, which softens the kick.
    impulse = FenraEngine::Mathf::MoveTowards(impulse, 0.0f, step * impulseDecay);
    impulseOffset = FenraEngine::Mathf::Lerp(impulseOffset, impulse, step * impulseFollow);
    const float height = motionCurve != nullptr ? motionCurve->Evaluate(time) : 0.0f;
    // Computed from the base each time, so no error builds up: height 0.5, offset 2 and
    // impulseOffset 0.1 give 1.1 above it.
    own->set_position(basePosition + Vector3::get_up() * (height * offset + impulseOffset));

    if (Live(animator) && motionCurve != nullptr)
    {
        float phase = time + animationPhase;
        // Taking off the floor brings even a negative clock into 0 to 1: -1.6 becomes 0.4.
        phase -= FenraEngine::Mathf::Floor(phase);
        animator->Play(animator->GetCurrentAnimatorStateInfo(0).get_fullPathHash(), 0, motionCurve->Evaluate(phase));
        // A zero step applies the chosen pose now without advancing the animation.
        animator->Update(0.0f);
    }
}
}
