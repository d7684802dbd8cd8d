#pragma once

// The riding tests' stand-in for the game input router, in its own assembly
// "RidingTests.dll": the keyboard's first action key reaches the player's
// press, release and hold entry points; its second toggles the wingsuit
// while it is unlocked and charged.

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

inline constexpr const char* kRidingProbeAssemblyFile = "RidingTests.dll";
// Registers "RidingTests.dll", once per process.
void RegisterRidingProbes();
}
