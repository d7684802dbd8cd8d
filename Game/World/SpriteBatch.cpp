/*
 * Keeps many quads in shared vertex, UV, colour, normal and triangle arrays and copies the changed
 * arrays to a single mesh. Construct makes the lists and Awake the mesh and first block of quads;
 * AddSprite then hands quads out and RemoveSprite takes them back. Changes write to the arrays and
 * raise flags, which LateUpdate reads and lowers after stepping the animations. The draw order and
 * the triangles run in parallel: the quad at position p has the six entries from 6p, and these
 * refer to vertices 4i to 4i + 3, where i is the quad's fixed index.
 */
#include "Game/World/SpriteBatch.h"

#include <algorithm>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// InvokeRepeating and CancelInvoke find the method by its name, so scheduling and cancelling must
// use the same text.
orrery::String* RequestBoundsUpdateName()
{
    return Text(world_texts::kRequestBoundsUpdate);
}

// A component the object already carries (a renderer placed with its sorting order), else a new one: adding a
// second renderer to the object would fail.
template<class T>
T* OwnOrAdded(FenraEngine::GameObject* carrier)
{
    T* present = carrier->GetComponent<T>();
    return Live(present) ? present : carrier->AddComponent<T>();
}

// Copies the old elements to the front of a longer array, so existing indices stay valid. length
// must not be below the old length, or the copy would run past the end. A null old array, as on
// the first growth, just gives the new one.
template<class T>
orrery::ArrayOf<T>* Regrown(orrery::ArrayOf<T>* old, int32_t length)
{
    auto* grown = orrery::ArrayOf<T>::New(length);
    if (old != nullptr)
        std::copy(old->Data(), old->Data() + old->GetLength(), grown->Data());
    return grown;
}
}

// The lists must exist before Awake, whose call to Grow adds to freeSprites and drawOrder.
void SpriteBatch::Construct()
{
    SetContentDefaults();
    freeSprites = orrery::List<BatchedSprite*>::New();
    drawOrder = orrery::List<BatchedSprite*>::New();
    playingSprites = orrery::List<BatchedSprite*>::New();
    steppedSprites = orrery::List<BatchedSprite*>::New();
    drawLayerComparer = orrery::New<SpriteDrawLayerComparer>();
}

void SpriteBatch::Awake()
{
    FenraEngine::GameObject* carrier = get_gameObject();
    meshFilter = OwnOrAdded<FenraEngine::MeshFilter>(carrier);
    meshRenderer = OwnOrAdded<FenraEngine::MeshRenderer>(carrier);
    meshRenderer->set_material(material);
    if (Live(material))
    {
        // PixelSizeToUV and PixelPointToUV divide by the size read here.
        FenraEngine::Texture* texture = material->GetTexture(Text(world_texts::kSpriteTextureProperty));
        if (Live(texture))
        {
            textureWidth = texture->get_width();
            textureHeight = texture->get_height();
        }
    }
    mesh = meshFilter->get_mesh();
    mesh->MarkDynamic();
    Grow(blockSize);
    // Vertices are written in world coordinates, as in TransformBillboarded, so the batch's own
    // transform must not shift or turn them.
    get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
    get_transform()->set_rotation(FenraEngine::Quaternion::get_identity());
}

void SpriteBatch::Start()
{
    // With an interval of 0 or less, bounds are left to autoUpdateBounds and to explicit requests.
    if (boundsUpdateInterval > 0.0f)
        ScheduleBoundsUpdates(boundsUpdateInterval);
}

void SpriteBatch::OnDestroy()
{
    // The filter's own mesh instance belongs to the batch.
    if (Live(mesh))
        FenraEngine::Object::Destroy(mesh);
}

