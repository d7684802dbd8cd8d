/*
 * Keeps one quad's geometry, colour and frame animation in step with the sprite batch that owns
 * it. Size setters build four local corners, and the transform methods write them as positions
 * into the quad's own slots of the shared vertex array; UV and colour changes are stored here and
 * handed to the batch. Playing an animation resets its cursor, shows a first frame at once and
 * then lists the quad with the batch for further steps. The cursor lives in the animation object,
 * so two quads playing the same object would move each other's frames.
 */
#include "Game/World/BatchedSprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Game/Util/Live.h"
#include "Game/World/SpriteBatch.h"

namespace Game
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

void SpriteFrameAnimation::Construct()
{
    SetContentDefaults();
}

void SpriteFrameAnimation::Reset()
{
    currentFrame = 0;
    stepDirection = 1;
    loopsDone = 0;
}

// Puts the cursor on the last frame, or on -1 without frames. With 4 frames the steps that follow
// give 2, 1, 0.
void SpriteFrameAnimation::PrepareReverse()
{
    stepDirection = -1;
    currentFrame = frames != nullptr ? frames->GetLength() - 1 : -1;
}

// Starting from a reset cursor, 4 frames with loopCount 0 give 1, 2, 3 and then false. With
// loopCount 1 they give 1, 2, 3, 0, 1, 2, 3. Ping-pong with loopCount 0 gives 1, 2, 3, 2, 1, 0, as
// only the return to the start uses up a pass.
bool SpriteFrameAnimation::GetNextFrame(Vector2* uvOrigin)
{
    const int32_t count = frames != nullptr ? frames->GetLength() : 0;
    const int32_t current = currentFrame;
    const int32_t direction = stepDirection;
    int32_t next = current + direction;
    if (next >= 0 && next < count)
    {
        currentFrame = next;
        *uvOrigin = (*frames)[next];
        return true;
    }
    if (direction >= 1 && pingPong)
    {
        // The turn is not a pass.
        stepDirection = -1;
        next = current - 1;
    }
    else
    {
        // A loopCount of -1 skips this test and so never ends the animation here.
        if (loopCount != -1 && loopsDone + 1 > loopCount)
            return false;
        ++loopsDone;
        if (pingPong)
        {
            // Turning at frame 0 continues with frame 1, so the end frame is not shown twice.
            stepDirection = -direction;
            next = current - direction;
        }
        else
            next = 0;
    }
    // Catches lists too short to move in: an empty one, or a single frame in ping-pong, where the
    // turn leads to -1.
    if (next < 0 || next >= count)
        return false;
    currentFrame = next;
    *uvOrigin = (*frames)[next];
    return true;
}

// The row count is not used; totalFrames decides where the grid stops. With 3 columns and 5
// frames, frame 4 lies in the second row, one cell right of and one cell below the start.
orrery::ArrayOf<Vector2>* SpriteFrameAnimation::BuildFromGrid(Vector2 start, Vector2 cellSize, int32_t columns,
                                                              int32_t /*rows*/, int32_t totalFrames, float rate)
{
    frames = orrery::ArrayOf<Vector2>::New(std::max(totalFrames, 0));
    frameRate = rate;
    if (totalFrames < 1)
        return frames;
    // Without columns the loop below would never advance frame and never end.
    if (columns <= 0)
    {
        (*frames)[0] = start;
        return frames;
    }
    int32_t frame = 0;
    for (int32_t row = 0; frame < totalFrames; ++row)
        for (int32_t column = 0; column < columns && frame < totalFrames; ++column)
            (*frames)[frame++] = Vector2(start.x + cellSize.x * column, start.y - cellSize.y * row);
    return frames;
}

void SpriteFrameAnimation::SetFrames(orrery::ArrayOf<Vector2>* newFrames)
{
    frames = newFrames;
}

