#include "Game/Services/AlternativeInputBridge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Game/Plugins/Linux/AlternativeInput.h"
#include "Game/Services/NativeBoundary.h"
#include "Game/Services/ServicesTexts.h"
#include "Game/Services/TouchDebugOverlay.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Input;
using FenraEngine::Object;
using FenraEngine::Screen;
using FenraEngine::Vector2;

namespace
{
constexpr int32_t kTouchPointCapacity = 10;

template<class... Values>
orrery::String* Formatted(const char* format, Values... values)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    return Text(text);
}

TouchState* NewTouchState()
{
    auto* state = orrery::New<TouchState>();
    state->Construct();
    return state;
}

void CopyPointValues(TouchState& state, const TouchPoint& point)
{
    state.force = point.force;
    state.maximumPossibleForce = point.maximumPossibleForce;
    state.radius = point.radius;
    state.radiusTolerance = point.radiusTolerance;
}

float LongSidePixels()
{
    return static_cast<float>(std::max(Screen::get_width(), Screen::get_height()));
}
}

void TouchPoint::Construct()
{
    fingerId = -1;
    force = 1.0f;
    maximumPossibleForce = -1.0f;
    radius = -1.0f;
    radiusTolerance = 0.0f;
}

orrery::String* TouchPoint::ToString()
{
    return Formatted(services_texts::kTouchPointFormat, fingerId, force, maximumPossibleForce, radius, radiusTolerance);
}

void TouchState::Construct()
{
    fingerId = -1;
    phase = 0;
    force = 1.0f;
    maximumPossibleForce = -1.0f;
    radius = -1.0f;
    radiusTolerance = 0.0f;
}

orrery::String* TouchState::ToString()
{
    return Formatted(services_texts::kTouchStateFormat, fingerId, position.x, position.y, force, maximumPossibleForce,
                     radius, radiusTolerance);
}

AlternativeInputBridge::Statics& AlternativeInputBridge::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<AlternativeInputBridge>());
}

void AlternativeInputBridge::Construct()
{
    SetContentDefaults();
    pixelScale = 1.0f;
}

void AlternativeInputBridge::Awake()
{
    GetStatics().instance = this;
    pixelScale = AlternativeInput_GetPointScale(LongSidePixels());
    radiusSupported = AlternativeInput_IsTouchRadiusSupported();
    touches = orrery::List<TouchState*>::New();
    statusDisplay = GetComponent<TouchDebugOverlay>();
}

void AlternativeInputBridge::RefreshForceTouchState()
{
    forceTouchState = MapForceTouchState(AlternativeInput_GetForceTouchState());
}

void AlternativeInputBridge::OnForceTouchChanged(orrery::String* message)
{
    if (Live(statusDisplay))
        statusDisplay->message = message;
    const std::string text = message != nullptr ? message->ToUtf8() : std::string();
    forceTouchState = MapForceTouchState(static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)));
}

void AlternativeInputBridge::RegisterCallback()
{
    NativeUtf8 objectName(get_gameObject()->get_name());
    AlternativeInput_SetCallback(objectName.get(), services_texts::kForceTouchCallbackName);
}

void AlternativeInputBridge::UnregisterCallback()
{
    AlternativeInput_RemoveCallback();
}

void AlternativeInputBridge::Update()
{
    const bool hasDisplay = Live(statusDisplay);
    if (hasDisplay)
        statusDisplay->source = kNoSource;
    touches->Clear();
    int32_t source;
    if (Input::get_touchCount() == 0)
    {
        const FenraEngine::Vector3 mouse = Input::get_mousePosition();
        const Vector2 position(mouse.x, mouse.y);
        const Vector2 delta(position.x - lastMousePosition.x, position.y - lastMousePosition.y);
        auto* state = NewTouchState();
        if (Input::GetMouseButtonDown(0))
            state->phase = 0;
        else if (Input::GetMouseButtonUp(0))
            state->phase = 3, state->deltaPosition = delta;
        else if (Input::GetMouseButton(0))
            state->phase = delta.x != 0.0f || delta.y != 0.0f ? 1 : 2, state->deltaPosition = delta;
        else
            return;
        state->fingerId = mouseFingerId;
        state->position = position;
        touches->Add(state);
        lastMousePosition = position;
        source = kMouseEmulation;
    }
    else
    {
        const int32_t count = Input::get_touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const FenraEngine::Touch touch = Input::GetTouch(i);
            auto* state = NewTouchState();
            state->fingerId = touch.get_fingerId();
            state->phase = static_cast<int32_t>(touch.get_phase());
            state->position = touch.get_position();
            state->deltaPosition = touch.get_deltaPosition();
            CopyPointValues(*state, *GetTouchPoint(state->fingerId));
            touches->Add(state);
        }
        source = kEngineTouches;
    }
    if (hasDisplay)
        statusDisplay->source = source;
}

