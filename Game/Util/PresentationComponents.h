#pragma once

// Small behaviours for presentation details: an opacity pushed into UI kit
// elements, a renderer's draw order, textures published to all shaders, a
// started value tween, an on-screen text that fades and goes, one value saved
// and restored, an animator flag held while an animator state is active, and
// the erasing of all player preferences; beside them the types that scenes
// name without behaviour.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraUI
{
class Panel;
class Widget;
}

namespace Game
{
// Sets the alpha of the UI kit's widget and panel on its object (each when
// present; the kit clamps it to 0..1) at start and on Apply.
class UiAlphaApplier : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_UI_ALPHA_APPLIER_FIELDS(FIELD) \
    FIELD(float, alpha, 1.0f)
    GAME_CONTENT_FIELDS(UiAlphaApplier, GAME_UI_ALPHA_APPLIER_FIELDS)
    FenraUI::Widget* widget;
    FenraUI::Panel* panel;

    void Start();
    void Apply();
    void Construct();
};

// Keeps the renderer's sorting order at the integer part of order.
class SortingOrderSetter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SORTING_ORDER_SETTER_FIELDS(FIELD)      \
    FIELD(FenraEngine::Renderer*, renderer, nullptr) \
    FIELD(float, order, 0.0f)
    GAME_CONTENT_FIELDS(SortingOrderSetter, GAME_SORTING_ORDER_SETTER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Update();
};

class GlobalTextureEntry : public orrery::Object
{
public:
#define GAME_GLOBAL_TEXTURE_ENTRY_FIELDS(FIELD)    \
    /* A shader property name. */                  \
    FIELD(orrery::String*, name, nullptr)          \
    FIELD(FenraEngine::Texture*, texture, nullptr)
    GAME_CONTENT_FIELDS(GlobalTextureEntry, GAME_GLOBAL_TEXTURE_ENTRY_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GlobalTextureSetter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_GLOBAL_TEXTURE_SETTER_FIELDS(FIELD)                \
    FIELD(orrery::List<GlobalTextureEntry*>*, entries, nullptr)
    GAME_CONTENT_FIELDS(GlobalTextureSetter, GAME_GLOBAL_TEXTURE_SETTER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start() { Apply(); }
    // In order: a later entry of the same name wins.
    void Apply();
};

// At start, replaces its object's tweens by one value tween from 0 to 1.
class TweenStarter : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TWEEN_STARTER_FIELDS(FIELD) \
    FIELD(float, duration, 0.0f)
    GAME_CONTENT_FIELDS(TweenStarter, GAME_TWEEN_STARTER_FIELDS)
    void Construct() { SetContentDefaults(); }
    float value;

    void Start();
    // The tween's step: the current value.
    void OnTweenStep(float current) { value = current; }
};

// Shows its GUI text unchanged for delay seconds, then fades it out over
// fadeDuration seconds along a smooth curve and removes its object. A text
// without a material (or no GUI text at all) is a warning: the component
// disables itself and the text stays as it is.
class FadingGuiText : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FADING_GUI_TEXT_FIELDS(FIELD) \
    FIELD(float, delay, 5.0f)              \
    FIELD(float, fadeDuration, 2.0f)       \
    FIELD(float, elapsed, 0.0f)            \
    FIELD(bool, fading, false)             \
    FIELD(float, startAlpha, 1.0f)
    GAME_CONTENT_FIELDS(FadingGuiText, GAME_FADING_GUI_TEXT_FIELDS)
    FenraEngine::GUIText* guiText;

    // startAlpha x (3c^2 - 2c^3) with c = (fadeDuration - elapsed) / fadeDuration in 0..1.
    static float FadeAlpha(float startAlpha, float elapsed, float fadeDuration);

    void Start();
    void Update();
    void Construct();
};

// Holds an animator flag set while its animator state is active.
class AnimatorBoolStateFlag : public FenraEngine::StateMachineBehaviour
{
public:
    void OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
    void OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
};

class ValueSaveRestore : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_VALUE_SAVE_RESTORE_FIELDS(FIELD) \
    FIELD(int32_t, value, 0)                  \
    FIELD(bool, saved, false)                 \
    FIELD(int32_t, savedValue, 0)
    GAME_CONTENT_FIELDS(ValueSaveRestore, GAME_VALUE_SAVE_RESTORE_FIELDS)
    void Construct() { SetContentDefaults(); }

    // Nested saves keep the first value.
    void Save();
    // Nothing without a save.
    void Restore();
};

class PreferencesResetter : public FenraEngine::ScriptBehaviour
{
public:
    void ErasePreferences();
};

// Types that scenes and assets name but that carry no behaviour: a data
// asset, a plain serializable record and a behaviour with an empty hook.
class EmptyDataAsset : public FenraEngine::ScriptableObject
{
};

class EmptyRecord : public orrery::Object
{
};

class EmptyHookBehaviour : public FenraEngine::ScriptBehaviour
{
public:
    void Hook() {}
};

// Two managers whose construction is all they have here: one starts its pair
// at (0.375, 0.01), the other runs only the singleton's.
class PairSettingsManager : public Singleton<PairSettingsManager>
{
public:
#define GAME_PAIR_SETTINGS_MANAGER_FIELDS(FIELD)                             \
    FIELD(FenraEngine::Vector2, pair, (FenraEngine::Vector2(0.375f, 0.01f)))
    GAME_CONTENT_FIELDS(PairSettingsManager, GAME_PAIR_SETTINGS_MANAGER_FIELDS)

    void Construct()
    {
        SetContentDefaults();
        Singleton::Construct();
    }
};

class PlainManager : public Singleton<PlainManager>
{
public:
    void Construct() { Singleton::Construct(); }
};
}
