#pragma once

// Behaviours that pass engine messages on or help look at the world: a relay
// that broadcasts a fixed set of messages to everything below its object,
// and a probe that casts a 2D ray down its own axis each frame, draws it in
// the debug views and, on the space key, plays the mesh animation it hits.

#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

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

class RaycastProbe : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Transform* probe;
    float rayLength;
    float reflectScale;
    float liftScale;

    // The debug ray's direction past the hit: the probe's down vector
    // reflected off an upward surface, its negative x and y dropped, scaled,
    // plus a lift along (1, 1, 0).
    static FenraEngine::Vector3 ReflectedRay(FenraEngine::Vector3 probeUp, float reflectScale, float liftScale);

    void Update();
    void OnDrawGizmos();
    void Construct();
};
}