TouchPoint* AlternativeInputBridge::GetTouchPoint(int32_t fingerId)
{
    Statics& statics = GetStatics();
    const float now = FenraEngine::Time::get_realtimeSinceStartup();
    if (statics.touchPoints == nullptr || now - statics.lastRefreshTime > FenraEngine::Time::get_deltaTime() * 0.5f)
    {
        RefreshTouchPoints();
        statics.lastRefreshTime = now;
    }
    TouchPoint* point = nullptr;
    if (!statics.touchPoints->TryGetValue(fingerId, &point))
    {
        FenraEngine::Debug::Log(Text(services_texts::kTouchPointMissing + std::to_string(fingerId)));
        point = orrery::New<TouchPoint>();
        point->Construct();
    }
    return point;
}

orrery::Dictionary<int32_t, TouchPoint*>* AlternativeInputBridge::RefreshTouchPoints()
{
    Statics& statics = GetStatics();
    if (statics.touchPoints == nullptr)
        statics.touchPoints = orrery::Dictionary<int32_t, TouchPoint*>::New();
    uint8_t* buffer = nullptr;
    const int32_t length = AlternativeInput_GetTouches(&buffer, Input::get_touchCount());
    orrery::ArrayOf<uint8_t>* records = TakeNativeBuffer(buffer, length);
    for (int32_t at = 0; records != nullptr && at + kTouchRecordSize <= length; at += kTouchRecordSize)
    {
        const int32_t finger = ReadInt32(records, at);
        TouchPoint* point = nullptr;
        if (!statics.touchPoints->TryGetValue(finger, &point))
        {
            point = orrery::New<TouchPoint>();
            point->Construct();
            point->fingerId = finger;
            statics.touchPoints->set_Item(finger, point);
        }
        point->force = ReadSingle(records, at + 4);
        point->maximumPossibleForce = ReadSingle(records, at + 8);
        point->radius = ReadSingle(records, at + 12);
        point->radiusTolerance = ReadSingle(records, at + 16);
    }
    return statics.touchPoints;
}

orrery::List<TouchState*>* AlternativeInputBridge::GetAllTouchesWithPositions()
{
    Statics& statics = GetStatics();
    if (statics.allTouches == nullptr)
        statics.allTouches = orrery::List<TouchState*>::New();
    statics.allTouches->Clear();
    uint8_t* buffer = nullptr;
    const int32_t length =
        AlternativeInput_GetTouchesWithPositions(&buffer, Input::get_touchCount(), LongSidePixels());
    orrery::ArrayOf<uint8_t>* records = TakeNativeBuffer(buffer, length);
    for (int32_t at = 0; records != nullptr && at + kTouchRecordWithPositionSize <= length;
         at += kTouchRecordWithPositionSize)
    {
        auto* state = NewTouchState();
        state->fingerId = ReadInt32(records, at);
        state->position = Vector2(ReadSingle(records, at + 4), ReadSingle(records, at + 8));
        state->deltaPosition = Vector2(ReadSingle(records, at + 12), ReadSingle(records, at + 16));
        state->force = ReadSingle(records, at + 20);
        state->maximumPossibleForce = ReadSingle(records, at + 24);
        state->radius = ReadSingle(records, at + 28);
        state->radiusTolerance = ReadSingle(records, at + 32);
        statics.allTouches->Add(state);
    }
    return statics.allTouches;
}

bool AlternativeInputBridge::IsForceTouchEnabled()
{
    return AlternativeInput_GetForceTouchState() == 1;
}

int32_t AlternativeInputBridge::MapForceTouchState(int32_t value)
{
    const int64_t mapped = static_cast<int64_t>(value) - 1;
    return mapped >= 0 && mapped <= 2 ? static_cast<int32_t>(mapped) : 3;
}
}
