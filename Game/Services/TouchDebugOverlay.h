#pragma once

// Debugging aids of the alternative touch input, placed in a scene by hand:
// an overlay that prints the bridge's state with buttons to read the
// force-touch state again and to register or unregister the native
// callback, and a visualiser that keeps one marker under every touch, sized
// by force or by radius.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class AlternativeInputBridge;

class TouchDebugOverlay : public FenraEngine::ScriptBehaviour
{
public:
    orrery::String* message;
    int32_t source;
    bool callbackRegistered;

    void OnGUI();
    // The overlay's text, one line each: source, radius support, force-touch
    // state, the last message and the touches.
    orrery::String* BuildStatusText(AlternativeInputBridge* bridge);
    // The three rectangles at the bridge's pixel scale: the text, and the refresh and callback buttons.
    static FenraEngine::Rect TextRect(float scale);
    static FenraEngine::Rect RefreshButtonRect(float scale);
    static FenraEngine::Rect CallbackButtonRect(float scale);
    orrery::String* CallbackButtonCaption();
    // What the two buttons do when pressed.
    void PressRefreshButton();
    void PressCallbackButton();

    void Construct();
};

class TouchMarker;

class TouchVisualizer : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TOUCH_VISUALIZER_FIELDS(FIELD)                \
    FIELD(FenraEngine::GameObject*, markerPrefab, nullptr)
    GAME_CONTENT_FIELDS(TouchVisualizer, GAME_TOUCH_VISUALIZER_FIELDS)
    orrery::Dictionary<int32_t, TouchMarker*>* markers;

    void Update();
    void Construct();
};

class TouchMarker : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_TOUCH_MARKER_FIELDS(FIELD)     \
    FIELD(int32_t, fingerId, 0)             \
    FIELD(TouchVisualizer*, owner, nullptr)
    GAME_CONTENT_FIELDS(TouchMarker, GAME_TOUCH_MARKER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Update() { Place(); }
    // Follows its touch; goes with it.
    void Place();
};
}
