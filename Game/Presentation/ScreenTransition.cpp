/*
 * Drives a list of timed parts through one run. Begin prepares every part, StepFrame advances the
 * clock, starts the parts that are due and applies them, and End puts every part at its end time,
 * lets it settle and calls the handlers. One-off switches live in the part's own Begin, Start and
 * End, while Apply turns clock time into an eased value and writes it. Parts share the main
 * camera, the lighting manager and the camera controller, so of two parts writing the same
 * property in a frame the later one in the list wins. Scene objects that are not live are skipped.
 */
#include "Game/Presentation/ScreenTransition.h"

#include <algorithm>

#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Presentation/SeededEffect.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/UI/UITweenButton.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Camera;
using FenraEngine::GameObject;
using FenraEngine::Mathf;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void SwitchOn(GameObject* object)
{
    if (Live(object) && !object->get_activeSelf())
        object->SetActive(true);
}

void LogMissing(ScreenTransitionPart* part)
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(transition_texts::kMissingElement + Utf8Of(part->label) + " (" + Utf8Of(part->objectName) + ")"));
}

// The component of T on the active object of that name, or null.
template<class T>
T* FindNamed(orrery::String* name)
{
    GameObject* holder = name != nullptr ? GameObject::Find(name) : nullptr;
    return Live(holder) ? holder->GetComponent<T>() : nullptr;
}

CameraController* MainCameraController()
{
    // Camera-pose parts switch the controller found on the main camera, whereas Apply and the blur
    // lookup go through CameraController::get_Instance.
    Camera* camera = Camera::get_main();
    return Live(camera) ? camera->GetComponent<CameraController>() : nullptr;
}

void SetLightingTimeSpeed(float speed)
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        lighting->timeSpeed = speed;
}

void SetWeatherEnabled(bool on)
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        lighting->weatherEnabled = on;
}

// The two camera anchors: their anchor component on or off, their local positions back at zero.
void SwitchCameraAnchors(bool on, bool resetPositions)
{
    for (const char* name : {transition_texts::kFrontAnchor, transition_texts::kBackAnchor})
    {
        GameObject* holder = GameObject::Find(Text(name));
        if (!Live(holder))
            continue;
        // Only the component is switched, never its object, so the object stays active and the
        // call from the part's End can find it by name again.
        if (auto* anchor = holder->GetComponent<ScreenTransitionAnchor>(); Live(anchor))
            anchor->set_enabled(on);
        if (resetPositions)
            holder->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    }
}

void PlacePose(FenraEngine::Transform* transform, ScreenTransitionPart* part, float e)
{
    transform->set_position(Vector3::Lerp(part->positionFrom, part->positionTo, e));
    // Angles are interpolated per axis and not along the shortest arc: from 350 to 10 degrees the
    // halfway value is 180. A short turn forward needs 370 as its end angle.
    transform->set_rotation(Quaternion::Euler(Vector3::Lerp(part->rotationFrom, part->rotationTo, e)));
}

void SetCameraControllerEnabled(bool on)
{
    if (CameraController* controller = MainCameraController(); Live(controller))
        controller->set_enabled(on);
}

void StopAndClear(FenraEngine::ParticleSystem* particles)
{
    particles->Stop();
    particles->Clear(true);
}
}

