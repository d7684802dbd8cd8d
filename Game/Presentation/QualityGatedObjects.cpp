/*
 * Implements two behaviours that follow shared singletons. The optional object enters itself in
 * the quality tier's list and leaves it when destroyed; between those points the tier switches it,
 * and the object itself only ever hides. The panel looks up its player and target in Bind, then
 * measures and displays them in each Update.
 */
#include "Game/Presentation/QualityGatedObjects.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/TransitionTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Object;
using FenraEngine::SceneManagement::SceneManager;

// OnDisable asks for the handler anew instead of keeping the one OnEnable added, so removal relies
// on the two counting as equal.
SceneManager::LoadedHandler* RebindHandler(SpeedDebugPanel* panel)
{
    return MethodDelegate<SceneManager::LoadedHandler>(panel, "OnSceneLoaded", 2);
}

orrery::String* NumberText(float value)
{
    return FormatText("{0}", {orrery::Box(value)});
}

void SetBar(FenraUI::ProgressBar* bar, float value)
{
    if (Live(bar))
        bar->set_value(value);
}

void SetLabel(FenraUI::Label* label, orrery::String* text)
{
    if (Live(label))
        label->set_text(text);
}
}

void QualityOptionalObject::Awake()
{
    cachedObject = get_gameObject();
    qualityTier = QualityTier::get_Instance();
    if (!Live(qualityTier))
        return;
    qualityTier->optionalObjects->Add(cachedObject);
    // The tier may have applied its profile before this object joined the list, and that pass
    // missed it.
    HideWhenProfileHidesObjects();
}

void QualityOptionalObject::OnEnable()
{
    HideWhenProfileHidesObjects();
}

void QualityOptionalObject::OnDestroy()
{
    if (Live(qualityTier))
        qualityTier->optionalObjects->Remove(cachedObject);
}

void QualityOptionalObject::HideWhenProfileHidesObjects()
{
    if (Live(qualityTier) && qualityTier->activeProfile != nullptr && !qualityTier->activeProfile->objectsActive)
        cachedObject->SetActive(false);
}

void SpeedDebugPanel::Bind()
{
    player = PlayerController::get_Instance();
    FenraEngine::GameObject* tracked = FenraEngine::GameObject::Find(Text(speed_panel_texts::kTrackedObject));
    target = Live(tracked) ? tracked->get_transform() : nullptr;
}

void SpeedDebugPanel::OnSceneLoaded(FenraEngine::SceneManagement::Scene, FenraEngine::SceneManagement::LoadSceneMode)
{
    Bind();
}

void SpeedDebugPanel::ShowRoot(bool shown)
{
    if (widgets != nullptr && Live(widgets->root))
        FenraUI::InterfaceTools::SetActive(widgets->root, shown);
}

void SpeedDebugPanel::OnEnable()
{
    ShowRoot(true);
    SceneManager::add_sceneLoaded(RebindHandler(this));
}

void SpeedDebugPanel::OnDisable()
{
    ShowRoot(false);
    SceneManager::remove_sceneLoaded(RebindHandler(this));
}

void SpeedDebugPanel::Update()
{
    if (!Live(target) || widgets == nullptr)
        return;
    const float deltaTime = FenraEngine::Time::get_deltaTime();
    const FenraEngine::Vector3 position = target->get_position();
    // A frame without time (paused) measures nothing new.
    const float speed = deltaTime > 0.0f ? (position - lastPosition).get_magnitude() / deltaTime : 0.0f;
    // Stored before the player check, so the next measurement still spans one frame when the
    // player is missing.
    lastPosition = position;
    if (!Live(player))
        return;
    const MinMaxRange range = player->GetSpeedRange();
    SetBar(widgets->speedBar, range.InverseLerp(speed));
    SetLabel(widgets->minLabel, NumberText(range.min));
    SetLabel(widgets->maxLabel, NumberText(range.max));
    shownBar = player->speedFraction;
    SetBar(widgets->valueBar, shownBar);
    SetLabel(widgets->valueLabel, NumberText(shownValue));
    // State 3 fills the bar to 0.3.
    SetBar(widgets->modeBar, static_cast<float>(player->state) / 10.0f);
    SetLabel(widgets->modeLabel, Text(speed_panel_texts::kStatePrefix + std::to_string(player->state)));
    sampleTimer -= deltaTime;
    if (sampleTimer <= 0.0f)
    {
        // Restarts at the full interval and drops any overshoot, so samples are at least half a
        // second apart. The label was set above, so a new sample shows on the next frame. The cast
        // cuts the fraction: 12.9 becomes 12.
        sampleTimer = kSampleInterval;
        shownValue = static_cast<float>(static_cast<int32_t>(player->speed));
    }
}
}
