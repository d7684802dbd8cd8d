/*
 * Keeps the texture sheet's settings in range and, in sprite mode, turns the sprite list into
 * frame rectangles and scales. UpdateSpriteData skips entries whose sprite or texture cannot be
 * used, fills spriteFrames from the others and sets the first one's texture on the renderer's
 * property block. The rendererPropertiesSet flag remembers this, so the block is cleared once when
 * no sprite applies any more. In sprite mode GetFrameCount reads spriteFrames and so reflects the
 * latest of these updates.
 */
#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

UVModule::UVModule() : sprites(kMemParticles), spriteFrames(kMemParticles)
{
    Reset();
}

void UVModule::Reset()
{
    m_Enabled = false;
    mode = kUVModuleGrid;
    tilesX = tilesY = 1;
    animationType = kUVAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    randomRow = true;
    flipU = flipV = 0.0f;
    frameOverTime.Reset(kMinMaxCurveCurve, kFrameLimit);
    startFrame.Reset(kMinMaxCurveConstant, 0.0f);
    // The first entry stays; an empty list gets one empty reference.
    sprites.resize_fill(1, SpriteData{});
}

void UVModule::ClampFrameCurve(MinMaxCurve& curve)
{
    curve.ClampConstants(0.0f, kFrameLimit);
}

void UVModule::Clamp()
{
    mode = std::clamp(mode, int32_t(kUVModuleGrid), int32_t(kUVModuleSprites));
    ClampFrameCurve(frameOverTime);
    ClampFrameCurve(startFrame);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    animationType = std::clamp(animationType, int32_t(kUVAnimationWholeSheet), int32_t(kUVAnimationSingleRow));
    // Written as a comparison so that NaN also ends up as 1.
    cycles = cycles >= 1.0f ? cycles : 1.0f;
    flipU = ClampUnit(flipU);
    flipV = ClampUnit(flipV);
}

// The upper limit goes first, so 0 wins if the two ever conflict. A rowIndex of 5 with 4 rows
// becomes 3.
void UVModule::CheckConsistency()
{
    if (rowIndex > tilesY - 1)
        rowIndex = tilesY - 1;
    if (rowIndex < 0)
        rowIndex = 0;
}

uint32_t UVModule::GetFrameCount() const
{
    if (mode == kUVModuleSprites)
        return uint32_t(spriteFrames.size());
    return uint32_t(tilesX) * uint32_t(tilesY);
}

void UVModule::UpdateSpriteData(Renderer& renderer)
{
    static const int kMainTex = FastPropertyName::GetID("_MainTex");
    const SpriteRenderData* firstRenderData = nullptr;
    if (m_Enabled && mode == kUVModuleSprites)
    {
        // Sized for the case that every entry is usable, then cut to n below; skipped entries
        // leave no gaps.
        spriteFrames.resize_uninitialized(sprites.size());
        size_t n = 0;
        // Negative means that no frame has been accepted yet.
        float firstWidth = -1.0f;
        const Texture2D* firstTexture = nullptr;
        bool sameTexture = true;
        for (const SpriteData& entry : sprites)
        {
            Object* object = entry.sprite.Resolve();
            if (object == nullptr || !object->IsDerivedFrom(Sprite::s_ClassTypeRecord))
                continue;
            const SpriteRenderData& data = static_cast<Sprite*>(object)->GetRenderData();
            const Texture2D* texture = data.texture.Resolve();
            // Without its texture a sprite has no size to measure its rectangle by.
            if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
                continue;
            if (firstRenderData == nullptr)
                firstRenderData = &data;
            const Rectf& rect = data.textureRect;
            if (firstWidth >= 0.0f && texture != firstTexture)
                sameTexture = false;
            if (firstWidth < 0.0f)
            {
                firstTexture = texture;
                firstWidth = rect.width;
            }
            const float tw = float(texture->GetDataWidth());
            const float th = float(texture->GetDataHeight());
            const Vector2f& pivot = static_cast<Sprite*>(object)->GetPivot();
            // Edges are fractions of the texture: x 64 and width 128 on 256 texels give 0.25 to
            // 0.75. A centred pivot gives offset 0. Width and height are both divided by the first
            // frame's width, which keeps proportions: 64 by 128 after a first width of 128 becomes
            // 0.5 by 1.
            spriteFrames[n++] = SpriteFrameData{rect.x / tw,           rect.y / th,           (rect.x + rect.width) / tw,
                                                (rect.y + rect.height) / th, 0.5f - pivot.x, 0.5f - pivot.y,
                                                rect.width / firstWidth,     rect.height / firstWidth};
        }
        if (n > 0)
        {
            spriteFrames.resize_uninitialized(n);
            // Frames on several textures cannot share one draw: all show the first sprite.
            if (!sameTexture)
                for (size_t k = 1; k < n; ++k)
                    spriteFrames[k] = spriteFrames[0];
        }
        else
        {
            // Leaves one frame with an empty rectangle and unit scale, so the frame count is never
            // 0 after an update in sprite mode.
            spriteFrames.resize_uninitialized(1);
            spriteFrames[0] = SpriteFrameData{0, 0, 0, 0, 0, 0, 1, 1};
        }
    }
    // Still null when the module is disabled, in grid mode or without a usable sprite; all three
    // lead to the clearing below.
    if (firstRenderData != nullptr)
    {
        const Texture2D* texture = firstRenderData->texture.Resolve();
        ShaderPropertySheet& sheet = renderer.GetOrCreatePropertyBlock();
        sheet.SetTexture(kMainTex, texture != nullptr ? texture->GetTextureID() : 0, 2, 0);
        // Has to follow SetTexture so that the hash covers the new texture.
        sheet.ComputeHash();
        rendererPropertiesSet = true;
        return;
    }
    // Without the flag, a block that this module never filled would be cleared too.
    if (rendererPropertiesSet)
    {
        renderer.ClearPropertyBlock();
        rendererPropertiesSet = false;
    }
}
