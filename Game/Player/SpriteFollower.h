#pragma once

// A rig part of the player: two transforms turn smoothly toward a target's
// rotation (the second only while its object is active), and a group of mesh
// sprites is set up, refreshed, rebuilt one a frame or given one look on request.

#include "Game/Util/ContentFields.h"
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
#define GAME_SPRITE_FOLLOWER_FIELDS(FIELD)                     \
    FIELD(orrery::ArrayOf<MeshSprite*>*, sprites, nullptr)     \
    FIELD(float, rotationRate, 4.0f)                           \
    FIELD(float, secondaryRotationRate, 4.0f)                  \
    FIELD(FenraEngine::Transform*, follower, nullptr)          \
    FIELD(FenraEngine::Transform*, secondaryFollower, nullptr) \
    FIELD(FenraEngine::Transform*, target, nullptr)
    GAME_CONTENT_FIELDS(SpriteFollower, GAME_SPRITE_FOLLOWER_FIELDS)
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