void ScreenTransitionPart::Begin()
{
    // Re-arms Start, which StepFrame calls once per run while this flag is false.
    started = false;
    switch (kind)
    {
    case kTargetPose:
        if (Live(target))
            target->set_position(positionFrom);
        break;
    case kTimeOfDay:
        // Takes effect when the transition begins, not at the part's start time, and lasts until
        // End writes 200, whatever the speed was before.
        SetLightingTimeSpeed(0.0f);
        break;
    case kWeatherWeights:
    case kOverlayScheme:
        SetWeatherEnabled(false);
        break;
    case kParticleBurst:
        if (Live(particles))
            StopAndClear(particles);
        break;
    case kRectAlpha:
        // A reference that is still live is kept, so the lookup by name happens only when needed.
        // It finds active objects only; a failed lookup leaves the part without effect for this
        // run and is tried again at the next Begin.
        if (!Live(rect))
            rect = FindNamed<FenraUI::Element>(objectName);
        if (!Live(rect))
            LogMissing(this);
        break;
    case kBlur:
        // The request belongs to the target's game object. If the controller, its blur effect or
        // the target is absent, blurRequest keeps the value it had, and Apply checks it for null.
        if (CameraController* controller = CameraController::get_Instance();
            Live(controller) && Live(controller->blurEffect) && Live(target))
            blurRequest = controller->blurEffect->GetRequest(target->get_gameObject());
        break;
    case kNamedValue:
        if (!Live(namedComponent))
            namedComponent = FindNamed<UITweenButton>(objectName);
        if (!Live(namedComponent))
            LogMissing(this);
        break;
    case kSeededEffect:
        if (Live(seededEffect))
            seededEffect->Hide();
        break;
    default:
        break;
    }
}

void ScreenTransitionPart::Start()
{
    started = true;
    switch (kind)
    {
    case kCameraPose:
        SwitchCameraAnchors(enableNamedObjects, true);
        // The controller is disabled so that it does not compete with the pose that Apply writes
        // to the camera each frame. End enables it again.
        SetCameraControllerEnabled(false);
        break;
    case kParticleBurst:
        if (Live(particles))
        {
            // The object must be active before Play; stopping and clearing first makes the burst
            // start from an empty system.
            SwitchOn(particles->get_gameObject());
            StopAndClear(particles);
            particles->Play();
        }
        break;
    case kSeededEffect:
        if (Live(seededEffect))
        {
            seededEffect->Hide();
            seededEffect->Play(seededEffect->get_transform()->get_position());
        }
        break;
    default:
        break;
    }
}

// Called for every part when the transition ends, even one whose Start never ran, so no case may
// rely on Start. Kinds without a case keep the last value applied.
void ScreenTransitionPart::End()
{
    switch (kind)
    {
    case kCameraPose:
        // The anchors are switched on whatever enableNamedObjects says, and their positions are
        // left alone.
        SwitchCameraAnchors(true, false);
        SetCameraControllerEnabled(true);
        break;
    case kTimeOfDay:
        SetLightingTimeSpeed(200.0f);
        break;
    case kWeatherWeights:
    case kOverlayScheme:
        SetWeatherEnabled(true);
        break;
    case kParticleBurst:
        if (Live(particles))
            StopAndClear(particles);
        break;
    case kSeededEffect:
        if (Live(seededEffect))
            seededEffect->Hide();
        break;
    default:
        break;
    }
}

void ScreenTransition::Begin()
{
    running = true;
    elapsed = 0.0f;
    if (parts == nullptr)
        return;
    for (ScreenTransitionPart* part : *parts)
    {
        if (part == nullptr)
            continue;
        part->Begin();
        // Shows the start value at once, so the driven object does not keep its old look until the
        // clock reaches startTime.
        if (part->applyOnBegin)
            Apply(part, part->startTime);
    }
}

void ScreenTransition::StepFrame()
{
    if (!running)
        return;
    // At speed 2 a frame of 0.05 seconds moves the clock by 0.1. Speed has to be above zero for a
    // transition with a positive duration to end by itself.
    elapsed += FenraEngine::Time::get_deltaTime() * speed;
    if (parts != nullptr)
        for (ScreenTransitionPart* part : *parts)
        {
            if (part == nullptr)
                continue;
            // Start comes before Apply in the same frame, so what it switches is in place for the
            // first value. After a long frame several parts may start together.
            if (!part->started && part->startTime <= elapsed)
                part->Start();
            Apply(part, elapsed);
        }
    // A transition without length ends on its first frame.
    progress = duration > 0.0f ? elapsed / duration : 1.0f;
    if (progress >= 1.0f)
        End();
}

