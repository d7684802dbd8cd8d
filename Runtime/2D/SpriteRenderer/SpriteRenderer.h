#pragma once

// The renderer that draws a sprite, tinted, optionally mirrored and masked by
// the stencil. In the simple draw mode it draws the sprite's own mesh; in the
// sliced and tiled modes a job builds a mesh for the renderer's size into a
// render data of its own. The sprite tells it when it changes or goes away.

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Math/Color.h"

class RenderNodeQueue;
struct DeviceStencilState;
struct RendererUpdateContext;
struct TransformAccess;
struct SpriteTilingProperties;

enum SpriteMaskInteraction : int32_t
{
    kSpriteMaskInteractionNone = 0,
    kSpriteMaskInteractionVisibleInside = 1,
    kSpriteMaskInteractionVisibleOutside = 2,
};

class SpriteRenderer : public Renderer, public SpriteUser
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SpriteRenderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void ResetToDefaults() override;
    void ResetWithContext() override;
    // Two or more materials, no drawable render data: no node (-1). The node draws alone.
    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;

    // SpriteUser: the sprite forgets us, or asks for a refresh.
    void UnbindSprite(Sprite& sprite) override;
    void OnSpriteChanged(Sprite& sprite) override;

    // An equal id does nothing; the first sprite a renderer gets sets the size.
    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSpriteInstanceID() const { return m_Sprite.GetInstanceID(); }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX != 0; }
    void SetFlipX(bool flip);
    bool GetFlipY() const { return m_FlipY != 0; }
    void SetFlipY(bool flip);
    int GetDrawMode() const { return m_DrawMode; }
    // Stores the mode; the next awake without load bits keeps the on-screen size.
    void SetDrawMode(int drawMode) { m_DrawMode = drawMode; }
    int GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int maskInteraction);
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    int GetSpriteTileMode() const { return m_SpriteTileMode; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned; }

    void Refresh();
    void UpdateCachedSprite(bool withBounds);
    void UpdateShaderProperties();
    void UpdateRenderData(bool drawModeChanged);
    AABB GetLocalBounds(int drawMode) const;
    // How the sprite is sliced or tiled; without a sprite only the draw mode is written.
    void GetTilingProperty(SpriteTilingProperties& out) const;
    // Null without sprite; the own render data in a generated mode once its mesh is drawable; else the sprite's.
    const SpriteRenderData* GetRenderData();
    // checkOnly: can a job draw it as it is; otherwise (main thread) make it ready.
    bool PrepareRenderData(bool checkOnly);
    const SpriteRenderData& GetOwnRenderData() const { return *m_RenderData; }

private:
    void KeepSizeOnDrawModeChange();
    void NotifyTilingChange();
    void ReplaceOwnRenderData();
    void BoundsChangedTo(int drawMode);

    Sprite* m_CachedSprite = nullptr;
    SpriteUserNode m_SpriteUser;
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_FlipX = 0;
    uint8_t m_FlipY = 0;
    int32_t m_MaskInteraction = kSpriteMaskInteractionNone;
    JobWaitHandle m_RenderDataJob;
    SpriteRenderData* m_RenderData;
    Vector2f m_Size{1.0f, 1.0f};
    int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    int32_t m_SpriteTileMode = 0;
    int32_t m_LastDrawMode = 0;
    bool m_WasSpriteAssigned = false;
};

// The sprite's rectangle in units.
Vector2f GetSpriteSizeInUnits(const Sprite& sprite);

// The render data that sprite renderers generated, re-uploaded after a device loss.
// Inserting one already listed warns and changes nothing.
void AddGeneratedSpriteRenderData(SpriteRenderData* renderData);
void RemoveGeneratedSpriteRenderData(SpriteRenderData* renderData);
size_t GetGeneratedSpriteRenderDataCount();

// The stencil state of a mask interaction (0 to 2); null before the device made them.
const DeviceStencilState* GetSpriteMaskStencilState(int maskInteraction);
// Made when the engine's graphics start and whenever the device is created; forgotten when it goes.
void CreateSpriteMaskStencilStates();
void ForgetSpriteMaskStencilStates();

// The transform-update visit of type 3.
void UpdateSpriteRendererTransforms(RendererUpdateContext* context, int jobIndex, const TransformAccess* accesses,
                                    const uint64_t* changeMasks, int count);

class ClassTypeRegistry;
void RegisterClass_SpriteRenderer(ClassTypeRegistry& registry);
