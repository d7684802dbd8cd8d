#pragma once

// QualityOptionalObject marks its object as optional: it joins the quality
// tier's list, which shows or hides all of them with the profile's flag, and
// hides itself at once whenever it wakes or is enabled while the profile has
// optional objects off. Without a quality tier it does nothing.
//
// SpeedDebugPanel is a developer panel of the UI kit: the measured speed of a
// tracked object against the player's speed range on a bar, the player's speed
// fraction on another with its speed as a number sampled twice a second, and
// the movement state on a third. It binds to the player and the tracked
// object at start and again after every scene load.

#include <cstdint>

#include "Game/Presentation/QualityTier.h"
#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Label.h"
#include "Runtime/Export/Core/SceneManager.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class PlayerController;

class QualityOptionalObject : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* cachedObject;
    QualityTier* qualityTier;

    void Awake();
    void OnEnable();
    void OnDestroy();

private:
    void HideWhenProfileHidesObjects();
};

class SpeedDebugWidgets : public orrery::Object
{
public:
#define GAME_SPEED_DEBUG_WIDGETS_FIELDS(FIELD)      \
    FIELD(FenraEngine::GameObject*, root, nullptr)  \
    FIELD(FenraUI::ProgressBar*, valueBar, nullptr) \
    FIELD(FenraUI::ProgressBar*, speedBar, nullptr) \
    FIELD(FenraUI::ProgressBar*, modeBar, nullptr)  \
    FIELD(FenraUI::Label*, modeLabel, nullptr)      \
    FIELD(FenraUI::Label*, valueLabel, nullptr)     \
    FIELD(FenraUI::Label*, minLabel, nullptr)       \
    FIELD(FenraUI::Label*, maxLabel, nullptr)
    GAME_CONTENT_FIELDS(SpeedDebugWidgets, GAME_SPEED_DEBUG_WIDGETS_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class SpeedDebugPanel : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr float kSampleInterval = 0.5f;

#define GAME_SPEED_DEBUG_PANEL_FIELDS(FIELD)    \
    FIELD(SpeedDebugWidgets*, widgets, nullptr)
    GAME_CONTENT_FIELDS(SpeedDebugPanel, GAME_SPEED_DEBUG_PANEL_FIELDS)
    void Construct() { SetContentDefaults(); }
    float shownValue;
    float shownBar;
    float sampleTimer;
    PlayerController* player;
    FenraEngine::Transform* target;
    FenraEngine::Vector3 lastPosition;

    void Start() { Bind(); }
    void OnEnable();
    void OnDisable();
    void Update();
    void OnSceneLoaded(FenraEngine::SceneManagement::Scene scene, FenraEngine::SceneManagement::LoadSceneMode mode);

private:
    void Bind();
    void ShowRoot(bool shown);
};
}
