/*
 * Keeps one texture object whose size and native texture are replaced from outside.
 * GetLowerResBlitTexture makes it on demand and hands it to the screen manager, SetSurface points
 * its texture id at another native texture, and the clean-up undoes both links before the object
 * goes.
 */
#include "Runtime/Graphics/RenderTexture/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

constinit ClassTypeRecord LowerResBlitTexture::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                                 .factory = &ObjectFactory<LowerResBlitTexture>,
                                                                 .className = "LowerResBlitTexture",
                                                                 .persistentTypeID = 1480428607,
                                                                 .size = sizeof(LowerResBlitTexture)};

void RegisterClass_LowerResBlitTexture(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&LowerResBlitTexture::s_ClassTypeRecord});
}

namespace
{
constexpr uint32_t kEngineObjectHideFlags = 61;
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    // The screen manager's pointer is dropped only if it still names this object, so destroying
    // another instance leaves the current one in place.
    if (ScreenManager* screen = GetScreenManager(); screen != nullptr && screen->GetLowerResBlitTexture() == this)
        screen->SetLowerResBlitTexture(nullptr);
    if (m_TexID != 0 && TextureIdMap::IsInitialized())
        TextureIdMap::Remove(m_TexID);
    Texture::CleanupBeforeDestroy();
}

int LowerResBlitTexture::GetDimension() const
{
    return kTexDim2D;
}

void LowerResBlitTexture::SetSurface(int width, int height, intptr_t nativeTexture)
{
    m_Width = width;
    m_Height = height;
    // A width of 960 gives 1/960; a size of zero gives 1 instead of a division by zero.
    m_TexelSizeX = width != 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height != 0 ? 1.0f / float(height) : 1.0f;
    if (IsGfxDeviceCreated() && GetGfxDevice().GetRenderer() == kGfxRendererMetal)
        m_TexelSizeY = -m_TexelSizeY;
    // The id stays the same and only the native texture behind it changes, so a new surface needs
    // no new id.
    if (m_TexID != 0 && TextureIdMap::IsInitialized())
        TextureIdMap::Update(m_TexID, nativeTexture);
}

LowerResBlitTexture* GetLowerResBlitTexture()
{
    ScreenManager* screen = GetScreenManager();
    if (screen == nullptr)
        return nullptr;
    if (LowerResBlitTexture* texture = screen->GetLowerResBlitTexture())
        return texture;
    LowerResBlitTexture* texture = static_cast<LowerResBlitTexture*>(
        Object::ProduceObject(LowerResBlitTexture::s_ClassTypeRecord, &LowerResBlitTexture::s_ClassTypeRecord, 0,
                              kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // The object is reset, then awakened, and given to the screen manager last, so that later
    // calls find it fully set up.
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    texture->SetHideFlags(kEngineObjectHideFlags);
    screen->SetLowerResBlitTexture(texture);
    return texture;
}
