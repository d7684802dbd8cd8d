/*
 * Recolours interface widgets from the state of the world. A fog-tinted widget derives one colour
 * from the fog or a global shader colour and writes it to itself and its listed widgets. Time
 * tints go through a shared window object: items register with it in Awake, the driver updates it,
 * and crossing an edge of the window starts a tween that hands one blend value to the registered
 * items.
 */
#include "Game/UI/TintComponents.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/UI/ResultsTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Object;
using namespace results_texts;

void FogTintedWidget::Construct()
{
    SetContentDefaults();
}

void FogTintedWidget::Awake()
{
    ownWidget = GetComponent<FenraUI::Widget>();
}

Color FogTintedWidget::GetSourceColour()
{
    return useShaderColour ? FenraEngine::Shader::GetGlobalColor(Text(kFogShaderColour))
                           : FenraEngine::RenderSettings::get_fogColor();
}

void FogTintedWidget::Apply()
{
    const Color source = GetSourceColour();
    // In play only a changed source gets past this; outside play the colour is worked out on each
    // call, so edited tint fields show.
    if (FenraEngine::Application::get_isPlaying() && source == lastSourceColour)
        return;
    // A source channel of 0.4 with intensity 0.5 is lifted to 0.6; tintAmount 0.25 then moves it a
    // quarter of the way to tintColour.
    const Color lifted = source + source * intensity;
    currentColour = Color::Lerp(lifted, tintColour, tintAmount);
    Tint(ownWidget);
    if (widgets != nullptr)
        for (FenraUI::Widget* widget : *widgets)
            Tint(widget);
    lastSourceColour = source;
}

void FogTintedWidget::Tint(FenraUI::Widget* widget)
{
    if (!Live(widget))
        return;
    // Without the override each widget keeps its own alpha, so currentColour's alpha changes from
    // widget to widget.
    currentColour.a = overrideAlpha ? alphaValue : widget->get_alpha();
    widget->set_color(currentColour);
}

void TintColourPair::Construct()
{
    SetContentDefaults();
    ScriptableObject::Construct();
}

void TimeWindowTint::Construct()
{
    SetContentDefaults();
    items = orrery::List<TimeTintItem*>::New();
    ScriptableObject::Construct();
}

void TimeWindowTint::Register(TimeTintItem* item)
{
    if (!items->Contains(item))
        items->Add(item);
}

void TimeWindowTint::Update(FenraEngine::GameObject* owner)
{
    LightingManager* lighting = Live(LightingManager::get_Instance());
    const float time = lighting != nullptr ? lighting->timeOfDay : 0.0f;
    // Both ends count as inside, and without a lighting manager the time reads as 0.
    const bool inside = time >= windowStart && time <= windowEnd;
    if (inside == active)
        return;
    using Step = FenraEngine::Events::FenraAction<float>;
    FenraTween::Tweens::Value(owner, MethodDelegate<Step>(this, "ApplyAll", 1), inside ? 0.0f : 1.0f,
                              inside ? 1.0f : 0.0f, fadeDuration)
        ->SetIgnoreTimeScale(true);
    // Flipped as the fade starts, so the next update does not start it again.
    active = inside;
}

void TimeWindowTint::ApplyAll(float x)
{
    for (TimeTintItem* item : *items)
        if (Live(item))
            item->Apply(x);
}

void TimeTintItem::Awake()
{
    widget = GetComponent<FenraUI::Widget>();
    if (Live(window))
        window->Register(this);
}

void TimeTintItem::Refresh()
{
    if (!Live(window))
    {
        FenraEngine::Debug::LogWarning(Text(kTintWithoutWindow + Utf8Of(get_name())));
        return;
    }
    // An item enabled between crossings takes the end colour at once, with no fade.
    Apply(window->active ? 1.0f : 0.0f);
}

void TimeTintItem::Apply(float x)
{
    if (!Live(widget))
        return;
    // A live colour pair replaces both of the item's own colours.
    const bool paired = Live(colours);
    const Color a = paired ? colours->colourA : colourA;
    const Color b = paired ? colours->colourB : colourB;
    Color c = Color::Lerp(b, a, x);
    c.a = keepAlpha ? widget->get_alpha() : c.a;
    widget->set_color(c);
}

TimeTintDriver::Statics& TimeTintDriver::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<TimeTintDriver>());
}

void TimeTintDriver::Awake()
{
    Statics& statics = GetStatics();
    // The flag is static, so a later driver leaves the registrations alone.
    if (statics.registrationsCleared)
        return;
    if (windows != nullptr)
        for (TimeWindowTint* window : *windows)
            if (Live(window))
                window->items->Clear();
    statics.registrationsCleared = true;
}

void TimeTintDriver::Update()
{
    if (windows != nullptr)
        for (TimeWindowTint* window : *windows)
            if (Live(window))
                window->Update(get_gameObject());
}
}
