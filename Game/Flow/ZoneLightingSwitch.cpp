/*
 * Turns one amount into the look of the zone. SetAmount is the entry point and keeps two flags:
 * hasSavedLighting says that the lighting is held, zenApplied says which set of objects is shown.
 * The flags make SetZoneActive and ApplyZenLook run only when a limit is crossed, while camera,
 * scenery, colours, tint and gradient are set again on each call with an amount above 0.
 */
#include "Game/Flow/ZoneLightingSwitch.h"

#include "Game/Flow/FlowTexts.h"
#include "Game/Flow/GameSounds.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/VertexGradient.h"
#include "Game/UI/MenuPages.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
namespace
{
using FenraEngine::Vector3;

// Exactly 0.01 still counts as outside the zone.
constexpr float kActiveAmount = 0.01f;
constexpr float kAnchorLift = 300.0f;
constexpr int32_t kFixedFraming = 1;
constexpr int32_t kNormalFraming = 4;

// A missing curve reads as 0, so its effect rests at zero.
float Sample(FenraEngine::AnimationCurve* curve, float at)
{
    return curve != nullptr ? curve->Evaluate(at) : 0.0f;
}

void SetObjectActive(FenraEngine::GameObject* object, bool active)
{
    if (Live(object))
        object->SetActive(active);
}

// Accepts a null list, and SetObjectActive skips entries that are no longer live.
void SetAllActive(ZoneLightingSwitch::ObjectList* objects, bool active)
{
    if (objects != nullptr)
        for (FenraEngine::GameObject* object : *objects)
            SetObjectActive(object, active);
}

// Hides the drawing only; the objects themselves stay active.
template<class R>
void EnableRenderers(FenraEngine::GameObject* root, bool enabled)
{
    for (R* renderer : *root->GetComponentsInChildren<R>(true))
        renderer->set_enabled(enabled);
}
}

void ZoneLightingSwitch::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void ZoneLightingSwitch::Start()
{
    // Looked up once by name; if the object is not found, the Live checks skip the lift.
    lightAnchor = GameObject::Find(Text(flow_texts::kLightAnchorObject));
}

void ZoneLightingSwitch::OnDisable()
{
    // Without this check a switch that never took the lighting would overwrite the clock with a
    // value it never saved.
    if (hasSavedLighting)
        GiveLightingBack();
}

// The lighting's clock, weather and update as they were before the zone took them; when the lighting has already
// stored its state for the next scene, that state gets the clock's speed too.
void ZoneLightingSwitch::GiveLightingBack()
{
    if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
    {
        lighting->timeSpeed = savedLightingValue;
        lighting->weatherEnabled = true;
        lighting->set_enabled(true);
    }
    if (LightingSaveState* carried = LightingManager::GetStatics().savedState; carried != nullptr && carried->valid)
        carried->speed = savedLightingValue;
    // Makes a later OnDisable do nothing and lets the next entry save afresh.
    hasSavedLighting = false;
}

