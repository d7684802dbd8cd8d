#pragma once

// Small visibility rules for interface elements, and the index colour table.

#include "Game/Util/ContentFields.h"
#include "Kits/UIKit/Element.h"
#include "Kits/UIKit/EventCamera.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
// Fades its element nearly out once the rider has been off the start state
// for a while during play, and back in while the rider is in it.
class PlayStateAlphaFader : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PLAY_STATE_ALPHA_FADER_FIELDS(FIELD) \
    FIELD(float, hideDelay, 10.0f)                \
    FIELD(float, fadeOutTime, 5.0f)               \
    FIELD(float, fadeInTime, 1.0f)
    GAME_CONTENT_FIELDS(PlayStateAlphaFader, GAME_PLAY_STATE_ALPHA_FADER_FIELDS)
    float elapsed;
    bool shown;
    FenraUI::Element* widget;
    int32_t tweenId;

    void SetAlpha(float alpha);

    void Awake() { widget = GetComponent<FenraUI::Element>(); }
    void Update();
    void Construct();

private:
    void FadeTo(float alpha, float time, int32_t ease);
};

// Slides and fades in while the touch that showed it is held, and always
// finishes revealing before it hides again.
class HoldRevealPanel : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_HOLD_REVEAL_PANEL_FIELDS(FIELD)     \
    FIELD(FenraEngine::Vector2, slideOffset, {}) \
    FIELD(float, duration, 0.0f)
    GAME_CONTENT_FIELDS(HoldRevealPanel, GAME_HOLD_REVEAL_PANEL_FIELDS)
    void Construct() { SetContentDefaults(); }
    bool showing;
    // 0 hidden, 1 revealed.
    float progress;
    FenraEngine::Vector3 restLocalPosition;
    FenraUI::Element* widget;
    FenraUI::PointerRecord* watchedTouch;

    void Awake();
    void OnEnable();
    void Update();
};

// Gives its mesh filter the flash ribbon of a line at start.
class FlashMeshAssigner : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FLASH_MESH_ASSIGNER_FIELDS(FIELD)            \
    FIELD(FenraEngine::LineRenderer*, flashLine, nullptr) \
    FIELD(FenraEngine::MeshFilter*, meshFilter, nullptr)
    GAME_CONTENT_FIELDS(FlashMeshAssigner, GAME_FLASH_MESH_ASSIGNER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
};

// Ten colours picked by index; their alpha byte is 1.
class IndexPalette : public orrery::Object
{
public:
    // An index outside the table logs an error and answers clear black.
    static FenraEngine::Color32 GetColor(int32_t index);
};
}
