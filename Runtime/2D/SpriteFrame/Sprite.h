#pragma once

// The asset that names a rectangle of a texture as a 2D image: its rectangle,
// pivot offset, nine-slice border and pixels-per-unit scale, its render data,
// the atlas through which a packed texture is substituted at run time, and an
// optional physics shape. Users (sprite renderers) register to be told when
// the sprite goes away or its atlas binding changes.

#include <cstdint>

#include "Runtime/2D/Common/SpriteAtlasData.h"
#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/NamedObject.h"

class Sprite;

// Told by a sprite about itself.
class SpriteUser
{
public:
    // The sprite is being destroyed: drop the reference.
    virtual void UnbindSprite(Sprite& sprite) = 0;
    // The sprite's atlas binding changed: rebuild.
    virtual void OnSpriteChanged(Sprite& sprite) = 0;

protected:
    ~SpriteUser() = default;
};

// A node of a sprite's user list, kept by the user.
struct SpriteUserNode
{
    SpriteUserNode* previous = nullptr;
    SpriteUserNode* next = nullptr;
    SpriteUser* user = nullptr;

    SpriteUserNode() = default;
    ~SpriteUserNode() { Unlink(); }
    SpriteUserNode(const SpriteUserNode&) = delete;
    SpriteUserNode& operator=(const SpriteUserNode&) = delete;

    bool IsLinked() const { return previous != nullptr; }
    // Safe to call when not linked.
    void Unlink();
};

class Sprite : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Installs what the textures and the splash screen ask of sprites.
    static void InitializeClass();
    static void CleanupClass();

    Sprite(MemLabelId label, ObjectCreationMode mode);
    ~Sprite() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Takes the atlas's render data when the sprite has an atlas, or (with
    // allowSearch and atlas tags) finds one through the atlas manager.
    void BindToAtlas(bool allowSearch);
    // Stores the atlas, binds to it and tells every user.
    void SetAtlas(int atlasInstanceID);
    int GetAtlasInstanceID() const { return m_SpriteAtlas.GetInstanceID(); }

    // Appends the user's node at the end of the list (unlinking it from any other list first).
    void AddUser(SpriteUserNode& node);
    bool HasUsers() const { return m_Users.next != &m_Users; }

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const SpriteRenderDataKey& GetRenderDataKey() const { return m_RenderDataKey; }
    void SetRenderDataKey(const SpriteRenderDataKey& key) { m_RenderDataKey = key; }
    // 0 until the first AwakeAfterLoad; 1 to 0xFFFFFF after.
    uint32_t GetSpriteID() const { return m_SpriteID; }

    // Bounds in units around the pivot, shifted by offset and flipped; z extent 0.1.
    AABB GetBounds(const Vector2f& offset = Vector2f(0.0f, 0.0f), bool flipX = false, bool flipY = false) const;
    // Pixels between the sprite's rectangle and its texture rectangle: left, bottom, right, top.
    Vector4f GetPadding() const;
    // (uMin, vMin, uMax, vMax) of the texture rectangle; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    // The same inside the border.
    Vector4f GetInnerUV() const;
    // Whether the sprite lies in an atlas (settingsRaw bit 0).
    bool IsPacked() const { return (m_RD.settingsRaw & kSpritePackedBit) != 0; }
    // Packed with the tight packing mode: the texture rectangle and its offset are not valid.
    bool IsTightlyPacked() const { return (m_RD.settingsRaw & kSpritePackingModeMask) == kSpritePackedBit; }
    // The texture rectangle and its offset, with a warning for a tightly packed sprite, whose values are not valid.
    Rectf GetTextureRectChecked() const;
    Vector2f GetTextureRectOffsetChecked() const;
    // The mesh's positions (x, y) and its indices, each kept as 16 bits.
    void GetVertices(dynamic_array<Vector2f>& out) const;
    void GetTriangles(dynamic_array<uint16_t>& out) const;

    // Closed outline paths in units around the pivot: the mesh boundary of a
    // polygon sprite, else traced from the texture's alpha (a negative
    // extrude takes m_Extrude). Defined in SpriteOutline.cpp.
    void GenerateOutlinePaths(int alphaThreshold, int holeDetection, dynamic_array<dynamic_array<Vector2f>>& paths,
                              int extrude, float detail) const;

    // The device mesh exists and neither render-data flag is set.
    bool IsRenderDataReady() const;
    // Texture coordinates (and with createBuffers the device buffers) rebuilt; false without a texture.
    bool PrepareRenderData(bool createBuffers);
    void MarkRenderDataDirty() { m_RD.MarkDirty(); }

    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector2f& pivot) { m_Pivot = pivot; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float pixelsPerUnit) { m_PixelsToUnits = pixelsPerUnit; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }
    bool GetIsPolygon() const { return m_IsPolygon; }
    void SetIsPolygon(bool isPolygon) { m_IsPolygon = isPolygon; }
    const dynamic_array<core::string>& GetAtlasTags() const { return m_AtlasTags; }
    dynamic_array<core::string>& GetAtlasTags() { return m_AtlasTags; }
    const dynamic_array<dynamic_array<Vector2f>>& GetPhysicsShape() const { return m_PhysicsShape; }
    dynamic_array<dynamic_array<Vector2f>>& GetPhysicsShape() { return m_PhysicsShape; }

private:
    Rectf m_Rect{};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Pivot{0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    bool m_IsPolygon = false;
    SpriteUserNode m_Users;
    SpriteRenderDataKey m_RenderDataKey;
    dynamic_array<core::string> m_AtlasTags;
    PPtr<SpriteAtlas> m_SpriteAtlas;
    dynamic_array<dynamic_array<Vector2f>> m_PhysicsShape;
    uint32_t m_SpriteID = 0;
};

// Marks the render data of every loaded sprite stale (after texture reloads).
void MarkAllSpritesDirty();

class ClassTypeRegistry;
void RegisterClass_Sprite(ClassTypeRegistry& registry);
