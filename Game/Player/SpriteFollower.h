#pragma once

// A rig part of the player: two transforms turn smoothly toward a target's
// rotation (the second only while its object is active), and a group of mesh
// sprites is set up, refreshed, rebuilt one a frame or given one look on request.

#include "Game/World/MeshSprite.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class SpriteFollower : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<MeshSprite*>* sprites;
    float rotationRate;
    float secondaryRotationRate;
    FenraEngine::Transform* follower;
    FenraEngine::Transform* secondaryFollower;
    FenraEngine::Transform* target;
    FenraEngine::GameObject* secondaryObject;
    FenraEngine::Quaternion rotation;
    FenraEngine::Quaternion secondaryRotation;

    void Construct();
    void Start() { Initialise(); }

    void Initialise();
    void Update();
    void RefreshSprites();
    void RebuildSpritesOverFrames();
    orrery::Enumerator RebuildRoutine();
    void ApplySpriteSettings(MeshSpriteSettings settings);
    void NoOp() {}
};

// Marks an object whose mesh the player's silhouette leaves out.
class SilhouetteExclusion : public FenraEngine::ScriptBehaviour
{
};
}