// Arrays have a fixed length, so a joined copy replaces the old one; a null array on either side
// counts as empty. The cursor is not moved.
void SpriteFrameAnimation::AppendFrames(orrery::ArrayOf<Vector2>* moreFrames)
{
    const int32_t old = frames != nullptr ? frames->GetLength() : 0;
    const int32_t more = moreFrames != nullptr ? moreFrames->GetLength() : 0;
    auto* joined = orrery::ArrayOf<Vector2>::New(old + more);
    for (int32_t i = 0; i < old; ++i)
        (*joined)[i] = (*frames)[i];
    for (int32_t i = 0; i < more; ++i)
        (*joined)[old + i] = (*moreFrames)[i];
    frames = joined;
}

void BatchedSprite::Construct(SpriteBatch* owner, int32_t spriteIndex, orrery::ArrayOf<Vector3>* vertices,
                              orrery::ArrayOf<Vector2>* uvs)
{
    batch = owner;
    index = spriteIndex;
    vertexArray = vertices;
    uvArray = uvs;
    color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    corners = orrery::ArrayOf<Vector3>::New(4);
    vertexSlots = orrery::ArrayOf<int32_t>::New(4);
    uvSlots = orrery::ArrayOf<int32_t>::New(4);
    colorSlots = orrery::ArrayOf<int32_t>::New(4);
    normalSlots = orrery::ArrayOf<int32_t>::New(4);
    for (int32_t k = 0; k < 4; ++k)
    {
        // The slots depend on the index alone: quad 3 owns 12 to 15 in each array.
        const int32_t slot = 4 * spriteIndex + k;
        (*vertexSlots)[k] = slot;
        (*uvSlots)[k] = slot;
        (*colorSlots)[k] = slot;
        (*normalSlots)[k] = slot;
    }
    animations = orrery::List<SpriteFrameAnimation*>::New();
}

// Caches the transform for the placing methods. The vertices stay where they are until one of
// those runs.
void BatchedSprite::SetClient(FenraEngine::GameObject* newClient)
{
    client = newClient;
    clientTransform = newClient != nullptr ? newClient->get_transform() : nullptr;
}

void BatchedSprite::SetLowerLeftUV(Vector2 uv)
{
    lowerLeftUV = uv;
    batch->UpdateUV(this);
}

void BatchedSprite::SetUVDimensions(Vector2 size)
{
    uvDimensions = size;
    batch->UpdateUV(this);
}

void BatchedSprite::SetHidden(bool hide)
{
    // Asking for the present state makes no call to the batch.
    if (hide == hidden)
        return;
    if (hide)
        batch->HideSprite(this);
    else
        batch->ShowSprite(this);
}

// The offset is added to the corners here, so a later change of offset shows only after the size
// is set again.
void BatchedSprite::SetCorners(Vector3 upperLeft, Vector3 lowerLeft, Vector3 lowerRight, Vector3 upperRight)
{
    (*corners)[0] = offset + upperLeft;
    (*corners)[1] = offset + lowerLeft;
    (*corners)[2] = offset + lowerRight;
    (*corners)[3] = offset + upperRight;
    Transform();
}

void BatchedSprite::SetSizeXY(float w, float h)
{
    width = w;
    height = h;
    SetCorners(Vector3(-w / 2, h / 2, 0), Vector3(-w / 2, -h / 2, 0), Vector3(w / 2, -h / 2, 0), Vector3(w / 2, h / 2, 0));
}

void BatchedSprite::SetSizeXZ(float w, float h)
{
    width = w;
    height = h;
    SetCorners(Vector3(-w / 2, 0, h / 2), Vector3(-w / 2, 0, -h / 2), Vector3(w / 2, 0, -h / 2), Vector3(w / 2, 0, h / 2));
}

void BatchedSprite::SetSizeYZ(float w, float h)
{
    width = w;
    height = h;
    SetCorners(Vector3(0, h / 2, -w / 2), Vector3(0, -h / 2, -w / 2), Vector3(0, -h / 2, w / 2), Vector3(0, h / 2, w / 2));
}

// Swaps the arrays without writing to them. The slots stay valid because they do not depend on the
// array length, but the quad's positions have to be copied over or written anew.
void BatchedSprite::SetBuffers(orrery::ArrayOf<Vector3>* vertices, orrery::ArrayOf<Vector2>* uvs)
{
    vertexArray = vertices;
    uvArray = uvs;
}

