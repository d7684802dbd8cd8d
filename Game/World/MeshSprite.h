#pragma once

// A game object's sprite drawn through a shared sprite batch: the mesh sprite
// takes one quad of the registry's batch at set-up and keeps it in step with
// the object (frames of a sprite-sheet grid, mirroring, tint, fading, hiding
// with the object, returning it when destroyed). The curve animator drives a
// mesh sprite's alpha, scale and position offset from curves.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/World/SpriteBatch.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/AnimationCurve.h"

namespace Game
{
// The scene's sprite batches, picked by index.
class SpriteBatchRegistry : public Singleton<SpriteBatchRegistry>
{
public:
#define GAME_SPRITE_BATCH_REGISTRY_FIELDS(FIELD)            \
    FIELD(orrery::ArrayOf<SpriteBatch*>*, batches, nullptr)
    GAME_CONTENT_FIELDS(SpriteBatchRegistry, GAME_SPRITE_BATCH_REGISTRY_FIELDS)
    void Construct() { SetContentDefaults(); Singleton::Construct(); }
};

// A mesh sprite's look as one value: its size, offset, plane, sheet layout and colour.
struct MeshSpriteSettings
{
#define GAME_MESH_SPRITE_SETTINGS_FIELDS(FIELD) \
    FIELD(float, width, 0.0f)                   \
    FIELD(float, height, 0.0f)                  \
    FIELD(FenraEngine::Vector3, offset, {})     \
    FIELD(int32_t, plane, 0)                    \
    FIELD(FenraEngine::Vector2, frameGrid, {})  \
    FIELD(FenraEngine::Vector2, frameSize, {})  \
    FIELD(FenraEngine::Vector2, uvOrigin, {})   \
    FIELD(float, uvInset, 0.0f)                 \
    FIELD(FenraEngine::Color, color, {})
    GAME_CONTENT_VALUE_FIELDS(MeshSpriteSettings, GAME_MESH_SPRITE_SETTINGS_FIELDS)
};

class MeshSprite : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

#define GAME_MESH_SPRITE_FIELDS(FIELD)                      \
    FIELD(int32_t, batchIndex, 0)                           \
    FIELD(float, width, 0.0f)                               \
    FIELD(float, height, 0.0f)                              \
    FIELD(Vector3, offset, {})                              \
    FIELD(int32_t, plane, 0)                                \
    FIELD(bool, flipX, false)                               \
    FIELD(bool, bringToFront, false)                        \
    FIELD(bool, sendToBack, false)                          \
    /* Columns and rows. */                                 \
    FIELD(Vector2, frameGrid, Vector2(1.0f, 1.0f))          \
    FIELD(Vector2, frameSize, Vector2(1.0f, 1.0f))          \
    FIELD(Vector2, uvOrigin, {})                            \
    FIELD(float, uvInset, 0.0f)                             \
    /* Row by row from the top-left cell. */                \
    FIELD(int32_t, frame, 0)                                \
    FIELD(Color, color, Color(1.0f, 1.0f, 1.0f, 1.0f))      \
    FIELD(bool, followTransform, false)                     \
    FIELD(bool, setupOnAwake, false)                        \
    FIELD(bool, followFrame, false)                         \
    FIELD(bool, billboard, false)                           \
    FIELD(bool, editorPreview, false)                       \
    FIELD(FenraEngine::Material*, previewMaterial, nullptr)
    GAME_CONTENT_FIELDS(MeshSprite, GAME_MESH_SPRITE_FIELDS)

    SpriteBatch* batch;
    FenraEngine::GameObject* cachedGameObject;
    BatchedSprite* sprite;
    // The object's ground contact, written by other components.
    SurfaceHit groundHit;
    bool initialized;
    FenraEngine::Transform* cachedTransform;
    Vector3 lastPosition;
    Vector3 lastScale;
    // Handed to the quad; mirrored while flipX is set.
    Vector2 currentUVSize;
    Vector2 currentUVOrigin;
    int32_t lastFrame;
    bool lastFlip;
    Color lastColor;

    void Construct();
    void Awake();
    void Setup();
    void OnEnable();
    void OnDisable();
    void Hide();
    void OnDestroy();
    void Update();
    // grid (0, 0) takes frameGrid.
    void SetFrame(int32_t newFrame, float gridX, float gridY);
    void SetFlipX(bool flip);
    void SetColor(float r, float g, float b, float a);
    void SetAlpha(float alpha);
    // planeName is one of the plane texts (WorldTexts.h); another leaves the layout alone.
    void SetSize(orrery::String* planeName, float newWidth, float newHeight);
    void RefreshTransform();
    // Makes the quad again from the fields, when it has one.
    void Rebuild();
    MeshSpriteSettings get_settings();
    void set_settings(MeshSpriteSettings settings);
    void BringToFront();
    void MoveInFrontOf(MeshSprite* other);

private:
    void Initialize();
    // Whether the batch is still there (it may be destroyed first at scene end).
    bool HasBatch() const;
};

class MeshSpriteCurveAnimator : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MESH_SPRITE_CURVE_ANIMATOR_FIELDS(FIELD)         \
    FIELD(FenraEngine::AnimationCurve*, alphaCurve, nullptr)  \
    FIELD(FenraEngine::AnimationCurve*, scaleCurve, nullptr)  \
    FIELD(FenraEngine::AnimationCurve*, offsetCurve, nullptr) \
    FIELD(FenraEngine::Vector3, offset, {})
    GAME_CONTENT_FIELDS(MeshSpriteCurveAnimator, GAME_MESH_SPRITE_CURVE_ANIMATOR_FIELDS)
    void Construct() { SetContentDefaults(); }

    FenraEngine::Transform* cachedTransform;
    MeshSprite* meshSprite;
    FenraEngine::Vector3 baseLocalPosition;

    void Start();
    void Evaluate(float progress);
};
}
