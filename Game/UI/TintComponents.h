#pragma once

// Interface widgets tinted by the world: by the fog colour (or a global
// shader colour), and by windows of the lighting manager's time of day that
// fade their registered items between two colours.

#include <cstdint>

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

    bool useShaderColour;
    orrery::ArrayOf<FenraUI::Widget*>* widgets;
    float intensity;
    Color tintColour;
    float tintAmount;
    bool overrideAlpha;
    float alphaValue;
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
    FenraEngine::Color colourA;
    FenraEngine::Color colourB;

    void Construct();
};

class TimeTintItem;

// A window of the day, start to end in the lighting manager's time (0..100 a day).
class TimeWindowTint : public FenraEngine::ScriptableObject
{
public:
    float windowStart;
    float windowEnd;
    float fadeDuration;
    bool active;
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
    TimeWindowTint* window;
    TintColourPair* colours;
    FenraEngine::Color colourA;
    FenraEngine::Color colourB;
    bool keepAlpha;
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

    orrery::ArrayOf<TimeWindowTint*>* windows;

    void Awake();
    void Update();
};
}
