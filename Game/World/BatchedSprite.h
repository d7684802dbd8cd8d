#pragma once

// One quad of a sprite batch: a rectangle laid out in an axis plane around an
// offset, placed by a client object's transform, textured with a UV rectangle
// of the batch's texture and tinted. It writes its own four vertex positions
// and UVs into the batch's arrays (slots 4 * index .. 4 * index + 3, corners
// upper-left, lower-left, lower-right, upper-right) and runs frame animations
// that the batch steps once per frame.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/SurfaceHit.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class SpriteBatch;

// The layout plane of a quad.
enum class SpritePlane : int32_t
{
    XY = 0,
    XZ = 1,
    YZ = 2,
};

// Run when a quad's current animation ends.
class SpriteAnimationCompleteHandler : public orrery::MulticastDelegate
{
public:
    void Invoke() { DynamicInvoke(nullptr); }
};

// A named list of UV origins (each frame's lower-left UV) played at a frame
// rate for loopCount + 1 passes (-1: for ever), forwards, backwards or ping-pong.
class SpriteFrameAnimation : public orrery::Object
{
public:
    using Vector2 = FenraEngine::Vector2;

#define GAME_SPRITE_FRAME_ANIMATION_FIELDS(FIELD)     \
    FIELD(orrery::ArrayOf<Vector2>*, frames, nullptr) \
    FIELD(int32_t, currentFrame, 0)                   \
    FIELD(int32_t, stepDirection, 1)                  \
    FIELD(int32_t, loopsDone, 0)                      \
    FIELD(orrery::String*, name, nullptr)             \
    FIELD(int32_t, loopCount, 0)                      \
    FIELD(bool, pingPong, false)                      \
    FIELD(float, frameRate, 0.0f)
    GAME_CONTENT_FIELDS(SpriteFrameAnimation, GAME_SPRITE_FRAME_ANIMATION_FIELDS)

    void Construct();
    void Reset();
    void PrepareReverse();
    // Moves the cursor and writes its frame; false when the last pass is over (the cursor stays).
    bool GetNextFrame(Vector2* uvOrigin);
    // Cells row by row from the start cell, rows going down in UV space.
    orrery::ArrayOf<Vector2>* BuildFromGrid(Vector2 start, Vector2 cellSize, int32_t columns, int32_t rows,
                                            int32_t totalFrames, float rate);
    void SetFrames(orrery::ArrayOf<Vector2>* newFrames);
    void AppendFrames(orrery::ArrayOf<Vector2>* moreFrames);
};

class BatchedSprite : public orrery::Object
{
public:
    using Vector2 = FenraEngine::Vector2;
    using Vector3 = FenraEngine::Vector3;
    using Color = FenraEngine::Color;

    float width;
    float height;
    Vector2 lowerLeftUV;
    // A negative x mirrors the quad.
    Vector2 uvDimensions;
    FenraEngine::GameObject* client;
    SpriteBatch* batch;
    bool hidden;
    float uvInset;
    orrery::ArrayOf<Vector3>* vertexArray;
    orrery::ArrayOf<Vector2>* uvArray;
    FenraEngine::Transform* clientTransform;
    Vector3 offset;
    Color color;
    int32_t index;
    int32_t drawLayer;
    // In the client's local space, offset included.
    orrery::ArrayOf<Vector3>* corners;
    orrery::ArrayOf<int32_t>* vertexSlots;
    orrery::ArrayOf<int32_t>* uvSlots;
    orrery::ArrayOf<int32_t>* colorSlots;
    orrery::ArrayOf<int32_t>* normalSlots;
    orrery::List<SpriteFrameAnimation*>* animations;
    SpriteFrameAnimation* currentAnimation;
    SpriteAnimationCompleteHandler* completeHandler;
    float animationElapsed;
    float frameTime;
    int32_t framesDue;

    // Made by its batch only, with its index and the batch's current arrays.
    void Construct(SpriteBatch* owner, int32_t spriteIndex, orrery::ArrayOf<Vector3>* vertices,
                   orrery::ArrayOf<Vector2>* uvs);

    float get_width() const { return width; }
    float get_height() const { return height; }
    Vector2 get_lowerLeftUV() const { return lowerLeftUV; }
    Vector2 get_uvDimensions() const { return uvDimensions; }
    FenraEngine::GameObject* get_client() const { return client; }
    SpriteBatch* get_batch() const { return batch; }
    bool get_hidden() const { return hidden; }

    void SetClient(FenraEngine::GameObject* newClient);
    void SetLowerLeftUV(Vector2 uv);
    void SetUVDimensions(Vector2 size);
    void SetHidden(bool hide);
    void SetSizeXY(float w, float h);
    void SetSizeXZ(float w, float h);
    void SetSizeYZ(float w, float h);
    void SetBuffers(orrery::ArrayOf<Vector3>* vertices, orrery::ArrayOf<Vector2>* uvs);
    // Places the corners by the client's transform; nothing without a client.
    void Transform();
    // The client's position plus the corners turned by the inverse of the given transform.
    void TransformRelative(FenraEngine::Transform* relativeTo);
    // Lays the quad flat onto the ground line of the sample, folding height into depth.
    void ProjectOntoSurface(SurfaceHit sample, float lengthFactor, float skew, float bandDepth, float bandSlope);
    void SetColor(float r, float g, float b, float a);
    void SetColor(Color value) { SetColor(value.r, value.g, value.b, value.a); }
    void SetDrawLayer(int32_t layer);
    // Back to a free quad's state: no client, shown, white, no animations.
    void Clear();

    void AddAnimation(SpriteFrameAnimation* animation);
    void SetAnimationCompleteHandler(SpriteAnimationCompleteHandler* handler);
    void PlayAnimation(SpriteFrameAnimation* animation);
    void PlayAnimationByName(orrery::String* animationName);
    void PlayAnimationInReverse(SpriteFrameAnimation* animation);
    void PlayAnimationInReverseByName(orrery::String* animationName);
    void PauseAnimation();
    void ResumeAnimation();
    // False when there is no animation or it ended in this step.
    bool StepAnimation(float seconds);

private:
    void SetCorners(Vector3 upperLeft, Vector3 lowerLeft, Vector3 lowerRight, Vector3 upperRight);
    void StartCurrent(SpriteFrameAnimation* animation, bool reverse);
};

// Orders quads by draw layer.
class SpriteDrawLayerComparer : public orrery::Object
{
public:
    // 1 when a's layer is higher, -1 when lower, 0 when equal.
    int32_t Compare(BatchedSprite* a, BatchedSprite* b);
};
}
