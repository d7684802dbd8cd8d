/*
 * Caches the objects GUI drawing shares and turns the clip rectangle into a shader matrix. Objects
 * are remembered by instance ID and resolved on each request, so one that was destroyed elsewhere
 * is made or loaded again. Creating a material also ensures the clip texture exists, and the
 * matrix from SetGUIClipRect maps onto that texture's opaque interior, so the two must agree on
 * its size. ReleaseGUIResources returns everything to the initial state.
 */
#include "Runtime/IMGUI/GUIResources.h"

#include <limits>

#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Text/Font.h"

namespace
{
constexpr int kGUIClipTextureMatrix = 14;
constexpr int kClipTextureSize = 16;

// Holds instance IDs instead of pointers, with 0 for none, so a destroyed object shows up as a
// failed lookup and not as a dangling pointer.
struct GUIResourceIDs
{
    int32_t blitMaterial = 0;
    int32_t clipMaterial = 0;
    int32_t clipTextMaterial = 0;
    int32_t roundedRectMaterial = 0;
    int32_t clipTexture = 0;
    int32_t defaultFont = 0;
    int32_t defaultSkin = 0;
    int32_t styleDefaultFont = 0;
    Rectf clipRect{0.0f, 0.0f, 1.0f, 1.0f};
};
GUIResourceIDs s_Resources;

// Opaque inside, transparent on the one-texel border.
void FillClipTexel(Texture2D&, uint8_t* texel, int x, int y, int width, int height)
{
    *texel = (x == 0 || y == 0 || x == width - 1 || y == height - 1) ? 0 : 255;
}

// The cached object when it is still there and of the class.
template<typename T>
T* Cached(int32_t instanceID)
{
    Object* live = ResolvePPtr(instanceID);
    // The class test protects the cast: an ID that resolves to another kind of object counts as
    // missing.
    return live != nullptr && live->IsDerivedFrom(T::s_ClassTypeRecord) ? static_cast<T*>(live) : nullptr;
}

Texture2D* GetOrCreateClipTexture()
{
    if (Texture2D* live = Cached<Texture2D>(s_Resources.clipTexture))
        return live;
    if (!IsGfxDeviceCreated())
        return nullptr;
    Texture2D* texture = CreateBuiltinTexture2D("FenraGUIClip", kClipTextureSize, kClipTextureSize, kTexFormatAlpha8,
                                                &FillClipTexel, false, false);
    // The slot is left as it was on failure, so a later request tries again.
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    s_Resources.clipTexture = texture->GetInstanceID();
    // Bound by name in the global properties, so shaders can read the texture without each
    // material being given it.
    if (gGlobalPassApplyContext != nullptr)
        gGlobalPassApplyContext->properties.AssignTexture(
            TexturePropertyName(FastPropertyName::GetID("_GUIClipTexture")), texture);
    return texture;
}

Material* GetOrCreateGUIMaterial(int32_t& instanceID, const char* shaderName)
{
    if (Material* live = Cached<Material>(instanceID))
        return live;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    // A shader that is not found leaves the slot alone, and the next request searches again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    // The result is ignored on purpose: the material is returned even when there is no device to
    // make the texture on.
    GetOrCreateClipTexture();
    return material;
}

void CleanupGUIResources(void*)
{
    ReleaseGUIResources();
}
// Only clean-up is registered; creation waits for the first request.
RegisterRuntimeInitializeAndCleanup s_GUIResourcesCleanup(nullptr, &CleanupGUIResources);
}

Material* GetGUIBlitMaterial()
{
    return GetOrCreateGUIMaterial(s_Resources.blitMaterial, "Hidden/Internal-GUITextureBlit");
}

Material* GetGUIClipMaterial()
{
    return GetOrCreateGUIMaterial(s_Resources.clipMaterial, "Hidden/Internal-GUITextureClip");
}

Material* GetGUIClipTextMaterial()
{
    return GetOrCreateGUIMaterial(s_Resources.clipTextMaterial, "Hidden/Internal-GUITextureClipText");
}

