/*
 * Keeps one batch quad in line with the object's fields. Setup picks the batch and the starting UV
 * rectangle, Initialize takes the quad and pushes the first frame, and Update then passes on
 * movement and frame changes if asked to. The last* fields hold what was sent before, so unchanged
 * values cost nothing; setting lastFrame to -1 forces the next SetFrame through. Without a batch
 * or quad the methods skip the drawing work.
 */
#include "Game/World/MeshSprite.h"

#include <cmath>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"

namespace Game
{
using FenraEngine::Application;
using FenraEngine::Color;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// Maps the stored plane number to the text SetSize compares with. An unknown number gives null,
// and Initialize then leaves the layout as AddSprite made it.
const char* PlaneName(int32_t plane)
{
    switch (static_cast<SpritePlane>(plane))
    {
    case SpritePlane::XY:
        return world_texts::kPlaneXY;
    case SpritePlane::XZ:
        return world_texts::kPlaneXZ;
    case SpritePlane::YZ:
        return world_texts::kPlaneYZ;
    }
    return nullptr;
}
}

void MeshSprite::Construct()
{
    SetContentDefaults();
    lastFrame = -1;
}

bool MeshSprite::HasBatch() const
{
    return Live(batch);
}

// Safe to call again: a sprite already set up keeps its quad.
void MeshSprite::Awake()
{
    if (initialized)
        return;
    // In play mode without setupOnAwake, nothing is drawn until Setup is called from elsewhere.
    if (!Application::get_isPlaying() || setupOnAwake)
        Setup();
}

void MeshSprite::Setup()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    if (Application::get_isPlaying())
    {
        // A missing registry or an index out of range leaves batch null, which HasBatch reports
        // from then on.
        SpriteBatchRegistry* registry = SpriteBatchRegistry::get_Instance();
        batch = Live(registry) && registry->batches != nullptr && batchIndex >= 0 &&
                        batchIndex < registry->batches->GetLength()
                    ? (*registry->batches)[batchIndex]
                    : nullptr;
    }
    currentUVSize = frameSize;
    currentUVOrigin = uvOrigin;
    // Mirroring starts at the right edge and runs backwards: with uvOrigin.x 0.25 and frameSize.x
    // 0.25, the origin becomes 0.5 and the width -0.25, covering the same strip.
    if (flipX)
    {
        currentUVSize.x = -frameSize.x;
        currentUVOrigin.x = uvOrigin.x + frameSize.x;
    }
    Initialize();
}

void MeshSprite::Initialize()
{
    const bool playing = Application::get_isPlaying();
    if (playing && HasBatch())
    {
        sprite = batch->AddSprite(cachedGameObject, width, height, currentUVOrigin, currentUVSize, offset, uvInset);
        if (sprite != nullptr)
        {
            sprite->SetColor(color);
            if (const char* planeName = PlaneName(plane))
                SetSize(Text(planeName), width, height);
            if (bringToFront)
                batch->MoveToFront(sprite);
            // Runs after the move to the front, so with both flags set this one has the last word.
            if (sendToBack)
                batch->MoveToBack(sprite);
            // Setup can run while the object is inactive, when no OnDisable follows to hide the
            // new quad.
            if (!cachedGameObject->get_activeInHierarchy())
                Hide();
        }
    }
    // Drawing goes through the batch; an own renderer would only hold an editing-time preview.
    auto* ownRenderer = cachedGameObject->GetComponent<FenraEngine::MeshRenderer>();
    if (playing && Live(ownRenderer))
        ownRenderer->set_enabled(false);
    // Forgets the last frame, since the new quad has not yet received the UV of the current one.
    lastFrame = -1;
    SetFrame(frame, 0.0f, 0.0f);
    initialized = true;
}

void MeshSprite::OnEnable()
{
    if (Application::get_isPlaying() && HasBatch() && sprite != nullptr)
        batch->ShowSprite(sprite);
}

void MeshSprite::OnDisable()
{
    Hide();
}

void MeshSprite::Hide()
{
    if (Application::get_isPlaying() && HasBatch() && sprite != nullptr)
        batch->HideSprite(sprite);
}

void MeshSprite::OnDestroy()
{
    // The quad belongs to the batch and would stay there after the object is gone.
    if (Application::get_isPlaying() && HasBatch() && sprite != nullptr)
        batch->RemoveSprite(sprite);
}

void MeshSprite::Update()
{
    if (!initialized)
        return;
    if (Application::get_isPlaying() && followTransform)
        RefreshTransform();
    if (followFrame)
        SetFrame(frame, 0.0f, 0.0f);
}

void MeshSprite::SetFrame(int32_t newFrame, float gridX, float gridY)
{
    const int32_t count = static_cast<int32_t>(frameGrid.x) * static_cast<int32_t>(frameGrid.y);
    // Out-of-range frames go to one end and are not taken modulo: in a 4 by 2 grid, count is 8, so
    // -3 becomes 7 and 11 becomes 0. Stepping by one thus loops both ways.
    if (newFrame < 0)
        newFrame = count - 1;
    if (newFrame >= count)
        newFrame = 0;
    if (newFrame == lastFrame)
        return;
    frame = lastFrame = newFrame;
    if (gridX == 0.0f && gridY == 0.0f)
    {
        gridX = frameGrid.x;
        gridY = frameGrid.y;
    }
    const float f = static_cast<float>(newFrame);
    // Frames count from the top row, but V grows upwards, so the row is turned over. In a 4 by 2
    // grid, frame 5 is column 1, row 1, and its origin is uvOrigin plus one frame width and no
    // height; frame 1 is in row 0 and lies one frame height up.
    const float column = std::fmod(f, gridX);
    const float row = std::floor(f / gridX);
    const float cellU = column / gridX;
    const float cellV = (gridY - 1.0f - row) / gridY;
    Vector2 origin(uvOrigin.x + gridX * cellU * frameSize.x, uvOrigin.y + gridY * cellV * frameSize.y);
    // The mirrored quad has a negative UV width, so it starts at the cell's right edge.
    if (flipX)
        origin.x += frameSize.x;
    if (Application::get_isPlaying() && sprite != nullptr)
        sprite->SetLowerLeftUV(origin);
}