// Adds count free quads after the existing ones; a count below 1 changes nothing. With 10 quads
// and a count of 5, the quad array grows to 15, the vertex arrays to 60 and the triangles to 90,
// and indices 10 to 14 become free.
void SpriteBatch::Grow(int32_t count)
{
    if (count < 1)
        return;
    const int32_t oldCapacity = get_Capacity();
    const int32_t capacity = oldCapacity + count;
    sprites = Regrown(sprites, capacity);
    vertices = Regrown(vertices, capacity * 4);
    uvs = Regrown(uvs, capacity * 4);
    colors = Regrown(colors, capacity * 4);
    normals = Regrown(normals, capacity * 4);
    triangles = Regrown(triangles, capacity * 6);
    // The older quads were given the arrays that have just been replaced, so they need the new
    // ones.
    for (int32_t i = 0; i < oldCapacity; ++i)
        (*sprites)[i]->SetBuffers(vertices, uvs);
    for (int32_t j = oldCapacity; j < capacity; ++j)
    {
        auto* sprite = orrery::New<BatchedSprite>();
        sprite->Construct(this, j, vertices, uvs);
        (*sprites)[j] = sprite;
        sprite->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        freeSprites->Add(sprite);
        // Position j is also where Add puts the quad, since the draw order gets one entry for each
        // quad made. Free quads keep their place in it.
        WriteTriangles(j, 4 * j);
        drawOrder->Add(sprite);
    }
    verticesChanged = uvsChanged = colorsChanged = countChanged = true;
}

void SpriteBatch::WriteTriangles(int32_t position, int32_t first)
{
    // The quad with index 5 at position 2 fills entries 12 to 17; its first vertex is 20, so
    // winding 0 gives 20, 21, 23 and 23, 21, 22. A winding other than 0 swaps the last two corners
    // of each triangle, which turns the quad's visible side around.
    int32_t* entry = triangles->Data() + 6 * position;
    const int32_t order0[6] = {first, first + 1, first + 3, first + 3, first + 1, first + 2};
    const int32_t order1[6] = {first, first + 3, first + 1, first + 3, first + 2, first + 1};
    std::copy(winding == 0 ? order0 : order1, (winding == 0 ? order0 : order1) + 6, entry);
}

bool SpriteBatch::Owns(BatchedSprite* sprite) const
{
    // The range test must come before the array read. The last comparison makes sure that the quad
    // listed at that index is this very object.
    return sprite != nullptr && sprite->batch == this && sprite->index >= 0 && sprite->index < get_Capacity() &&
           (*sprites)[sprite->index] == sprite;
}

BatchedSprite* SpriteBatch::AddSprite(FenraEngine::GameObject* client, float width, float height, Vector2 uvOrigin,
                                      Vector2 uvSize, Vector3 offset, float inset)
{
    if (freeSprites->get_Count() == 0)
        Grow(blockSize);
    // Still empty only when blockSize is below 1, because Grow then adds nothing. Callers must be
    // ready for null.
    if (freeSprites->get_Count() == 0)
    {
        FenraEngine::Debug::LogError(Text(world_texts::kSpriteBatchWithoutQuads));
        return nullptr;
    }
    // Quads are taken from the front and returned at the back, so one just removed is reused after
    // those already waiting.
    BatchedSprite* sprite = freeSprites->get_Item(0);
    freeSprites->RemoveAt(0);
    sprite->SetClient(client);
    sprite->offset = offset;
    sprite->SetLowerLeftUV(uvOrigin);
    sprite->SetUVDimensions(uvSize);
    sprite->uvInset = inset;
    // A plane value without a case of its own is treated as XY.
    switch (static_cast<SpritePlane>(plane))
    {
    case SpritePlane::XZ:
        sprite->SetSizeXZ(width, height);
        break;
    case SpritePlane::YZ:
        sprite->SetSizeYZ(width, height);
        break;
    default:
        sprite->SetSizeXY(width, height);
        break;
    }
    // The quad is placed before its normal is found, because GetFaceNormal reads the vertex
    // positions.
    sprite->Transform();
    UpdateUV(sprite);
    const Vector3 normal = GetFaceNormal(sprite);
    for (int32_t k = 0; k < 4; ++k)
        (*normals)[(*sprite->normalSlots)[k]] = normal;
    // Normals have no flag of their own; LateUpdate uploads them together with the vertices.
    verticesChanged = uvsChanged = true;
    return sprite;
}

BatchedSprite* SpriteBatch::AddSpriteFromPixels(FenraEngine::GameObject* client, Vector2 pixelCorner,
                                                Vector2 pixelSize, float width, float height)
{
    return AddSpriteFromPixelsWithOffset(client, pixelCorner, pixelSize, width, height, Vector3(0.0f, 0.0f, 0.0f));
}

