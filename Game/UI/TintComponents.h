#pragma once

// Interface widgets tinted by the world: by the fog colour (or a global
// shader colour), and by windows of the lighting manager's time of day that
// fade their registered items between two colours.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
class FogTintedWidget : public FenraEngine::ScriptBehaviour
{
public:
    using Color = FenraEngine::Color;

#define GAME_FOG_TINTED_WIDGET_FIELDS(FIELD)                                            \
    FIELD(bool, useShaderColour, false)                                                 \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, widgets, nullptr)                         \
    FIELD(float, intensity, 0.0f)                                                       \
    FIELD(FenraEngine::Color, tintColour, (FenraEngine::Color{0.0f, 0.0f, 0.0f, 1.0f})) \
    FIELD(float, tintAmount, 0.0f)                                                      \
    FIELD(bool, overrideAlpha, false)                                                   \
    FIELD(float, alphaValue, 0.0f)
    GAME_CONTENT_FIELDS(FogTintedWidget, GAME_FOG_TINTED_WIDGET_FIELDS)
    FenraUI::Widget* ownWidget;
    Color currentColour;
    Color lastSourceColour;

    void Construct();
    void Awake();
    void Update() { Apply(); }
    Color GetSourceColour();
    void Apply();

private:
    void Tint(FenraUI::Widget* widget);
};

class TintColourPair : public FenraEngine::ScriptableObject
{
public:
#define GAME_TINT_COLOUR_PAIR_FIELDS(FIELD)                                          \
    FIELD(FenraEngine::Color, colourA, (FenraEngine::Color{0.0f, 0.0f, 0.0f, 1.0f})) \
    FIELD(FenraEngine::Color, colourB, (FenraEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}))
    GAME_CONTENT_FIELDS(TintColourPair, GAME_TINT_COLOUR_PAIR_FIELDS)

    void Construct();
};

class TimeTintItem;

// A window of the day, start to end in the lighting manager's time (0..100 a day).
class TimeWindowTint : public FenraEngine::ScriptableObject
{
public:
#define GAME_TIME_WINDOW_TINT_FIELDS(FIELD) \
    FIELD(float, windowStart, 0.0f)         \
    FIELD(float, windowEnd, 0.0f)           \
    FIELD(float, fadeDuration, 2.0f)        \
    FIELD(bool, active, false)
    GAME_CONTENT_FIELDS(TimeWindowTint, GAME_TIME_WINDOW_TINT_FIELDS)
    orrery::List<TimeTintItem*>* items;

    void Construct();
    void Register(TimeTintItem* item);
    // Fades the items in when the time enters the window and out when it leaves; the owner carries the tween.
    void Update(FenraEngine::GameObject* owner);
    void ApplyAll(float x);
};

class TimeTintItem : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TIME_TINT_ITEM_FIELDS(FIELD)    \
    FIELD(TimeWindowTint*, window, nullptr)  \
    FIELD(TintColourPair*, colours, nullptr) \
    FIELD(FenraEngine::Color, colourA, {})   \
    FIELD(FenraEngine::Color, colourB, {})   \
    FIELD(bool, keepAlpha, false)
    GAME_CONTENT_FIELDS(TimeTintItem, GAME_TIME_TINT_ITEM_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraUI::Widget* widget;

    void Awake();
    void OnEnable() { Refresh(); }
    void Refresh();
    // 1 gives colour A, 0 colour B.
    void Apply(float x);
};

class TimeTintDriver : public FenraEngine::ScriptBehaviour
{
public:
    struct Statics
    {
        bool registrationsCleared;
    };
    static Statics& GetStatics();

#define GAME_TIME_TINT_DRIVER_FIELDS(FIELD)                    \
    FIELD(orrery::ArrayOf<TimeWindowTint*>*, windows, nullptr)
    GAME_CONTENT_FIELDS(TimeTintDriver, GAME_TIME_TINT_DRIVER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake();
    void Update();
};
}
