/*
 * Draws the touch bridge's state as text with two buttons, and keeps a marker object for each
 * touch the bridge lists. Both halves read the one AlternativeInputBridge instance afresh on each
 * call and do nothing, or drop their marker, when it is not live. The visualizer creates markers
 * and files them by finger; each marker then places itself every frame and, once its touch is
 * gone, destroys its object and removes its own entry.
 */
#include "Game/Services/TouchDebugOverlay.h"

#include <algorithm>
#include <string>

#include "Game/Services/AlternativeInputBridge.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/IMGUI/GUI.h"

namespace Game
{
using FenraEngine::GUI;
using FenraEngine::Object;
using FenraEngine::Rect;
using FenraEngine::Screen;
using FenraEngine::Vector3;

namespace
{
constexpr float kFontSize = 16.0f;

// A null string reads as empty, so a missing message leaves just its label in the overlay.
std::string TextOf(orrery::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Linear search that returns the first match; a dead bridge, a null list and an unknown finger all
// give null, which Place treats as the touch having ended.
TouchState* FindTouch(AlternativeInputBridge* bridge, int32_t fingerId)
{
    if (!Live(bridge) || bridge->touches == nullptr)
        return nullptr;
    for (int32_t i = 0; i < bridge->touches->get_Count(); ++i)
        if (TouchState* touch = bridge->touches->get_Item(i); touch->fingerId == fingerId)
            return touch;
    return nullptr;
}
}

void TouchDebugOverlay::Construct()
{
    message = Text(services_texts::kOverlayDefaultMessage);
    source = -1;
}

// Dereferences the bridge unchecked, so the caller must pass a live one, as OnGUI does.
orrery::String* TouchDebugOverlay::BuildStatusText(AlternativeInputBridge* bridge)
{
    std::string text = source == AlternativeInputBridge::kMouseEmulation ? services_texts::kOverlaySourceMouse
                       : source == AlternativeInputBridge::kEngineTouches ? services_texts::kOverlaySourceTouch
                                                                          : services_texts::kOverlaySourceNone;
    text += "\n";
    text += std::string(services_texts::kOverlayRadiusLabel) + (bridge->radiusSupported ? "True" : "False") + "\n";
    const int32_t state = bridge->forceTouchState;
    text += std::string(services_texts::kOverlayForceTouchLines[state >= 0 && state <= 3 ? state : 3]) + "\n";
    text += services_texts::kOverlayMessageLabel + TextOf(message) + "\n";
    if (bridge->touches == nullptr || bridge->touches->get_Count() == 0)
        return Text(text + services_texts::kOverlayNoTouches);
    text += services_texts::kOverlayTouchesHeader;
    for (int32_t i = 0; i < bridge->touches->get_Count(); ++i)
        text += "\n" + TextOf(bridge->touches->get_Item(i)->ToString());
    return Text(text);
}

Rect TouchDebugOverlay::TextRect(float s)
{
    return Rect(10.0f * s, 10.0f * s, static_cast<float>(Screen::get_width()) - 20.0f * s,
                static_cast<float>(Screen::get_height()) - 20.0f * s);
}

Rect TouchDebugOverlay::RefreshButtonRect(float s)
{
    // At height 720 and scale 2 this button spans 620 to 700 and the callback button 520 to 600,
    // leaving 20 pixels between them and 20 below.
    return Rect(10.0f * s, static_cast<float>(Screen::get_height()) - 50.0f * s,
                static_cast<float>(Screen::get_width()) - 20.0f * s, 40.0f * s);
}

Rect TouchDebugOverlay::CallbackButtonRect(float s)
{
    return Rect(10.0f * s, static_cast<float>(Screen::get_height()) - 100.0f * s,
                static_cast<float>(Screen::get_width()) - 20.0f * s, 40.0f * s);
}

orrery::String* TouchDebugOverlay::CallbackButtonCaption()
{
    return Text(callbackRegistered ? services_texts::kOverlayUnregisterCaption : services_texts::kOverlayRegisterCaption);
}

void TouchDebugOverlay::OnGUI()
{
    AlternativeInputBridge* bridge = AlternativeInputBridge::GetStatics().instance;
    if (!Live(bridge))
        return;
    const float s = bridge->pixelScale;
    // The cast drops the fraction: scale 1.3 gives 20.8, written as size 20.
    const std::string size = std::to_string(static_cast<int>(kFontSize * s));
    auto sized = [&size](orrery::String* text) { return Text("<size=" + size + ">" + TextOf(text) + "</size>"); };
    // The GUI draws in its repaint pass; the buttons' presses come with its input pass.
    FenraEngine::GUIStyle* label = GUI::get_skin()->get_label();
    label->set_alignment(FenraEngine::TextAnchor::UpperLeft);
    GUI::set_color(FenraEngine::Color::get_black());
    GUI::Label(TextRect(s), FenraEngine::GUIContent::Temp(sized(BuildStatusText(bridge))), label);
    // The colour is shared GUI state, so black is undone here before the buttons are drawn.
    GUI::set_color(FenraEngine::Color::get_white());
    if (GUI::Button(RefreshButtonRect(s), sized(Text(services_texts::kOverlayRefreshCaption))))
        PressRefreshButton();
    if (GUI::Button(CallbackButtonRect(s), sized(CallbackButtonCaption())))
        PressCallbackButton();
}

void TouchDebugOverlay::PressRefreshButton()
{
    if (AlternativeInputBridge* bridge = AlternativeInputBridge::GetStatics().instance; Live(bridge))
        bridge->RefreshForceTouchState();
}

void TouchDebugOverlay::PressCallbackButton()
{
    AlternativeInputBridge* bridge = AlternativeInputBridge::GetStatics().instance;
    if (!Live(bridge))
        return;
    // Reset before the bridge call, so a message written during that call is not overwritten by
    // the default.
    message = Text(services_texts::kOverlayDefaultMessage);
    if (callbackRegistered)
        bridge->UnregisterCallback();
    else
        bridge->RegisterCallback();
    // Flipped after the call, so the next press takes the other branch and the caption changes
    // with it.
    callbackRegistered = !callbackRegistered;
}

void TouchVisualizer::Construct()
{
    SetContentDefaults();
    // Not among the content fields, so SetContentDefaults does not cover it; Update uses it
    // without a null check.
    markers = orrery::Dictionary<int32_t, TouchMarker*>::New();
}

void TouchVisualizer::Update()
{
    AlternativeInputBridge* bridge = AlternativeInputBridge::GetStatics().instance;
    if (!Live(bridge) || bridge->touches == nullptr)
        return;
    for (int32_t i = 0; i < bridge->touches->get_Count(); ++i)
    {
        const int32_t finger = bridge->touches->get_Item(i)->fingerId;
        // One marker per finger: a finger already filed is left to its marker's own Update.
        if (markers->ContainsKey(finger))
            continue;
        // The template may wait inactive in the scene: its copies are active.
        auto* copy = orrery::NullCheck(Object::Instantiate(markerPrefab));
        copy->SetActive(true);
        TouchMarker* marker = copy->GetComponent<TouchMarker>();
        // The finger and owner must be set before Place, which looks the touch up by finger and
        // uses the owner to remove the entry.
        orrery::NullCheck(marker)->fingerId = finger;
        marker->owner = this;
        marker->Place();
        markers->set_Item(finger, marker);
    }
}

void TouchMarker::Place()
{
    TouchState* touch = FindTouch(AlternativeInputBridge::GetStatics().instance, fingerId);
    if (touch == nullptr)
    {
        Object::Destroy(get_gameObject());
        // Removing the entry lets Update make a new marker if the same finger id comes back; the
        // owner may itself be gone by now.
        if (Live(owner))
            owner->markers->Remove(fingerId);
        return;
    }
    FenraEngine::Camera* camera = orrery::NullCheck(FenraEngine::Camera::get_main());
    const float o = camera->get_orthographicSize();
    const int32_t halfWidth = camera->get_pixelWidth() / 2;
    const int32_t halfHeight = camera->get_pixelHeight() / 2;
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // Maps pixels to units around the centre, where half the height equals the orthographic size.
    // With size 5, a 1000 by 500 screen and a camera of the same pixels, a touch at (750, 125)
    // lands at (5, -2.5).
    get_transform()->set_localPosition(Vector3(o / height * width * (touch->position.x / halfWidth - 1.0f),
                                               o * (touch->position.y / halfHeight - 1.0f), 0.0f));
    Vector3 scale(0.5f, 0.5f, 0.5f);
    // Force takes precedence over radius, and a touch with neither keeps the half-size scale. A
    // force of 2 out of 4 gives 0.5, and zero force shrinks the marker to nothing.
    if (touch->maximumPossibleForce > 0.0f)
    {
        const float fraction = touch->force / touch->maximumPossibleForce;
        scale = Vector3(fraction, fraction, fraction);
    }
    else if (touch->radius > 0.0f)
    {
        // The radius counts in tolerances: 4 or fewer give the smallest scale 0.1, 10 or more the
        // full 1. Radius 35 with tolerance 5 is 7, so t is 0.5 and the scale 0.55.
        const float t = std::clamp(touch->radius / touch->radiusTolerance - 4.0f, 0.0f, 6.0f) / 6.0f;
        scale = Vector3::Lerp(Vector3(0.1f, 0.1f, 0.1f), Vector3(1.0f, 1.0f, 1.0f), t);
    }
    get_transform()->set_localScale(scale);
}
}