BatchedSprite* SpriteBatch::AddSpriteFromPixelsWithOffset(FenraEngine::GameObject* client, Vector2 pixelCorner,
                                                          Vector2 pixelSize, float width, float height, Vector3 offset)
{
    // pixelCorner is the lower left corner, with y counted down from the top. On a 256 by 128
    // texture, corner (64, 128) and size (64, 32) give the UV origin (0.25, 0) and the UV size
    // (0.25, 0.25), which covers the lowest 32 rows.
    return AddSprite(client, width, height, PixelPointToUV(pixelCorner.x, pixelCorner.y),
                     PixelSizeToUV(pixelSize.x, pixelSize.y), offset, 0.0f);
}

void SpriteBatch::RemoveSprite(BatchedSprite* sprite)
{
    // A quad already free stays listed once, so that it is never handed out twice.
    if (!Owns(sprite) || freeSprites->Contains(sprite))
        return;
    // The quad keeps its index, its place in the draw order and its triangles. With all four
    // vertices at one point the triangles have no area, so nothing is drawn until the quad is used
    // again.
    sprite->SetSizeXY(0.0f, 0.0f);
    for (int32_t k = 0; k < 4; ++k)
    {
        (*sprite->corners)[k] = Vector3(0.0f, 0.0f, 0.0f);
        (*vertices)[(*sprite->vertexSlots)[k]] = Vector3(0.0f, 0.0f, 0.0f);
    }
    sprite->Clear();
    freeSprites->Add(sprite);
    verticesChanged = true;
}

void SpriteBatch::HideSprite(BatchedSprite* sprite)
{
    if (!Owns(sprite))
        return;
    // Only the shared vertices collapse here; the quad's own corners are left alone, so ShowSprite
    // can place it again through Transform.
    sprite->hidden = true;
    for (int32_t k = 0; k < 4; ++k)
        (*vertices)[(*sprite->vertexSlots)[k]] = Vector3(0.0f, 0.0f, 0.0f);
    verticesChanged = true;
}

void SpriteBatch::ShowSprite(BatchedSprite* sprite)
{
    if (!Owns(sprite) || sprite->client == nullptr || !sprite->hidden)
        return;
    sprite->hidden = false;
    sprite->Transform();
    verticesChanged = true;
}

BatchedSprite* SpriteBatch::GetSprite(int32_t index)
{
    // Free quads are returned too, as the array holds those in use and those waiting.
    return index >= 0 && index < get_Capacity() ? (*sprites)[index] : nullptr;
}

void SpriteBatch::UpdateUV(BatchedSprite* sprite)
{
    const Vector2 o = sprite->lowerLeftUV;
    const Vector2 s = sprite->uvDimensions;
    const float k = sprite->uvInset;
    // The inset is a fraction of the UV size, taken off each side. With origin 0.5, width 0.25 and
    // inset 0.1, u runs from 0.525 to 0.725. The slots are filled in the order upper left, lower
    // left, lower right, upper right.
    const Vector2 inset(k * s.x, k * s.y);
    Vector2* slots = uvs->Data();
    const orrery::ArrayOf<int32_t>& at = *sprite->uvSlots;
    slots[at[0]] = Vector2(o.x + inset.x, o.y + s.y - inset.y);
    slots[at[1]] = Vector2(o.x + inset.x, o.y + inset.y);
    slots[at[2]] = Vector2(o.x + s.x - inset.x, o.y + inset.y);
    slots[at[3]] = Vector2(o.x + s.x - inset.x, o.y + s.y - inset.y);
    uvsChanged = true;
}

void SpriteBatch::UpdateColors(BatchedSprite* sprite)
{
    for (int32_t k = 0; k < 4; ++k)
        (*colors)[(*sprite->colorSlots)[k]] = sprite->color;
    colorsChanged = true;
}