Material* GetGUIRoundedRectMaterial()
{
    return GetOrCreateGUIMaterial(s_Resources.roundedRectMaterial, "Hidden/Internal-GUIRoundedRect");
}

Texture2D* GetGUIClipTexture()
{
    return GetOrCreateClipTexture();
}

// The texture is 16 texels wide with a one-texel border, so the opaque part runs from 1/16 =
// 0.0625 to 15/16 = 0.9375, a span of 0.875. For x = 100 and width = 200 the scale is 0.004375 and
// the offset -0.375: x = 100 maps to 0.0625 and x = 300 to 0.9375. Points outside the rectangle
// land on or beyond the transparent border.
void SetGUIClipRect(const Rectf& rect)
{
    s_Resources.clipRect = rect;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const float sx = rect.width > 0.0f ? 0.875f / rect.width : kInfinity;
    const float sy = rect.height > 0.0f ? 0.875f / rect.height : kInfinity;
    Matrix4x4f matrix;
    for (float& value : matrix.m_Data)
        value = 0.0f;
    matrix.Get(0, 0) = sx;
    matrix.Get(0, 3) = 0.0625f - rect.x * sx;
    matrix.Get(1, 1) = sy;
    matrix.Get(1, 3) = 0.0625f - rect.y * sy;
    // The third row has no scale, so z comes out as 1 whatever the input.
    matrix.Get(2, 3) = 1.0f;
    matrix.Get(3, 3) = 1.0f;
    // The rectangle is already stored, so GetGUIClipRect answers correctly without a device; only
    // the shader matrix is skipped.
    if (!IsGfxDeviceCreated())
        return;
    BuiltinParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    builtins.matrices[kGUIClipTextureMatrix] = matrix;
    builtins.changed = 1;
}

const Rectf& GetGUIClipRect()
{
    return s_Resources.clipRect;
}

TextRendering::Font* GetDefaultGUIFont()
{
    if (TextRendering::Font* live = Cached<TextRendering::Font>(s_Resources.defaultFont))
        return live;
    Object* font = nullptr;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManager())
        font = resources->GetResource(TextRendering::Font::s_ClassTypeRecord, "Arial.ttf");
    // A failed load stores 0, so each later call searches the built-in resources again.
    s_Resources.defaultFont = font != nullptr ? font->GetInstanceID() : 0;
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return static_cast<TextRendering::Font*>(font);
}

Object* GetDefaultGUISkin()
{
    if (ScriptBehaviour* live = Cached<ScriptBehaviour>(s_Resources.defaultSkin))
        return live;
    Object* skin = nullptr;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManager())
    {
        // The skin's script first: the skin's managed fields are read by its class.
        if (resources->GetResource(ScriptAsset::s_ClassTypeRecord, "GUISkin") != nullptr)
            skin = resources->GetResource(ScriptBehaviour::s_ClassTypeRecord, "GameSkin/GameSkin.guiskin");
    }
    // As with the font, 0 after a failure makes the next call try again. The skin is not even
    // requested when its script is missing.
    s_Resources.defaultSkin = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}

void SetGUIStyleDefaultFont(int32_t fontInstanceID)
{
    // Just the ID is kept, with no check that it names a live font; the user of the value has to
    // resolve it.
    s_Resources.styleDefaultFont = fontInstanceID;
}

int32_t GetGUIStyleDefaultFont()
{
    return s_Resources.styleDefaultFont;
}

void ReleaseGUIResources()
{
    // Materials go first, because the reset below forgets their IDs. The reset also puts the clip
    // rectangle back to the unit square and the style font to 0; later getters build afresh.
    for (int32_t* material : {&s_Resources.blitMaterial, &s_Resources.clipMaterial, &s_Resources.clipTextMaterial,
                              &s_Resources.roundedRectMaterial})
        DestroySlotMaterial(*material);
    s_Resources = GUIResourceIDs{};
}