void BatchedSprite::Transform()
{
    if (!Live(clientTransform))
        return;
    // One matrix read for the four corners.
    const FenraEngine::Matrix4x4 toWorld = clientTransform->get_localToWorldMatrix();
    Vector3* slots = vertexArray->Data();
    for (int32_t k = 0; k < 4; ++k)
        slots[(*vertexSlots)[k]] = toWorld.MultiplyPoint3x4((*corners)[k]);
    batch->verticesChanged = true;
}

// Only the client's position is used, not its rotation or scale; relativeTo is checked for null
// only once a live client is found.
void BatchedSprite::TransformRelative(FenraEngine::Transform* relativeTo)
{
    if (!Live(clientTransform))
        return;
    const Vector3 position = clientTransform->get_position();
    FenraEngine::Transform* relative = orrery::NullCheck(relativeTo);
    for (int32_t k = 0; k < 4; ++k)
        (*vertexArray)[(*vertexSlots)[k]] = position + relative->InverseTransformDirection((*corners)[k]);
    batch->verticesChanged = true;
}

void BatchedSprite::ProjectOntoSurface(SurfaceHit sample, float lengthFactor, float skew, float bandDepth,
                                       float bandSlope)
{
    if (!Live(clientTransform))
        return;
    // The sample is a copy, so these fallbacks do not reach the caller. The tangent one keeps the
    // slope from becoming 0 / 0.
    if (Vector2(sample.normalX, sample.normalY) == Vector2(0.0f, 0.0f))
        sample.SetNormal(0.0f, 1.0f);
    if (Vector2(sample.tangentX, sample.tangentY) == Vector2(0.0f, 0.0f))
        sample.SetTangent(1.0f, 0.0f);
    const float slope = sample.tangentY / sample.tangentX;
    const FenraEngine::Matrix4x4 toWorld = clientTransform->get_localToWorldMatrix();
    for (int32_t k = 0; k < 4; ++k)
    {
        const Vector3 corner = toWorld.MultiplyPoint3x4((*corners)[k]);
        // Height of the ground line at the corner's x, minus the corner's y. With slope 0.5
        // through (10, 4), the line is at 5 for x = 12, so a corner at y = 6 gives -1. A
        // lengthFactor of 2 then brings its depth forward by 2.
        const float belowGround = (sample.pointY - corner.y) - slope * (sample.pointX - corner.x);
        const float depth = corner.z + belowGround * lengthFactor;
        float lift = depth * bandSlope;
        // The band's circular front; a corner brought forward beyond the band depth stays on its edge.
        if (depth < 0.0f)
        {
            const float ratio = depth / bandDepth;
            // With a band depth of 4, a depth of -2 lowers the corner by about 0.54. From -4
            // onwards the root is held at 0 and the drop stays at 4.
            lift += bandDepth * (std::sqrt(std::max(1.0f - ratio * ratio, 0.0f)) - 1.0f);
        }
        const float shear = belowGround * lengthFactor * skew;
        (*vertexArray)[(*vertexSlots)[k]] = Vector3(corner.x + sample.tangentX * shear,
                                                    sample.pointY - slope * (sample.pointX - corner.x) + lift +
                                                        sample.tangentY * shear,
                                                    depth);
    }
}

void BatchedSprite::SetColor(float r, float g, float b, float a)
{
    color = Color(r, g, b, a);
    batch->UpdateColors(this);
}

// The layer is stored first so that the sort sees it. Each call sorts again, even for an unchanged
// layer.
void BatchedSprite::SetDrawLayer(int32_t layer)
{
    drawLayer = layer;
    batch->SortDrawOrder();
}

// Size, UVs and draw layer keep their values, and the vertices are not moved. The batch is told to
// stop stepping the quad before its animation is dropped.
void BatchedSprite::Clear()
{
    SetClient(nullptr);
    hidden = false;
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    offset = Vector3(0.0f, 0.0f, 0.0f);
    PauseAnimation();
    animations->Clear();
    currentAnimation = nullptr;
    completeHandler = nullptr;
}

void BatchedSprite::AddAnimation(SpriteFrameAnimation* animation)
{
    animations->Add(animation);
}

