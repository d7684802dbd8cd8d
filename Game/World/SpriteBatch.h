#pragma once

// Many small textured quads drawn as one dynamic mesh with one material: one
// draw call per batch. The batch owns the mesh arrays, hands its quads out
// from a free list, grows by blocks, keeps the draw order (the order of the
// quads' triangles) and, late in each frame, steps the running frame
// animations and uploads only the channels that changed.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/BatchedSprite.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class SpriteBatch : public FenraEngine::ScriptBehaviour
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

#define GAME_SPRITE_BATCH_FIELDS(FIELD)              \
    FIELD(FenraEngine::Material*, material, nullptr) \
    FIELD(int32_t, blockSize, 0)                     \
    FIELD(int32_t, plane, 0)                         \
    FIELD(int32_t, winding, 0)                       \
    FIELD(bool, autoUpdateBounds, false)             \
    FIELD(float, boundsUpdateInterval, 0.0f)
    GAME_CONTENT_FIELDS(SpriteBatch, GAME_SPRITE_BATCH_FIELDS)

    orrery::ArrayOf<BatchedSprite*>* sprites;
    orrery::ArrayOf<Vector3>* vertices;
    orrery::ArrayOf<Vector2>* uvs;
    orrery::ArrayOf<Color>* colors;
    orrery::ArrayOf<Vector3>* normals;
    orrery::ArrayOf<int32_t>* triangles;
    orrery::List<BatchedSprite*>* freeSprites;
    orrery::List<BatchedSprite*>* drawOrder;
    orrery::List<BatchedSprite*>* playingSprites;
    bool verticesChanged;
    bool uvsChanged;
    bool colorsChanged;
    bool countChanged;
    bool boundsDue;
    FenraEngine::MeshFilter* meshFilter;
    FenraEngine::MeshRenderer* meshRenderer;
    FenraEngine::Mesh* mesh;
    SpriteDrawLayerComparer* drawLayerComparer;
    int32_t textureWidth;
    int32_t textureHeight;
    float scheduledInterval;
    // The playing quads of the current step.
    orrery::List<BatchedSprite*>* steppedSprites;

    void Construct();
    void Awake();
    void Start();
    void LateUpdate();
    void OnDestroy();

    int32_t get_Capacity() const { return sprites != nullptr ? sprites->GetLength() : 0; }

    BatchedSprite* AddSprite(FenraEngine::GameObject* client, float width, float height, Vector2 uvOrigin,
                             Vector2 uvSize, Vector3 offset, float inset);
    BatchedSprite* AddSpriteFromPixels(FenraEngine::GameObject* client, Vector2 pixelCorner, Vector2 pixelSize,
                                       float width, float height);
    BatchedSprite* AddSpriteFromPixelsWithOffset(FenraEngine::GameObject* client, Vector2 pixelCorner,
                                                 Vector2 pixelSize, float width, float height, Vector3 offset);
    void RemoveSprite(BatchedSprite* sprite);
    void HideSprite(BatchedSprite* sprite);
    void ShowSprite(BatchedSprite* sprite);
    // Null outside 0 .. capacity - 1.
    BatchedSprite* GetSprite(int32_t index);
    void UpdateUV(BatchedSprite* sprite);
    void UpdateColors(BatchedSprite* sprite);
    Vector3 GetFaceNormal(BatchedSprite* sprite);
    void TransformSprite(BatchedSprite* sprite);
    void TransformBillboarded(BatchedSprite* sprite);
    void ProjectSprite(BatchedSprite* sprite, SurfaceHit sample, float lengthFactor, float skew, float bandDepth,
                       float bandSlope);
    void MarkVerticesChanged() { verticesChanged = true; }

    void SortDrawOrder();
    void MoveToFront(BatchedSprite* sprite);
    void MoveToBack(BatchedSprite* sprite);
    void MoveInFrontOf(BatchedSprite* sprite, BatchedSprite* reference);
    void MoveBehind(BatchedSprite* sprite, BatchedSprite* reference);
    void StartAnimating(BatchedSprite* sprite);
    void StopAnimating(BatchedSprite* sprite);

    Vector2 PixelSizeToUV(float width, float height);
    Vector2 PixelSizeToUV(int32_t width, int32_t height)
    {
        return PixelSizeToUV(static_cast<float>(width), static_cast<float>(height));
    }
    // Rows counted from the top of the texture.
    Vector2 PixelPointToUV(float x, float y);
    Vector2 PixelPointToUV(int32_t x, int32_t y) { return PixelPointToUV(static_cast<float>(x), static_cast<float>(y)); }

    void RequestBoundsUpdate() { boundsDue = true; }
    void ScheduleBoundsUpdates(float interval);
    void CancelBoundsUpdates();

    void Grow(int32_t count);

private:
    // Whether the quad is one of this batch's.
    bool Owns(BatchedSprite* sprite) const;
    // The two triangles of the quad whose first slot is first, at draw position position.
    void WriteTriangles(int32_t position, int32_t first);
    void MoveDrawPosition(int32_t from, int32_t to);
};
}
