/*
 * Binds sprites to atlas entries, tracks the users to be told of changes, and derives bounds,
 * texture coordinates and mesh copies from the stored rectangles and render data. Loading binds
 * the atlas and assigns an ID; cleanup tells the users, then empties the list, the render data and
 * the ID. The users form a ring through m_Users, so an empty list points at itself and linking
 * needs no null checks. Atlas changes mark the render data dirty, and PrepareRenderData rebuilds
 * it later.
 */
#include "Runtime/2D/SpriteFrame/Sprite.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/SpriteAssetService.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/VersionedIDAllocator.h"

// constinit has the record filled in before any dynamic initialisation runs, so static
// constructors elsewhere can already use it.
constinit ClassTypeRecord Sprite::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                    .factory = &ObjectFactory<Sprite>,
                                                    .className = "Sprite",
                                                    .persistentTypeID = 213,
                                                    .size = sizeof(Sprite)};

namespace
{
class SpriteAssets final : public SpriteAssetService
{
public:
    const ClassTypeRecord* SpriteClass() override { return &Sprite::s_ClassTypeRecord; }

    // The leading :: selects the free function; without it the method would call itself without
    // end.
    void MarkAllSpritesDirty() override { ::MarkAllSpritesDirty(); }

    SpriteImage ImageOfSprite(const Object& object) override
    {
        // The cast is unchecked, so callers must pass a Sprite. The texture in the result can be
        // null when the reference does not resolve.
        const Sprite& sprite = static_cast<const Sprite&>(object);
        const SpriteRenderData& data = sprite.GetRenderData();
        return SpriteImage{sprite.GetRect(), data.texture.Resolve(), data.textureRect};
    }
};

SpriteAssets s_SpriteAssets;
}  // namespace

void RegisterClass_Sprite(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Sprite::s_ClassTypeRecord, &Sprite::InitializeClass, nullptr, &Sprite::CleanupClass});
}

void Sprite::InitializeClass()
{
    ServiceRegistry::Install<SpriteAssetService>(s_SpriteAssets);
}

void Sprite::CleanupClass()
{
    ServiceRegistry::Uninstall<SpriteAssetService>(s_SpriteAssets);
}