void ScreenTransition::End()
{
    running = false;
    if (parts != nullptr)
        for (ScreenTransitionPart* part : *parts)
            if (part != nullptr)
            {
                // A long frame can jump over a part's last moments, and this call still brings it
                // to its end value. It runs in list order, not by time: if a part ending at 3 is
                // listed before one ending at 1 and both drive the same property, the second one's
                // end value remains. List such parts in time order.
                Apply(part, part->endTime);
                part->End();
            }
    TransitionFinishedHandler* handlers = finished;
    // Cleared before the call, so a handler that subscribes again for the next run is not lost.
    finished = nullptr;
    if (handlers != nullptr)
        handlers->Invoke();
    if (deactivateOnEnd)
        get_gameObject()->SetActive(false);
}

// Leaves the clock, the running flag and the parts' End actions untouched; a running transition
// carries on and may overwrite these values next frame.
void ScreenTransition::ApplyEnd()
{
    if (parts != nullptr)
        for (ScreenTransitionPart* part : *parts)
            if (part != nullptr)
                Apply(part, part->endTime);
}

void ScreenTransition::SetProgress(float value)
{
    progress = value;
    // A value of 0.25 with a duration of 4 puts the clock at 1. The next StepFrame of a running
    // transition then starts every unstarted part with a start time up to there, but parts whose
    // window has passed get no value until End.
    elapsed = value * duration;
}

void ScreenTransition::add_finished(TransitionFinishedHandler* handler)
{
    finished = static_cast<TransitionFinishedHandler*>(orrery::MulticastDelegate::Combine(finished, handler));
}

void ScreenTransition::remove_finished(TransitionFinishedHandler* handler)
{
    finished = static_cast<TransitionFinishedHandler*>(orrery::MulticastDelegate::Remove(finished, handler));
}

