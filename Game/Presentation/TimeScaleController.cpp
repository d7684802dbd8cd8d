/*
 * Combines the slots' requests into one time scale and spreads a smoothed frame delta to the
 * tweens and the UI clock. Update refreshes the delta, and LateUpdate then advances and combines
 * the slots, so a request made in between counts in the same frame. Init has to run before the
 * first UpdateTimeScale, and while the fixed step is unscaled, because it records the step that
 * every later scale multiplies.
 */
#include "Game/Presentation/TimeScaleController.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/UI/UiClock.h"
#include "Game/Util/Live.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Time;
using FenraEngine::SceneManagement::SceneManager;

void TimeScaleRequest::Start(float startValue, float target_, float speed_)
{
    active = true;
    value = Mathf::Max(startValue, 0.01f);
    target = target_;
    speed = speed_;
}

bool TimeScaleRequest::IsInUse()
{
    return Live(owner) || (active && value < 0.98f);
}

void TimeScaleRequest::Construct()
{
    SetContentDefaults();
}

TimeScaleRequest* TimeScaleController::GetRequest(FenraEngine::Object* owner)
{
    // The whole array is searched for the owner before a free slot is taken; otherwise an owner
    // could get a second slot when an earlier one has become free.
    for (TimeScaleRequest* slot : *slots)
        if (Object::op_Equality(slot->owner, owner))
            return slot;
    for (TimeScaleRequest* slot : *slots)
        if (!slot->IsInUse())
        {
            // Only the owner is written here: the slot takes part with the value it already has
            // until the requester calls Start or sets its fields.
            slot->owner = owner;
            return slot;
        }
    FenraEngine::Debug::LogWarning(Text(presentation_texts::kNoFreeTimeScaleSlot));
    return nullptr;
}

float TimeScaleController::GetFrameStep()
{
    return GetStatics().gameDelta * Time::get_timeScale();
}

void TimeScaleController::UpdateShaderTime()
{
    GetStatics().shaderTime = Time::get_time() / 20.0f;
    FenraEngine::Shader::SetGlobalFloat(Text(presentation_texts::kShaderTimeProperty), GetStatics().shaderTime);
}

void TimeScaleController::Init()
{
    UpdateShaderTime();
    UiClock::set_useOverride(true);
    holdDelta = false;
    // The smoothing blends with the previous delta, so it needs a starting value above zero.
    GetStatics().gameDelta = 0.01f;
    baseFixedStep = Time::get_fixedDeltaTime();
}

SceneManager::LoadedHandler* TimeScaleController::SceneLoadedHandler()
{
    return MethodDelegate<SceneManager::LoadedHandler>(this, "OnSceneLoaded", 2);
}

void TimeScaleController::OnEnable()
{
    SceneManager::add_sceneLoaded(SceneLoadedHandler());
}

void TimeScaleController::OnDisable()
{
    SceneManager::remove_sceneLoaded(SceneLoadedHandler());
}

void TimeScaleController::ResetSlots()
{
    for (TimeScaleRequest* slot : *slots)
    {
        slot->value = 1.0f;
        slot->target = 1.0f;
    }
}

void TimeScaleController::UpdateDelta()
{
    float& delta = GetStatics().gameDelta;
    if (!smoothDelta)
        delta = Time::get_unscaledDeltaTime();
    else if (!holdDelta)
        delta = smoothingFactor * Mathf::Clamp(Time::get_unscaledDeltaTime(), 0.0f, 0.1f) + (1.0f - smoothingFactor) * delta;
    FenraTween::Tweens::set_manualDeltaTime(delta);
    UiClock::set_overrideDelta(delta);
    UpdateShaderTime();
}

float TimeScaleController::ComputeScale()
{
    float scale = 1.0f;
    const float unscaledDelta = Time::get_unscaledDeltaTime();
    for (TimeScaleRequest* slot : *slots)
    {
        // Slots out of use are reset here, so a released one stops affecting the scale and starts
        // from 1 for its next owner.
        if (!slot->IsInUse())
        {
            slot->owner = nullptr;
            slot->active = false;
            slot->value = 1.0f;
            continue;
        }
        if (slot->active && slot->speed > 0.0f)
            slot->value = Mathf::Lerp(slot->value, slot->target, unscaledDelta * slot->speed);
        // Once a value above 1 is taken, later slower slots are ignored and only another value
        // above 1 replaces it: 0.5, 1.5, 0.2 gives 1.5, while 1.5, 1.2 gives 1.2.
        if (slot->value > 1.0f)
            scale = slot->value;
        else if (scale <= 1.0f)
            scale = Mathf::Min(scale, slot->value);
    }
    return scale;
}

void TimeScaleController::UpdateTimeScale()
{
    const float scale = ComputeScale();
    Time::set_timeScale(scale);
    // The fixed step shrinks with the scale, so a base of 0.02 at half speed becomes 0.01. A scale
    // of zero keeps the base step, since the product would be a step of zero.
    Time::set_fixedDeltaTime(scale == 0.0f ? baseFixedStep : scale * baseFixedStep);
    FenraSound::SoundEngine::SetGlobalParameter(Text(presentation_texts::kTimeScaleParameter), scale);
}

void TimeScaleController::Construct()
{
    // The defaults come first: they create the slot array filled below, and they would set
    // smoothDelta back to false if they ran after it.
    SetContentDefaults();
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        TimeScaleRequest* slot = orrery::New<TimeScaleRequest>();
        slot->Construct();
        (*slots)[i] = slot;
    }
    smoothDelta = true;
    Singleton::Construct();
}
}