void SpriteUserNode::Unlink()
{
    // previous alone tells whether the node is linked, so both pointers are cleared together
    // below. A second call, such as the one from the node's destructor, ends here.
    if (previous == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_AtlasTags(label), m_PhysicsShape(label)
{
    // The ring starts with the sentinel linked to itself; AddUser and the list walks rely on this.
    m_Users.previous = m_Users.next = &m_Users;
}

Sprite::~Sprite()
{
    // Users unlinked by CleanupBeforeDestroy; an object destroyed without it still leaves no dangling node.
    for (SpriteUserNode* node = m_Users.next; node != &m_Users;)
    {
        SpriteUserNode* next = node->next;
        node->previous = node->next = nullptr;
        node = next;
    }
    // m_Users is itself a node whose destructor calls Unlink. With its pointers nulled that call
    // does nothing; otherwise it would write into the nodes just detached.
    m_Users.previous = m_Users.next = nullptr;
}

void Sprite::AddUser(SpriteUserNode& node)
{
    // A node sits in one list at a time, so adding one that is already here moves it to the end.
    // The old tail is read from m_Users.previous three times before the last line replaces it.
    node.Unlink();
    node.previous = m_Users.previous;
    node.next = &m_Users;
    m_Users.previous->next = &node;
    m_Users.previous = &node;
}

void Sprite::CleanupBeforeDestroy()
{
    // A user may unlink itself (or another) while it is told; the next node is taken first.
    for (SpriteUserNode* node = m_Users.next; node != &m_Users;)
    {
        SpriteUserNode* next = node->next;
        if (node->user != nullptr)
            node->user->UnbindSprite(*this);
        node = next;
    }
    // Detaches the nodes whose users stayed linked after being told. Their own later Unlink then
    // returns at once instead of writing into a destroyed sprite.
    for (SpriteUserNode* node = m_Users.next; node != &m_Users;)
    {
        SpriteUserNode* next = node->next;
        node->previous = node->next = nullptr;
        node = next;
    }
    m_Users.previous = m_Users.next = &m_Users;
    // Drops this sprite's references to its payload and buffers; render nodes keep theirs.
    m_RD = SpriteRenderData();
    // 0 means no ID is held, so resetting it keeps a repeated cleanup from releasing the same
    // index twice.
    if (m_SpriteID != 0)
    {
        GetSpriteIDGenerator().ReleaseIndex(m_SpriteID);
        m_SpriteID = 0;
    }
    NamedObject::CleanupBeforeDestroy();
}

void Sprite::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Bit 0x4 of mode turns off the search by tags; an atlas already stored is still bound.
    BindToAtlas((mode & 0x4) == 0);
    // A sprite loaded again keeps the ID it has.
    if (m_SpriteID == 0)
        m_SpriteID = GetSpriteIDGenerator().AllocateIndex();
}

void Sprite::BindToAtlas(bool allowSearch)
{
    SpriteAtlasLookup* manager = GetSpriteAtlasLookup();
    if (manager == nullptr)
        return;
    // The search runs only if the stored atlas does not resolve to an object and the sprite has
    // tags. A result of 0 leaves the stored reference as it was.
    if (allowSearch && ResolvePPtr(m_SpriteAtlas.GetInstanceID()) == nullptr && !m_AtlasTags.empty())
    {
        if (const int atlas = manager->FindAtlasForSprite(GetInstanceID()); atlas != 0)
            m_SpriteAtlas.SetInstanceID(atlas);
    }
    if (m_SpriteAtlas.IsNull())
        return;
    // The key selects this sprite's entry in the atlas. Without an entry, the render data keeps
    // its present values.
    const SpriteAtlasData* data = manager->FindRenderData(m_SpriteAtlas.GetInstanceID(), m_RenderDataKey);
    if (data == nullptr)
        return;
    // Only the texture side is replaced and the mesh is left alone, so coordinates computed for
    // the earlier texture no longer fit and must be marked dirty.
    m_RD.texture = data->texture;
    m_RD.alphaTexture = data->alphaTexture;
    m_RD.textureRect = data->textureRect;
    m_RD.textureRectOffset = data->textureRectOffset;
    m_RD.atlasRectOffset = data->atlasRectOffset;
    m_RD.uvTransform = data->uvTransform;
    m_RD.downscaleMultiplier = data->downscaleMultiplier;
    m_RD.settingsRaw = data->settingsRaw;
    m_RD.MarkDirty();
}

void Sprite::SetAtlas(int atlasInstanceID)
{
    m_SpriteAtlas.SetInstanceID(atlasInstanceID);
    // Binding comes before the notifications so that users see the new render data. As searching
    // is allowed, an ID that resolves to nothing may be replaced through the tags. Users are told
    // even when the binding found no entry.
    BindToAtlas(true);
    for (SpriteUserNode* node = m_Users.next; node != &m_Users;)
    {
        SpriteUserNode* next = node->next;
        if (node->user != nullptr)
            node->user->OnSpriteChanged(*this);
        node = next;
    }
}

AABB Sprite::GetBounds(const Vector2f& offset, bool flipX, bool flipY) const
{
    const float p = m_PixelsToUnits;
    float left = -m_Rect.width / (2.0f * p) - m_Offset.x / p + offset.x;
    float right = m_Rect.width / (2.0f * p) - m_Offset.x / p + offset.x;
    float bottom = -m_Rect.height / (2.0f * p) - m_Offset.y / p + offset.y;
    float top = m_Rect.height / (2.0f * p) - m_Offset.y / p + offset.y;
    if (flipX)
    {
        const float oldLeft = left;
        left = -right;
        right = -oldLeft;
    }
    if (flipY)
    {
        const float oldBottom = bottom;
        bottom = -top;
        top = -oldBottom;
    }
    // Sorting the edges keeps the extents non-negative even when the rectangle has a negative
    // size.
    const float minX = std::min(left, right), maxX = std::max(left, right);
    const float minY = std::min(bottom, top), maxY = std::max(bottom, top);
    return AABB(Vector3f((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f),
                Vector3f((maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.1f));
}

// A rectangle 100 wide with a texture rectangle 80 wide at offset 5 has 5 pixels of padding on the
// left and 100 - (5 + 80) = 15 on the right.
Vector4f Sprite::GetPadding() const
{
    const Rectf& textureRect = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    return Vector4f(offset.x, offset.y, m_Rect.width - (offset.x + textureRect.width),
                    m_Rect.height - (offset.y + textureRect.height));
}

Vector4f Sprite::GetOuterUV() const
{
    const Texture2D* texture = m_RD.texture.Resolve();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector2f texel = texture->GetTexelSize();
    const float sx = texel.x * m_RD.downscaleMultiplier, sy = texel.y * m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    // With a texel size of 1/256, a multiplier of 1, r.x of 64 and a width of 128, u runs from
    // 0.25 to 0.75.
    return Vector4f(sx * r.x, sy * r.y, sx * (r.x + r.width), sy * (r.y + r.height));
}

Vector4f Sprite::GetInnerUV() const
{
    const Texture2D* texture = m_RD.texture.Resolve();
    if (texture == nullptr)
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    const Vector2f texel = texture->GetTexelSize();
    const float sx = texel.x * m_RD.downscaleMultiplier, sy = texel.y * m_RD.downscaleMultiplier;
    const Rectf& r = m_RD.textureRect;
    const Vector2f& offset = m_RD.textureRectOffset;
    const Vector4f padding = GetPadding();
    // Borders are measured from the sprite's full rectangle, while r may be trimmed, so the
    // padding is taken off each border first. With r.x 10, width 80, paddings 5 and 15 and borders
    // 12 and 20, the inner area runs from pixel 10 + 12 - 5 = 17 to 90 - (20 - 15) = 85.
    return Vector4f(sx * (r.x + m_Border.x - offset.x), sy * (r.y + m_Border.y - offset.y),
                    sx * (r.x + r.width - (m_Border.z - padding.z)), sy * (r.y + r.height - (m_Border.w - padding.w)));
}

Rectf Sprite::GetTextureRectChecked() const
{
    // The message only reports; the stored rectangle is returned either way.
    if (IsTightlyPacked())
        ErrorStringWithInstanceID("Sprite is not rectangle-packed. TextureRect is invalid.", GetInstanceID());
    return m_RD.textureRect;
}

Vector2f Sprite::GetTextureRectOffsetChecked() const
{
    if (IsTightlyPacked())
        ErrorStringWithInstanceID("Sprite is not rectangle-packed. TextureRectOffset is invalid.", GetInstanceID());
    return m_RD.textureRectOffset;
}

void Sprite::GetVertices(dynamic_array<Vector2f>& out) const
{
    // Acquiring takes a reference that the Release at the end gives back, so an early return in
    // between would leak it.
    const SharedMeshData* data = m_RD.AcquireSharedMeshData();
    const VertexData& vertices = data->vertexData;
    int stride = 0;
    const uint8_t* positions = vertices.GetChannelPointer(kShaderChannelVertex, 0, stride);
    // A mesh without a position channel gives an empty result, which also keeps the loop from
    // reading through the null pointer.
    out.resize_uninitialized(positions != nullptr ? vertices.GetVertexCount() : 0);
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], positions + i * size_t(stride), sizeof(Vector2f));
    const_cast<SharedMeshData*>(data)->Release();
}

void Sprite::GetTriangles(dynamic_array<uint16_t>& out) const
{
    SharedMeshData* data = m_RD.AcquireSharedMeshData();
    out.resize_uninitialized(data->GetIndexCount());
    const uint8_t* indices = data->indexBuffer.data();
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (data->indexFormat == kMeshIndexFormat32)
        {
            uint32_t index;
            std::memcpy(&index, indices + i * sizeof(uint32_t), sizeof(index));
            // The cast keeps the low 16 bits, so results are exact only up to 65535; 65537 would
            // become 1.
            out[i] = uint16_t(index);
        }
        else
            std::memcpy(&out[i], indices + i * sizeof(uint16_t), sizeof(uint16_t));
    }
    data->Release();
}