Vector3 SpriteBatch::GetFaceNormal(BatchedSprite* sprite)
{
    const int32_t position = drawOrder->IndexOf(sprite);
    if (position < 0)
        return Vector3(0.0f, 0.0f, 0.0f);
    // The entry is looked up by draw position, not by the quad's index, since triangles are stored
    // in draw order. Taking the corners from the triangle makes the normal follow the winding. A
    // quad missing from the draw order has given a zero vector above.
    const int32_t* entry = triangles->Data() + 6 * position;
    const Vector3 v0 = (*vertices)[entry[0]];
    return Vector3::Normalize(Vector3::Cross((*vertices)[entry[1]] - v0, (*vertices)[entry[2]] - v0));
}

void SpriteBatch::TransformSprite(BatchedSprite* sprite)
{
    orrery::NullCheck(sprite)->Transform();
    verticesChanged = true;
}

void SpriteBatch::TransformBillboarded(BatchedSprite* sprite)
{
    FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
    if (!Live(camera) || !Live(sprite->clientTransform))
        return;
    FenraEngine::Transform* view = camera->get_transform();
    const Vector3 position = sprite->clientTransform->get_position();
    // The corners are turned by the camera's orientation before the client's position is added, so
    // the quad turns with the view. Without a live camera or client transform the old vertices
    // stay.
    for (int32_t k = 0; k < 4; ++k)
        (*vertices)[(*sprite->vertexSlots)[k]] = position + view->TransformDirection((*sprite->corners)[k]);
    verticesChanged = true;
}

void SpriteBatch::ProjectSprite(BatchedSprite* sprite, SurfaceHit sample, float lengthFactor, float skew,
                                float bandDepth, float bandSlope)
{
    orrery::NullCheck(sprite)->ProjectOntoSurface(sample, lengthFactor, skew, bandDepth, bandSlope);
    verticesChanged = true;
}

void SpriteBatch::SortDrawOrder()
{
    BatchedSprite** order = drawOrder->m_Items != nullptr ? drawOrder->m_Items->Data() : nullptr;
    // Sorts the list's storage in place, up to its count, as the array behind it can be longer.
    // The stable sort leaves quads that compare equal in their present order.
    if (order != nullptr)
        std::stable_sort(order, order + drawOrder->get_Count(), [this](BatchedSprite* a, BatchedSprite* b) {
            return drawLayerComparer->Compare(a, b) < 0;
        });
    for (int32_t position = 0; position < drawOrder->get_Count(); ++position)
        WriteTriangles(position, 4 * drawOrder->get_Item(position)->index);
    // Triangles are uploaded only on the countChanged path of LateUpdate, so a new order raises
    // this flag although the number of quads is the same.
    countChanged = true;
}

// The quad at position from goes to position to; those between move one place towards from, each with its
// six triangle entries.
void SpriteBatch::MoveDrawPosition(int32_t from, int32_t to)
{
    BatchedSprite* moved = drawOrder->get_Item(from);
    int32_t saved[6];
    int32_t* entries = triangles->Data();
    std::copy(entries + 6 * from, entries + 6 * from + 6, saved);
    const int32_t step = to > from ? 1 : -1;
    // Moving position 1 to 3 in A B C D saves B, shifts C and D one place down and writes B last,
    // giving A C D B. When from equals to, the loop does nothing and the quad is written back
    // where it was.
    for (int32_t q = from; q != to; q += step)
    {
        std::copy(entries + 6 * (q + step), entries + 6 * (q + step) + 6, entries + 6 * q);
        drawOrder->set_Item(q, drawOrder->get_Item(q + step));
    }
    std::copy(saved, saved + 6, entries + 6 * to);
    drawOrder->set_Item(to, moved);
    countChanged = true;
}

// The front is the last draw position, whose triangles come last in the mesh; the back is position
// 0.
void SpriteBatch::MoveToFront(BatchedSprite* sprite)
{
    const int32_t position = drawOrder->IndexOf(sprite);
    if (position >= 0)
        MoveDrawPosition(position, drawOrder->get_Count() - 1);
}

void SpriteBatch::MoveToBack(BatchedSprite* sprite)
{
    const int32_t position = drawOrder->IndexOf(sprite);
    if (position >= 0)
        MoveDrawPosition(position, 0);
}

