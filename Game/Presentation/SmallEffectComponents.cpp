/*
 * Implements several independent scene components and one smoothing helper; they share no state
 * with one another. The flicker and the triggered motion are driven by Update, the latter handing
 * its movement to a coroutine. The tint writes its overrides when Apply runs, the slider label
 * changes when Refresh is called, and the smoother moves when its owner feeds it with Add and
 * advances it with Step.
 */
#include "Game/Presentation/SmallEffectComponents.h"

#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
}

void PropertyBlockTint::Awake()
{
    targetRenderer = GetComponent<FenraEngine::Renderer>();
    propertyBlock = orrery::New<FenraEngine::MaterialPropertyBlock>();
    propertyBlock->Construct();
}

void PropertyBlockTint::Apply()
{
    if (!Live(targetRenderer))
        return;
    // SetPropertyBlock replaces the renderer's whole block, so the current one is read first.
    // Overrides set by other code then survive beside those written here.
    targetRenderer->GetPropertyBlock(propertyBlock);
    if (setColor)
        propertyBlock->SetColor(colorProperty, propertyColor);
    if (setFloat)
        propertyBlock->SetFloat(floatProperty, floatValue);
    if (setVector)
        propertyBlock->SetVector(vectorProperty, FenraEngine::Vector4(vectorValue.x, vectorValue.y, vectorValue.z, 0.0f));
    targetRenderer->SetPropertyBlock(propertyBlock);
}

GradientFlickerEnabler::Statics& GradientFlickerEnabler::GetStatics()
{
    // One count for the whole class: each enabler adds one when enabled and takes it back when
    // disabled, so flickering goes on until the last one is off.
    return StaticsOf<Statics>(orrery::ClassOf<GradientFlickerEnabler>());
}

void GradientFlicker::Construct()
{
    SetContentDefaults();
}

void GradientFlicker::DrawTarget()
{
    holdTimer = blendHold.Sample();
    currentTarget = blendTarget.Sample();
}

void GradientFlicker::Start()
{
    DrawTarget();
    // Start overrides the content value of currentBlend and the gradient's own blend, so the drift
    // begins at 0.
    currentBlend = 0.0f;
    if (Live(gradient))
        gradient->SetBlend(0.0f);
}

void GradientFlicker::Update()
{
    // Without an enabler the hold timer stands still too, so the flicker later resumes where it
    // stopped.
    if (GradientFlickerEnabler::GetStatics().enabledCount < 1 || !Live(gradient))
        return;
    // The test comes before the decrement: a new target on the frame after the hold ran out.
    if (holdTimer <= 0.0f)
        DrawTarget();
    const float deltaTime = FenraEngine::Time::get_deltaTime();
    holdTimer -= deltaTime;
    // Covers a share of the remaining distance each frame, fast at first and then slower. With a
    // rate of 2 and frames of 0.02 s the share is 4%: from 0 towards 1 the blend goes to 0.04,
    // then 0.0784.
    currentBlend = Mathf::Lerp(currentBlend, currentTarget, deltaTime * blendRate);
    gradient->SetBlend(currentBlend);
}

void ProximityTriggeredMotion::Construct()
{
    SetContentDefaults();
}

void ProximityTriggeredMotion::Awake()
{
    ownTransform = get_transform();
    // Looked up once. If no player exists at this point, Update returns early from then on and the
    // motion is not triggered by distance.
    player = PlayerController::get_Instance();
}

void ProximityTriggeredMotion::Update()
{
    if (triggered || !Live(player) || player->state != kGrindingState)
        return;
    const Vector3 own = ownTransform->get_position();
    const Vector3 rider = player->get_transform()->get_position();
    const Vector2 d(own.x - rider.x, own.y - rider.y);
    // Compares squares and so needs no root; depth is ignored. With a radius of 1.5 the limit is
    // 2.25: an offset of (1, 1) gives 2 and triggers, (1.5, 0) gives exactly 2.25 and does not.
    if (d.get_sqrMagnitude() < triggerRadius * triggerRadius)
        Trigger();
}