void BatchedSprite::SetAnimationCompleteHandler(SpriteAnimationCompleteHandler* handler)
{
    completeHandler = handler;
}

void BatchedSprite::StartCurrent(SpriteFrameAnimation* animation, bool reverse)
{
    batch->StopAnimating(this);
    currentAnimation = orrery::NullCheck(animation);
    animation->Reset();
    if (reverse)
        animation->PrepareReverse();
    frameTime = 1.0f / animation->frameRate;
    // At a frame rate of 0 both times are infinite, their quotient is not a number, and no frame
    // falls due: the quad is listed but keeps its UV.
    animationElapsed = frameTime;
    // A whole frame time has gathered: the first frame shown is the cursor's neighbour. An animation that ends
    // here (one frame, no loops) has run its completion and is not listed, so that it does not run it again.
    if (StepAnimation(0.0f))
        batch->StartAnimating(this);
}

void BatchedSprite::PlayAnimation(SpriteFrameAnimation* animation)
{
    StartCurrent(animation, false);
}

void BatchedSprite::PlayAnimationInReverse(SpriteFrameAnimation* animation)
{
    StartCurrent(animation, true);
}

// The search does not stop at the first match: each animation of that name is started in turn, and
// the last one remains. Without a match the current animation goes on.
void BatchedSprite::PlayAnimationByName(orrery::String* animationName)
{
    for (int32_t i = 0; i < animations->get_Count(); ++i)
    {
        SpriteFrameAnimation* animation = animations->get_Item(i);
        if (animation != nullptr && orrery::String::Equal(animation->name, animationName))
            PlayAnimation(animation);
    }
}

void BatchedSprite::PlayAnimationInReverseByName(orrery::String* animationName)
{
    for (int32_t i = 0; i < animations->get_Count(); ++i)
    {
        SpriteFrameAnimation* animation = animations->get_Item(i);
        if (animation != nullptr && orrery::String::Equal(animation->name, animationName))
        {
            animation->PrepareReverse();
            PlayAnimationInReverse(animation);
        }
    }
}

void BatchedSprite::PauseAnimation()
{
    batch->StopAnimating(this);
}

// The cursor and the elapsed time survive a pause, so play continues from the same frame.
void BatchedSprite::ResumeAnimation()
{
    if (currentAnimation != nullptr)
        batch->StartAnimating(this);
}

// Several frames may fall due in one step, but the UV is sent once. With a frame time of 0.1 and
// 0.25 gathered, the cursor moves twice and the remaining 0.05 is dropped.
bool BatchedSprite::StepAnimation(float seconds)
{
    if (currentAnimation == nullptr)
        return false;
    animationElapsed += seconds;
    // Truncated towards zero; an infinite frame time (frame rate 0) never gives a whole frame.
    const float due = animationElapsed / frameTime;
    // The cap is applied before the cast, since converting a float beyond the integer range is
    // undefined.
    framesDue = due >= 1.0f ? static_cast<int32_t>(std::min(due, static_cast<float>(std::numeric_limits<int32_t>::max() / 2)))
                            : 0;
    if (framesDue < 1)
        return true;
    for (;;)
    {
        if (!currentAnimation->GetNextFrame(&lowerLeftUV))
        {
            // The handler may itself start another animation on this quad, in which case the
            // update below sends that animation's UV.
            if (completeHandler != nullptr)
                completeHandler->Invoke();
            // Frames passed earlier in this loop have already changed lowerLeftUV, so it is sent
            // even though the animation has ended.
            batch->UpdateUV(this);
            return false;
        }
        if (--framesDue < 1)
        {
            batch->UpdateUV(this);
            animationElapsed = 0.0f;
            return true;
        }
    }
}

int32_t SpriteDrawLayerComparer::Compare(BatchedSprite* a, BatchedSprite* b)
{
    const int32_t first = orrery::NullCheck(a)->drawLayer;
    const int32_t second = orrery::NullCheck(b)->drawLayer;
    // Compared rather than subtracted, so that layers far apart cannot overflow and reverse the
    // order.
    return first > second ? 1 : (first < second ? -1 : 0);
}
}