void SpriteBatch::MoveInFrontOf(BatchedSprite* sprite, BatchedSprite* reference)
{
    const int32_t position = drawOrder->IndexOf(sprite);
    const int32_t target = drawOrder->IndexOf(reference);
    if (position < 0 || target < 0 || target < position)
        return;
    // In A B C D, moving A in front of C gives B C A D: A takes position 2 and C slides down to 1.
    // A quad already in front has returned above and keeps its place.
    MoveDrawPosition(position, target);
}

void SpriteBatch::MoveBehind(BatchedSprite* sprite, BatchedSprite* reference)
{
    const int32_t position = drawOrder->IndexOf(sprite);
    const int32_t target = drawOrder->IndexOf(reference);
    if (position < 0 || target < 0 || position < target)
        return;
    // In A B C D, moving D behind B gives A D B C: D takes position 1 and B moves up to 2.
    MoveDrawPosition(position, target);
}

void SpriteBatch::StartAnimating(BatchedSprite* sprite)
{
    // Listed once: a resumed quad that is playing is not stepped twice a frame.
    if (!playingSprites->Contains(sprite))
        playingSprites->Add(sprite);
}

void SpriteBatch::StopAnimating(BatchedSprite* sprite)
{
    playingSprites->Remove(sprite);
}

Vector2 SpriteBatch::PixelSizeToUV(float width, float height)
{
    return Vector2(width / static_cast<float>(textureWidth), height / static_cast<float>(textureHeight));
}

Vector2 SpriteBatch::PixelPointToUV(float x, float y)
{
    // V counts up from the bottom while pixel rows count down from the top, so row 0 gives 1 and a
    // row equal to the texture height gives 0.
    return Vector2(x / static_cast<float>(textureWidth), 1.0f - y / static_cast<float>(textureHeight));
}

void SpriteBatch::ScheduleBoundsUpdates(float interval)
{
    scheduledInterval = interval;
    // The first request comes after one full interval. Each only raises boundsDue; the work waits
    // for LateUpdate.
    InvokeRepeating(RequestBoundsUpdateName(), interval, interval);
}

void SpriteBatch::CancelBoundsUpdates()
{
    CancelInvoke(RequestBoundsUpdateName());
}

void SpriteBatch::LateUpdate()
{
    // Animations step before the uploads below, so a newly chosen frame is shown in this same
    // frame.
    if (playingSprites->get_Count() > 0)
    {
        const float step = FenraEngine::Time::get_deltaTime();
        // Each quad playing at the start is stepped once; a completion that starts or stops animations
        // changes the list, not this step.
        steppedSprites->Clear();
        for (int32_t i = 0; i < playingSprites->get_Count(); ++i)
            steppedSprites->Add(playingSprites->get_Item(i));
        for (int32_t i = 0; i < steppedSprites->get_Count(); ++i)
        {
            BatchedSprite* sprite = steppedSprites->get_Item(i);
            SpriteFrameAnimation* playing = sprite->currentAnimation;
            // A quad leaves the list when its animation has ended and is still the current one. If
            // the step put another animation in its place, the quad stays listed to play it.
            if (!sprite->StepAnimation(step) && sprite->currentAnimation == playing)
                playingSprites->Remove(sprite);
        }
        steppedSprites->Clear();
        uvsChanged = true;
    }
    if (countChanged)
    {
        verticesChanged = uvsChanged = colorsChanged = countChanged = boundsDue = false;
        // The arrays may have new lengths, so the mesh is emptied first. Vertices go in before the
        // triangles that refer to them. This path uploads each channel, which is why it lowers the
        // other flags and returns.
        mesh->Clear();
        mesh->set_vertices(vertices);
        mesh->set_uv(uvs);
        mesh->set_colors(colors);
        mesh->set_normals(normals);
        mesh->set_triangles(triangles);
        return;
    }
    if (verticesChanged)
    {
        verticesChanged = false;
        if (autoUpdateBounds)
            boundsDue = true;
        mesh->set_vertices(vertices);
        mesh->set_normals(normals);
    }
    // Runs after the vertex upload, so that the bounds are computed from the new positions.
    if (boundsDue)
    {
        mesh->RecalculateBounds();
        boundsDue = false;
    }
    if (colorsChanged)
    {
        colorsChanged = false;
        mesh->set_colors(colors);
    }
    if (uvsChanged)
    {
        uvsChanged = false;
        mesh->set_uv(uvs);
    }
}
}