bool Sprite::IsRenderDataReady() const
{
    const SpriteMeshBuffers* buffers = m_RD.GetMeshBuffers();
    const bool hasDeviceMesh = buffers->vertexFormat != nullptr || buffers->indexBuffer != nullptr;
    return hasDeviceMesh && !m_RD.uvDirty && !m_RD.buffersDirty;
}

bool Sprite::PrepareRenderData(bool createBuffers)
{
    // Leaves the render data untouched, so the call can be repeated once the texture resolves.
    if (m_RD.texture.Resolve() == nullptr)
        return false;
    // Coordinates are updated before the upload so that the device buffers are made from current
    // ones.
    m_RD.UpdateUVs(false, m_Pivot, m_Rect);
    if (createBuffers)
        m_RD.UploadMeshBuffers();
    return true;
}

void MarkAllSpritesDirty()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    // The search is limited to the Sprite class, which is what makes the static_cast below valid.
    Object::FindObjectsOfClass(Sprite::s_ClassTypeRecord, sprites, false);
    for (Object* sprite : sprites)
        static_cast<Sprite*>(sprite)->MarkRenderDataDirty();
}

template<typename TransferFunction>
void Sprite::TransferFields(TransferFunction& transfer)
{
    // Reading and writing share this one sequence, which keeps them matched; reordering or
    // renaming a call changes the stored form. The user list and the sprite ID belong to the
    // running process and are not transferred.
    transfer.SetVersion(1);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon", kAlignBytesFlag);
    transfer.Transfer(m_RenderDataKey, "m_RenderDataKey");
    transfer.Transfer(m_AtlasTags, "m_AtlasTags", kAlignBytesFlag);
    transfer.Transfer(m_SpriteAtlas, "m_SpriteAtlas", kAlignBytesFlag);
    transfer.Transfer(m_RD, "m_RD", kAlignBytesFlag);
    transfer.Transfer(m_PhysicsShape, "m_PhysicsShape", kAlignBytesFlag);
    // Only reading instantiations contain this block. The flags are compared for equality, so a
    // state copy combined with other flags does not mark the data dirty here.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_RD.WasLastReadRefused())
            ErrorStringWithInstanceID(FormatString("Sprite '%s': stored sub-meshes or indices reach past the mesh "
                                                   "data; the sprite keeps the mesh it had.",
                                                   GetName()),
                                      GetInstanceID());
        // A clone comes up with its render data to be rebuilt.
        if (transfer.GetFlags() == kTransferObjectStateCopy)
            m_RD.MarkDirty();
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Sprite, NamedObject)
