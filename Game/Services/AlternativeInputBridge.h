#pragma once

// Alternative touch input on the managed side: each frame's touches as one
// list of TouchState records, from the engine's touches with the plug-in's
// force and radius per finger, or from the mouse when there are no touches;
// and the device's force-touch state, kept up to date by the plug-in's callback.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class TouchDebugOverlay;

class TouchPoint : public orrery::Object
{
public:
    int32_t fingerId;
    float force;
    float maximumPossibleForce;
    float radius;
    float radiusTolerance;

    orrery::String* ToString() override;
    void Construct();
};

class TouchState : public orrery::Object
{
public:
    int32_t fingerId;
    FenraEngine::Vector2 position;
    FenraEngine::Vector2 deltaPosition;
    int32_t phase;
    float force;
    float maximumPossibleForce;
    float radius;
    float radiusTolerance;

    orrery::String* ToString() override;
    void Construct();
};

class AlternativeInputBridge : public FenraEngine::ScriptBehaviour
{
public:
    // Where this frame's touches came from, as the debug overlay shows it.
    enum TouchSource : int32_t
    {
        kNoSource = -1,
        kEngineTouches = 1,
        kMouseEmulation = 2,
    };
    struct Statics
    {
        AlternativeInputBridge* instance;
        float lastRefreshTime;
        orrery::List<TouchState*>* allTouches;
        orrery::Dictionary<int32_t, TouchPoint*>* touchPoints;
    };
    static Statics& GetStatics();

#define GAME_ALTERNATIVE_INPUT_BRIDGE_FIELDS(FIELD) \
    FIELD(int32_t, mouseFingerId, -1)
    GAME_CONTENT_FIELDS(AlternativeInputBridge, GAME_ALTERNATIVE_INPUT_BRIDGE_FIELDS)
    FenraEngine::Vector2 lastMousePosition;
    float pixelScale;
    orrery::List<TouchState*>* touches;
    bool radiusSupported;
    int32_t forceTouchState;
    TouchDebugOverlay* statusDisplay;

    void Awake();
    void Start() { RefreshForceTouchState(); }
    void OnEnable() { RegisterCallback(); }
    void OnDisable() { UnregisterCallback(); }
    void Update();
    void RefreshForceTouchState();
    void OnForceTouchChanged(orrery::String* message);
    void RegisterCallback();
    void UnregisterCallback();

    static TouchPoint* GetTouchPoint(int32_t fingerId);
    static orrery::Dictionary<int32_t, TouchPoint*>* RefreshTouchPoints();
    static orrery::List<TouchState*>* GetAllTouchesWithPositions();
    static bool IsForceTouchEnabled();
    static int32_t MapForceTouchState(int32_t value);

    void Construct();
};
}
