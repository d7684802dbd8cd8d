#pragma once

// The base of world objects that return to where they started when a run is
// restarted, without being destroyed and made again: it remembers a world
// pose and puts the transform back to it. When the pose is taken and when the
// reset runs is for the game flow and the derived types to decide; a derived
// type that must not jump back clears resetEnabled in its constructor.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class ResettableBehaviour : public FenraEngine::ScriptBehaviour
{
public:
    bool poseStored;
#define GAME_RESETTABLE_BEHAVIOUR_FIELDS(FIELD)                 \
    /* When clear, a reset leaves the transform where it is. */ \
    FIELD(bool, resetEnabled, true)
    GAME_CONTENT_FIELDS(ResettableBehaviour, GAME_RESETTABLE_BEHAVIOUR_FIELDS)
    FenraEngine::Vector3 initialPosition;
    FenraEngine::Quaternion initialRotation;

    // Remembers the transform's world position and rotation.
    virtual void StoreInitialPose();
    // Puts the transform back to the remembered pose (unless resetEnabled is
    // clear, or no pose was ever taken: its rotation is then all zero), then
    // disables and enables the behaviour, which delivers both messages.
    virtual void ResetToInitialPose();
    // Forgets the pose: the origin with the identity rotation.
    virtual void ClearInitialPose();
    // The derived type's own reset step, and its clear step when the object is recycled.
    virtual void ExtraReset() {}
    virtual void ClearState() {}

    void Construct() { SetContentDefaults(); }
};
}
