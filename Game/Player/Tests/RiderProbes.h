#pragma once

// The riding tests' stand-in for the game input router, in its own assembly
// "RidingTests.dll": the keyboard's first action key reaches the player's
// press, release and hold entry points (the game input router toggles the
// wingsuit with the second).

#include <string>
#include <vector>

#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace riding_test
{
class RiderInputProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update();
    // Counts the player's contact changes.
    void OnContact() { ++ContactChanges(); }
    // Keeps the player's last movement event.
    void OnMovement(FenraEngine::Object* surface, bool entering, float offset)
    {
        LastMovement() = {surface, entering, offset, LastMovement().count + 1};
    }
    struct Movement
    {
        FenraEngine::Object* surface;
        bool entering;
        float offset;
        int count;
    };
    static Movement& LastMovement()
    {
        static Movement movement{};
        return movement;
    }
    static int& ContactChanges()
    {
        static int changes = 0;
        return changes;
    }
};

// A menu item for the controller's navigation: counts the key messages it gets and keeps the last key.
class MenuKeyProbe : public FenraEngine::ScriptBehaviour
{
public:
    int32_t keys;
    int32_t lastKey;
    float lastPan;

    void OnKey(FenraEngine::KeyCode key)
    {
        ++keys;
        lastKey = static_cast<int32_t>(key);
    }
    void OnPan(FenraEngine::Vector2 delta) { lastPan = delta.x; }
};

// A listener of the player's events: each call appends "<id>:<event>(<arguments>)" to one log.
class PlayerEventProbe : public orrery::Object
{
public:
    int32_t id;

    void OnBool(bool value) { Calls().push_back(Line("bool", value ? "1" : "0")); }
    void OnPlain() { Calls().push_back(Line("plain", "")); }
    void OnInt(int32_t value) { Calls().push_back(Line("int", std::to_string(value))); }
    void OnMovement(orrery::Object* wall, bool entering, float blend)
    {
        Calls().push_back(Line("movement", std::string(wall != nullptr ? "wall" : "none") + "," +
                                               (entering ? "1" : "0") + "," + std::to_string(blend)));
    }
    void OnVector(FenraEngine::Vector3 value) { Calls().push_back(Line("vector", std::to_string(value.x))); }

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

private:
    std::string Line(const char* event, const std::string& arguments)
    {
        return std::to_string(id) + ":" + event + "(" + arguments + ")";
    }
};

inline constexpr const char* kRidingProbeAssemblyFile = "RidingTests.dll";
// Registers "RidingTests.dll", once per process.
void RegisterRidingProbes();
}