void ZoneLightingSwitch::SetAmount(float amount)
{
    // Going from 0.02 to 0.5 enters the zone once, because the flag is already set on the second
    // call.
    if (amount > kActiveAmount)
    {
        if (!hasSavedLighting)
            SetZoneActive(true);
    }
    else if (hasSavedLighting)
        SetZoneActive(false);

    if (amount > 0.0f)
    {
        if (CameraController* camera = CameraController::get_Instance(); Live(camera))
        {
            camera->useAlternatePauseOffset = true;
            camera->alternatePauseOffset = Vector3(Live(cameraAnchor) ? cameraAnchor->get_position().x : 0.0f, 0.0f, 0.0f);
            camera->pauseEaseKind = kFixedFraming;
            // The curve is read at half the amount and the result doubled: amount 1 reads it at
            // 0.5, and a value of 0.5 there gives a pauseAmount of 1.
            camera->pauseAmount = 2.0f * Sample(cameraCurve, amount * 0.5f);
        }
        if (Live(scenery))
        {
            FenraEngine::Transform* transform = scenery->get_transform();
            // Position and turn are computed from the amount alone, so repeated calls do not add
            // up. With a sceneryTurn of 90, amount 0.5 gives 45 degrees about y; x and z keep
            // their angles.
            transform->set_position(sceneryPath.Lerp(amount));
            Vector3 angles = transform->get_localEulerAngles();
            angles.y = FenraEngine::Mathf::Lerp(0.0f, sceneryTurn, amount);
            transform->set_localEulerAngles(angles);
        }
        if (LightingManager* lighting = LightingManager::get_Instance(); Live(lighting))
        {
            // The manager's own update is off while the zone holds it, so these steps are made
            // from here, with the base colours set before the scheme is blended in.
            lighting->ApplyColors();
            lighting->ApplySchemeBlend(scheme, Sample(schemeCurve, amount));
            lighting->RefreshWeatherAndSky();
        }
        // The value travels as a boxed object, and a target without a matching method is no error.
        if (Live(tintTarget))
            tintTarget->SendMessage(Text(kTintMessage), orrery::Box(Sample(tintCurve, amount)),
                                    FenraEngine::SendMessageOptions::DontRequireReceiver);
        if (Live(gradient))
            gradient->SetBlend(Sample(gradientCurve, amount));
    }

    // An amount equal to the threshold changes nothing. At 0.5, going to 0.6 turns the zen look
    // on, 0.5 keeps it and 0.4 turns it off.
    if (amount > threshold && !zenApplied)
    {
        zenApplied = true;
        ApplyZenLook(true);
    }
    else if (amount < threshold && zenApplied)
    {
        zenApplied = false;
        ApplyZenLook(false);
    }
}

void ZoneLightingSwitch::SetZoneActive(bool active)
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (active)
    {
        if (Live(lighting))
        {
            lighting->set_enabled(false);
            // The speed has to be read before the next line sets it to zero.
            savedLightingValue = lighting->timeSpeed;
            lighting->timeSpeed = 0.0f;
            lighting->weatherEnabled = false;
        }
        hasSavedLighting = true;
        SetObjectActive(scenery, true);
        SetObjectActive(zenShownObject, true);
        // Entry begins with the normal look and so posts the zen-off event. If the amount is
        // already past the threshold, the same SetAmount call switches to zen right after.
        ApplyZenLook(false);
        if (Live(lightAnchor))
        {
            FenraEngine::Transform* anchor = lightAnchor->get_transform();
            // Kept so that leaving restores the exact place: a y of 5 becomes 305 and then 5
            // again.
            savedAnchorPosition = anchor->get_position();
            anchor->set_position(savedAnchorPosition + Vector3(0.0f, kAnchorLift, 0.0f));
        }
        return;
    }
    // Comes before Refresh, so the manager refreshes with its clock and weather already restored.
    GiveLightingBack();
    if (Live(lighting))
        lighting->Refresh(true);
    SetObjectActive(scenery, false);
    SetObjectActive(zenShownObject, false);
    if (Live(lightAnchor))
        lightAnchor->get_transform()->set_position(savedAnchorPosition);
    if (CameraController* camera = CameraController::get_Instance(); Live(camera))
    {
        camera->pauseAmount = 0.0f;
        camera->pauseEaseKind = kNormalFraming;
        camera->useAlternatePauseOffset = false;
    }
}

void ZoneLightingSwitch::ApplyZenLook(bool on)
{
    SetObjectActive(normalOnlyObject, !on);
    if (normalRenderedObjects != nullptr)
        for (FenraEngine::GameObject* root : *normalRenderedObjects)
            if (Live(root))
            {
                EnableRenderers<FenraEngine::MeshRenderer>(root, !on);
                EnableRenderers<FenraEngine::SpriteRenderer>(root, !on);
            }
    // The zen list is applied last, so it decides for an object that stands in both lists.
    SetAllActive(normalObjects, !on);
    SetAllActive(zenObjects, on);
    PostGameSound(on ? flow_texts::kEventZenOn : flow_texts::kEventZenOff, get_gameObject());
}

// Leaves the lighting and both flags alone; the next entry into the zone shows zenShownObject
// again.
void ZoneLightingSwitch::EnableMenuBehaviour()
{
    if (MenuPages* menu = MenuPages::get_Instance(); Live(menu))
        menu->set_enabled(true);
    SetObjectActive(zenShownObject, false);
}
}
