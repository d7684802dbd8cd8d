#pragma once

// Behaviours that pass engine messages on or help look at the world: a relay
// that broadcasts a fixed set of messages to everything below its object, a
// relay that streams the UI kit's pointer movement to a list of objects while
// a press lasts, and a probe that casts a 2D ray down its own axis each
// frame, draws it in the debug views and, on the space key, plays the mesh
// animation it hits.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
class PointerRecord;
}

namespace Game
{
// Each operation broadcasts one message to the children of the relay's
// object and all their descendants, not to the relay's own object; a
// receiver is not required.
class ChildMessageRelay : public FenraEngine::ScriptBehaviour
{
public:
    void RelayGamePaused();
    void RelayGameResumed();
    void RelayRunStarted();
    void RelayRunEnded();
    void RelayRefresh();
    void RelayRefresh(bool value);
    void RelayVisibilityChanged(bool visible);
    void RelayControlsEnabled(bool enabled);

    void RelayToChildren(orrery::String* message);
    void RelayToChildren(orrery::String* message, bool value);

private:
    void Broadcast(orrery::String* message, orrery::Object* argument);
};

// Activated during a press, it sends the pointer's movement of each frame to
// every target ("OnPointerDelta" with a Vector2, a receiver required), from
// the second frame on; the press's end deactivates it.
class PointerDeltaRelay : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_POINTER_DELTA_RELAY_FIELDS(FIELD)                       \
    FIELD(orrery::List<FenraEngine::GameObject*>*, targets, nullptr) \
    FIELD(bool, active, false)                                       \
    FIELD(bool, armed, false)
    GAME_CONTENT_FIELDS(PointerDeltaRelay, GAME_POINTER_DELTA_RELAY_FIELDS)
    void Construct() { SetContentDefaults(); }
    // The kit's pointer record of the press, taken at activation.
    FenraUI::PointerRecord* pointer;

    bool get_active() { return active; }
    void set_active(bool value) { active = value; }
    // Only true activates; false does nothing.
    void Activate(bool flag);
    void Update();
};

class RaycastProbe : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_RAYCAST_PROBE_FIELDS(FIELD)           \
    FIELD(FenraEngine::Transform*, probe, nullptr) \
    FIELD(float, rayLength, 5.0f)                  \
    FIELD(float, reflectScale, 2.0f)               \
    FIELD(float, liftScale, 5.0f)
    GAME_CONTENT_FIELDS(RaycastProbe, GAME_RAYCAST_PROBE_FIELDS)

    // The debug ray's direction past the hit: the probe's down vector
    // reflected off an upward surface, its negative x and y dropped, scaled,
    // plus a lift along (1, 1, 0).
    static FenraEngine::Vector3 ReflectedRay(FenraEngine::Vector3 probeUp, float reflectScale, float liftScale);

    void Update();
    void OnDrawGizmos();
    void Construct();
};
}
