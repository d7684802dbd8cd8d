#pragma once

// Behaviours of the game components' tests, in their own assembly
// "GameComponentTests.dll": scripts with marked inspector actions that record
// their calls, and receivers that count the messages they get.

#include <cstdint>

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace component_test
{
class ActionProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t pings;
    int32_t offset;
    int32_t duration;
    bool grind;
    orrery::String* text;
    float speed;
    FenraEngine::Object* reference;
    FenraEngine::Vector3 point;
    float delay;
    int32_t twice;

    void Ping() { ++pings; }
    void Move(int32_t offsetValue, int32_t durationValue, bool useGrind)
    {
        offset = offsetValue;
        duration = durationValue;
        grind = useGrind;
    }
    void Place(float speedValue, FenraEngine::Object* object, FenraEngine::Vector3 at, float delayValue)
    {
        speed = speedValue;
        reference = object;
        point = at;
        delay = delayValue;
    }
    void Name(orrery::String* value) { text = value; }
    void Twice() { ++twice; }
    // Marked by an attribute without kinds: never listed.
    void Unlisted() {}
    void Plain() {}
};

class SecondActionProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t steps;
    void Step(int32_t count) { steps += count; }
};

// Counts the relayed messages it receives.
class MessageCounter : public FenraEngine::ScriptBehaviour
{
public:
    int32_t pauses;
    int32_t toggles;
    bool lastToggle;
    int32_t drags;
    FenraEngine::Vector2 lastDrag;

    void OnGamePaused() { ++pauses; }
    void OnVisibilityChanged(bool shown)
    {
        ++toggles;
        lastToggle = shown;
    }
    void OnPointerDelta(FenraEngine::Vector2 delta)
    {
        ++drags;
        lastDrag = delta;
    }
};

inline constexpr const char* kAssemblyFile = "GameComponentTests.dll";
// Registers "GameComponentTests.dll", once per process.
void RegisterComponentProbes();
}