void ProximityTriggeredMotion::Trigger()
{
    // Set first, so Update cannot start a second motion or count the statistic twice before
    // ResetTrigger.
    triggered = true;
    // Started by name, so the string must follow any renaming of MotionRoutine.
    StartCoroutine(orrery::String::New("MotionRoutine"));
    if (statCounter != nullptr)
        statCounter->Add(1);
}

void ProximityTriggeredMotion::ResetTrigger()
{
    // Arms the trigger and enables the linked object again; position and rotation are not touched
    // here.
    triggered = false;
    if (Live(linkedObject))
        linkedObject->set_enabled(true);
}

orrery::Enumerator ProximityTriggeredMotion::MotionRoutine()
{
    if (Live(linkedObject))
        linkedObject->set_enabled(false);
    const float duration = kMotionDuration;
    const float spin = spinRange.Random();
    const float speed = fallSpeedRange.Random();
    float progress = 0.0f, curveTime = 0.0f, curveValue = 0.0f;
    while (true)
    {
        const float deltaTime = FenraEngine::Time::get_deltaTime();
        progress += deltaTime / duration;
        // The curve runs over the first second, then its last value is kept. The piece thus
        // follows the curve for one second and moves at a steady speed for the rest of the three.
        // Without a curve the value stays 0: the piece turns but does not fall.
        if (curveTime < 1.0f)
        {
            curveTime += deltaTime;
            curveValue = fallCurve != nullptr ? fallCurve->Evaluate(curveTime) : 0.0f;
        }
        ownTransform->set_position(ownTransform->get_position() - Vector3(0.0f, speed * curveValue, 0.0f) * deltaTime);
        ownTransform->set_localRotation(ownTransform->get_localRotation() *
                                        FenraEngine::Quaternion::Euler(0.0f, 0.0f, spin * deltaTime));
        co_yield nullptr;
        // Tested after the yield, so the last step is on screen for a frame before the routine
        // ends.
        if (progress >= 1.0f)
            co_return;
    }
}

void SmoothedVector2::Construct(int32_t capacity_, float rate_)
{
    SetContentDefaults();
    // At least one slot, because Add writes to index 0 and GetMean divides by the capacity.
    capacity = capacity_ > 0 ? capacity_ : 1;
    rate = rate_;
    samples = orrery::ArrayOf<Vector2>::New(capacity);
}

void SmoothedVector2::Add(Vector2 value)
{
    (*samples)[fillCount] = value;
    // With a capacity of 4, three samples leave the average alone; the fourth renews it and the
    // next one overwrites slot 0.
    if (++fillCount >= capacity)
    {
        average = GetMean();
        fillCount = 0;
    }
}

Vector2 SmoothedVector2::GetMean()
{
    Vector2 sum(0.0f, 0.0f);
    for (Vector2 sample : *samples)
        sum = sum + sample;
    // Divides by the capacity, not by fillCount, so the result is the mean of one block just when
    // Add has filled the last slot.
    return sum / static_cast<float>(capacity);
}

Vector2 SmoothedVector2::Step(float deltaTime)
{
    // Until the first block is full the average is still zero, so the smoothed value rests there.
    smoothed = Vector2::Lerp(smoothed, average, rate * deltaTime);
    return smoothed;
}
void SliderValueLabel::Refresh()
{
    if (!Live(valueSlider) || labelTexts == nullptr)
        return;
    // The cast drops the fraction: 2.9 picks label 2, and -0.5 becomes 0 and passes the range
    // check.
    const int32_t index = static_cast<int32_t>(valueSlider->get_value());
    if (index < 0 || index >= labelTexts->GetLength())
    {
        FenraEngine::Debug::LogError(Text(std::string(small_effect_texts::kSliderLabelOutOfRange) + std::to_string(index)), this);
        return;
    }
    // Stored before the text component is checked, so GetCurrentLabel works without one.
    currentIndex = index;
    if (Live(labelText))
        labelText->set_text((*labelTexts)[currentIndex]);
}

orrery::String* SliderValueLabel::GetCurrentLabel()
{
    // Before the first Refresh the index has its default of 0, which gives the first label. No
    // labels, or an index outside them, gives null.
    return labelTexts != nullptr && currentIndex >= 0 && currentIndex < labelTexts->GetLength() ? (*labelTexts)[currentIndex] : nullptr;
}
}