void MeshSprite::SetFlipX(bool flip)
{
    // Compares with lastFlip, not flipX, so a flipX written directly to the field still gets
    // through when RefreshTransform passes it in.
    if (flip == lastFlip)
        return;
    flipX = lastFlip = flip;
    currentUVOrigin.x = flip ? uvOrigin.x + frameSize.x : uvOrigin.x;
    currentUVSize.x = flip ? -frameSize.x : frameSize.x;
    if (Application::get_isPlaying() && sprite != nullptr)
    {
        sprite->SetUVDimensions(currentUVSize);
        sprite->SetLowerLeftUV(currentUVOrigin);
    }
    // The origin just sent belongs to uvOrigin, not to the current cell; the forced SetFrame moves
    // it back to that cell.
    lastFrame = -1;
    SetFrame(frame, 0.0f, 0.0f);
}

void MeshSprite::SetColor(float r, float g, float b, float a)
{
    const Color value(r, g, b, a);
    if (value == lastColor)
        return;
    color = lastColor = value;
    if (Application::get_isPlaying() && sprite != nullptr)
        sprite->SetColor(value);
}

void MeshSprite::SetAlpha(float alpha)
{
    if (sprite == nullptr || alpha == color.a)
        return;
    color = Color(color.r, color.g, color.b, alpha);
    sprite->SetColor(color);
}

void MeshSprite::SetSize(orrery::String* planeName, float newWidth, float newHeight)
{
    // The size is kept even without a quad, so Initialize can use it when one is made.
    width = newWidth;
    height = newHeight;
    if (sprite == nullptr)
        return;
    if (orrery::String::Equal(planeName, Text(world_texts::kPlaneXY)))
        sprite->SetSizeXY(newWidth, newHeight);
    else if (orrery::String::Equal(planeName, Text(world_texts::kPlaneXZ)))
        sprite->SetSizeXZ(newWidth, newHeight);
    else if (orrery::String::Equal(planeName, Text(world_texts::kPlaneYZ)))
        sprite->SetSizeYZ(newWidth, newHeight);
}

void MeshSprite::RefreshTransform()
{
    if (!Application::get_isPlaying())
        return;
    // Comes before the movement check, so that an object standing still can also be mirrored.
    SetFlipX(flipX);
    const Vector3 position = cachedTransform->get_position();
    const Vector3 scale = cachedTransform->get_localScale();
    if (position == lastPosition && scale == lastScale)
        return;
    if (HasBatch() && sprite != nullptr)
    {
        if (billboard)
            batch->TransformBillboarded(sprite);
        else
        {
            // The sprite rewrites its own vertices here, so the batch has to be told that they
            // changed.
            sprite->Transform();
            batch->MarkVerticesChanged();
        }
    }
    lastPosition = position;
    lastScale = scale;
}

void MeshSprite::Rebuild()
{
    if (!HasBatch() || sprite == nullptr)
        return;
    // The old quad goes back before Initialize takes another, or both would stay in the batch. The
    // batch found by Setup is used again; batchIndex is not read here.
    batch->RemoveSprite(sprite);
    sprite = nullptr;
    Initialize();
}

MeshSpriteSettings MeshSprite::get_settings()
{
    return {width, height, offset, plane, frameGrid, frameSize, uvOrigin, uvInset, color};
}

// Only the fields change; the existing quad is not touched.
void MeshSprite::set_settings(MeshSpriteSettings settings)
{
    width = settings.width;
    height = settings.height;
    offset = settings.offset;
    plane = settings.plane;
    frameGrid = settings.frameGrid;
    frameSize = settings.frameSize;
    uvOrigin = settings.uvOrigin;
    uvInset = settings.uvInset;
    color = settings.color;
}

void MeshSprite::BringToFront()
{
    if (HasBatch() && sprite != nullptr)
        batch->MoveToFront(sprite);
}

void MeshSprite::MoveInFrontOf(MeshSprite* other)
{
    // A null other is checked only once this sprite has a quad of its own.
    if (HasBatch() && sprite != nullptr)
        batch->MoveInFrontOf(sprite, orrery::NullCheck(other)->sprite);
}

void MeshSpriteCurveAnimator::Start()
{
    cachedTransform = get_transform();
    // Evaluate adds its offset to this fixed start, so repeated calls do not pile up.
    baseLocalPosition = cachedTransform->get_localPosition();
    meshSprite = GetComponent<MeshSprite>();
}

void MeshSpriteCurveAnimator::Evaluate(float progress)
{
    if (!Live(meshSprite) || !Live(cachedTransform))
        return;
    meshSprite->SetAlpha(orrery::NullCheck(alphaCurve)->Evaluate(progress));
    // The curve value replaces the object's scale on all three axes rather than multiplying it.
    const float scale = orrery::NullCheck(scaleCurve)->Evaluate(progress);
    cachedTransform->set_localScale(Vector3(scale, scale, scale));
    // With offset (0, 2, 0) and a curve value of 0.5, the object sits 1 above its start.
    cachedTransform->set_localPosition(baseLocalPosition + offset * orrery::NullCheck(offsetCurve)->Evaluate(progress));
}
}