void ScreenTransition::Apply(ScreenTransitionPart* part, float time)
{
    // Both ends count as inside, which Begin and End depend on when they pass exactly startTime or
    // endTime.
    if (time < part->startTime || time > part->endTime)
        return;
    // For a window from 1 to 3, time 1.5 gives t = 0.25. If the easing returns it unchanged,
    // values 10 and 20 give v = 12.5. Poses, colours and weights use e directly, the other kinds
    // v.
    const float t = Mathf::Clamp01((time - part->startTime) / (part->endTime - part->startTime));
    part->lastProgress = t;
    // The curve kind without a curve falls through to EaseByKind.
    const bool curve = part->easeKind == ScreenTransitionPart::kCurveEase && part->easeCurve != nullptr;
    const float e = curve ? part->easeCurve->Evaluate(t) : GameUtil::EaseByKind(part->easeKind, 0.0f, 1.0f, t);
    const float v = Mathf::Lerp(part->valueFrom, part->valueTo, e);
    LightingManager* lighting = LightingManager::get_Instance();
    CameraController* cameraController = CameraController::get_Instance();
    switch (part->kind)
    {
    case ScreenTransitionPart::kCameraPose:
        if (Camera* camera = Camera::get_main(); Live(camera))
            PlacePose(camera->get_transform(), part, e);
        break;
    case ScreenTransitionPart::kFieldOfView:
        if (Camera* camera = Camera::get_main(); Live(camera))
        {
            float fieldOfView = v;
            if (part->fitFieldOfView && Live(cameraController))
            {
                SafeAreaLayout* safeArea = SafeAreaLayout::get_Instance();
                const float inset = Live(safeArea) ? safeArea->GetHorizontalInsetFactor() : 1.0f;
                // A fitted angle of 60 with an inset factor of 0.8 becomes 75. Without a safe area
                // the factor is 1 and changes nothing.
                fieldOfView = cameraController->FitFieldOfView(v) / inset;
            }
            camera->set_fieldOfView(fieldOfView);
        }
        break;
    case ScreenTransitionPart::kTargetPose:
        if (Live(part->target))
        {
            SwitchOn(part->target->get_gameObject());
            PlacePose(part->target, part, e);
        }
        break;
    case ScreenTransitionPart::kTimeOfDay:
        if (Live(lighting))
        {
            lighting->timeOfDay = v;
            lighting->Refresh(true);
        }
        break;
    case ScreenTransitionPart::kWeatherWeights:
        if (Live(lighting) && part->weatherWeights != nullptr)
        {
            const int32_t types = lighting->weathers != nullptr ? lighting->weathers->GetLength() : 0;
            // Weights are matched to weather types by index. With three weights and five types,
            // the last two types keep their weight.
            const int32_t count = std::min(part->weatherWeights->GetLength(), types);
            for (int32_t i = 0; i < count; ++i)
                if (WeatherType* weather = (*lighting->weathers)[i]; weather != nullptr)
                {
                    // Here x is the start weight and y the end weight: (0.2, 1) at e = 0.5 gives
                    // 0.6.
                    const FenraEngine::Vector2 weights = (*part->weatherWeights)[i];
                    weather->weight = Mathf::Lerp(weights.x, weights.y, e);
                }
            lighting->Refresh(true);
        }
        break;
    case ScreenTransitionPart::kGradientBlend:
        if (Live(part->vertexGradient))
            part->vertexGradient->SetBlend(v);
        break;
    case ScreenTransitionPart::kGradientColor:
        if (Live(part->vertexGradient))
        {
            const FenraEngine::Color color = FenraEngine::Color::Lerp(part->colorFrom, part->colorTo, e);
            part->vertexGradient->SetColors(color.r, color.g, color.b, color.a);
        }
        break;
    case ScreenTransitionPart::kMaterialFloat:
        if (Live(part->material))
            part->material->SetFloat(Text(transition_texts::kMaterialProperty), v);
        break;
    case ScreenTransitionPart::kTargetX:
    case ScreenTransitionPart::kTargetZ:
        if (Live(part->target))
        {
            // The position is read back first so that only one axis changes, which lets an X part
            // and a Z part move the same target together.
            Vector3 position = part->target->get_position();
            (part->kind == ScreenTransitionPart::kTargetX ? position.x : position.z) = v;
            part->target->set_position(position);
        }
        break;
    case ScreenTransitionPart::kParticleEmission:
        if (Live(part->particles))
        {
            SwitchOn(part->particles->get_gameObject());
            ParticleHelpers::SetEmission(part->particles, ParticleHelpers::kRateOverTime, v);
        }
        break;
    case ScreenTransitionPart::kRectAlpha:
        if (Live(part->rect))
            part->rect->set_alpha(v);
        break;
    case ScreenTransitionPart::kCameraPause:
        if (Live(cameraController))
            cameraController->pauseAmount = v;
        break;
    case ScreenTransitionPart::kBlur:
        if (Live(cameraController) && Live(cameraController->blurEffect))
            cameraController->blurEffect->set_enabled(true);
        if (part->blurRequest != nullptr)
            part->blurRequest->strength = v;
        break;
    case ScreenTransitionPart::kNamedValue:
        if (Live(part->namedComponent))
        {
            part->namedComponent->get_gameObject()->SetActive(true);
            // The field is a plain Component, so one assigned beforehand may be of another type;
            // then its object is only activated.
            if (auto* button = dynamic_cast<UITweenButton*>(part->namedComponent); button != nullptr)
                button->SetValue(v);
        }
        break;
    case ScreenTransitionPart::kOverlayScheme:
        if (Live(lighting))
        {
            lighting->overlayScheme = part->overlayScheme;
            // The overlay fades out as the part advances, from 1 at e = 0 to 0 at e = 1; valueFrom
            // and valueTo play no role.
            lighting->overlayWeight = 1.0f - e;
            lighting->Refresh(true);
        }
        break;
    // Particle bursts and seeded effects end up here: they act only through the part's Begin,
    // Start and End.
    default:
        break;
    }
}
}
