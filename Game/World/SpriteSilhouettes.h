#pragma once

// Silhouettes of sprites: a copy of the sprite on a child object of the
// silhouette layer that follows the sprite's frame and mirroring. A mesh
// sprite's copy is a mesh sprite of another batch whose quad is laid flat
// onto the ground below the object, stretched into depth by the light's
// length factor and sheared by its skew; an engine sprite renderer's copy
// stays where the sprite is. The quality tier switches both on and off; a
// copy shows only while its object was enabled at a depth within -2..2.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/SilhouetteSteps.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Sprite.h"

namespace Game
{
class MeshSpriteSilhouette : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;
    using Quaternion = FenraEngine::Quaternion;

#define GAME_MESH_SPRITE_SILHOUETTE_FIELDS(FIELD) \
    FIELD(int32_t, batchIndex, 2)                 \
    FIELD(int32_t, anchor, 0)                     \
    FIELD(float, lengthScale, 1.0f)               \
    FIELD(float, depthScale, 1.0f)                \
    FIELD(float, depthSlopeScale, 1.0f)           \
    FIELD(bool, smoothSurface, false)             \
    /* Per second. */                             \
    FIELD(float, smoothingRate, 20.0f)
    GAME_CONTENT_FIELDS(MeshSpriteSilhouette, GAME_MESH_SPRITE_SILHOUETTE_FIELDS)

    bool initialized;
    // The object's y when it was last enabled or set up.
    float restHeight;
    Vector3 position;
    Vector3 lastPosition;
    Quaternion rotation;
    Quaternion lastRotation;
    bool lastFlip;
    int32_t lastFrame;
    // The smoothed ground sample.
    SurfaceHit surface;
    float lengthFactor;
    float skew;
    float lastLengthFactor;
    float lastSkew;
    float bandDepth;
    float bandSlope;
    FenraEngine::GameObject* cachedGameObject;
    FenraEngine::Transform* cachedTransform;
    MeshSprite* parent;
    FenraEngine::GameObject* copyObject;
    FenraEngine::Transform* copyTransform;
    MeshSprite* copy;
    bool dirty;

    void Construct();
    void Start();
    void Initialize();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void LateUpdate();
    void Project();

private:
    bool CopyShown();
};

class SpriteSilhouette : public FenraEngine::ScriptBehaviour
{
public:
    // The mesh sprite silhouette's settings with their defaults; the copy stands where the sprite is, so none of
    // them acts.
    GAME_CONTENT_FIELDS(SpriteSilhouette, GAME_MESH_SPRITE_SILHOUETTE_FIELDS)

    bool initialized;
    float restHeight;
    FenraEngine::SpriteRenderer* parentRenderer;
    FenraEngine::GameObject* copyObject;
    FenraEngine::Transform* copyTransform;
    FenraEngine::SpriteRenderer* copyRenderer;
    bool lastFlip;
    FenraEngine::Sprite* lastSprite;

    void Construct();
    void Start();
    void Initialize();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void LateUpdate();
};
}
