#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Materials/TextureObjectService.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"

constinit ClassTypeRecord Texture::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                     .className = "Texture",
                                                     .persistentTypeID = 27,
                                                     .size = sizeof(Texture),
                                                     .isAbstract = true};

namespace
{
// The texture registry: (texture id, texture) pairs in id order.
struct RegisteredTexture
{
    TextureID id;
    Texture* texture;
};
dynamic_array<RegisteredTexture>* s_TextureRegistry = nullptr;

// What materials and property sheets, below the textures, ask of them.
class TextureObjects final : public TextureObjectService
{
public:
    Texture* Find(int instanceID) override { return PPtr<Texture>(instanceID).Resolve(); }

    int InstanceID(const Texture& texture) override { return texture.GetInstanceID(); }

    bool Values(const Texture& texture, bool dataSize, TextureObjectValues& values) override
    {
        if (texture.IsUnusableAsShaderInput())
            return false;
        values.textureID = dataSize ? texture.GetTextureID() : texture.GetUnmodifiedTextureID();
        values.dimension = texture.GetDimension();
        values.secondaryID = texture.GetSecondaryTextureID();
        values.hasSecondarySurface = texture.HasSecondarySurface();
        values.multisampled = texture.GetBindMS();
        values.width = dataSize ? texture.GetDataWidth() : texture.GetGPUWidth();
        values.height = dataSize ? texture.GetDataHeight() : texture.GetGPUHeight();
        values.texelSizeX = texture.GetTexelSizeX();
        values.texelSizeY = texture.GetTexelSizeY();
        values.storedColorSpace = texture.GetStoredColorSpace();
        values.usageMode = texture.GetUsageMode();
        return true;
    }
};

TextureObjects s_TextureObjects;

void CreateTextureRegistry(void*)
{
    s_TextureRegistry = FENRA_NEW(dynamic_array<RegisteredTexture>, kMemTexture)(kMemTexture);
    ServiceRegistry::Install<TextureObjectService>(s_TextureObjects);
}

void DestroyTextureRegistry(void*)
{
    ServiceRegistry::Uninstall<TextureObjectService>(s_TextureObjects);
    FENRA_DELETE(s_TextureRegistry, kMemTexture);
    s_TextureRegistry = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_TextureRegistryInitializer(&CreateTextureRegistry,
                                                                         &DestroyTextureRegistry);

RegisteredTexture* FindRegistered(TextureID id)
{
    if (s_TextureRegistry == nullptr)
        return nullptr;
    RegisteredTexture* found =
        std::lower_bound(s_TextureRegistry->begin(), s_TextureRegistry->end(), id,
                         [](const RegisteredTexture& entry, TextureID key) { return entry.id < key; });
    return found != s_TextureRegistry->end() && found->id == id ? found : nullptr;
}

bool IsPowerOfTwoSize(int width, int height)
{
    return width > 0 && height > 0 && std::has_single_bit(unsigned(width)) && std::has_single_bit(unsigned(height));
}
} // namespace

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    if (IsRealGfxDeviceCreated())
        m_TexID = GetRealGfxDevice().AllocateTextureID();
}

Texture::~Texture()
{
    ReleaseImageData();
}

void Texture::ReleaseImageData()
{
    if (m_ImageData != nullptr)
        m_ImageData->Release();
    m_ImageData = nullptr;
}

void Texture::CleanupBeforeDestroy()
{
    NamedObject::CleanupBeforeDestroy();
    if (m_TexID == 0)
        return;
    if (const RegisteredTexture* entry = FindRegistered(m_TexID); entry != nullptr && entry->texture == this)
        UnregisterTextureID(m_TexID);
    if (gGlobalPassApplyContext != nullptr)
        gGlobalPassApplyContext->properties.ClearTextureID(static_cast<int32_t>(m_TexID));
    if (IsRealGfxDeviceCreated())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
}

void Texture::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    NamedObject::SetName(name);
    if (changed && m_TexID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().SetTextureName(m_TexID, GetName());
}

void RegisterClass_Texture(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Texture::s_ClassTypeRecord});
}

// Sampler settings ------------------------------------------------------------

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, int32_t(kTexFilterPoint), int32_t(kTexFilterTrilinear));
    for (int32_t* wrap : {&m_WrapU, &m_WrapV, &m_WrapW})
        *wrap = std::clamp(*wrap, int32_t(kTexWrapRepeat), int32_t(kTexWrapMirrorOnce));
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    const bool isNPOT = !IsPowerOfTwoSize(GetGPUWidth(), GetGPUHeight());
    ApplySamplerSettingsOnDevice(m_TextureSettings, m_TexID, GetDimension(), HasMipMap(),
                                 GetActiveTextureColorSpace(), GetShadowSamplingMode(), isNPOT);
}

void Texture::ApplySamplerSettings(const GLTextureSettings& settings, GfxDevice& device, TextureID texture,
                                   int dimension, bool hasMips, int colorSpace, int shadowSamplingMode, bool isNPOT)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t wraps[3] = {settings.m_WrapU, settings.m_WrapV, settings.m_WrapW};
    for (int32_t& wrap : wraps)
        wrap = std::clamp(wrap, int32_t(kTexWrapRepeat), int32_t(kTexWrapMirrorOnce));
    if (isNPOT && caps.npotSupport < 2 && dimension == kTexDim2D)
        wraps[0] = wraps[1] = wraps[2] = kTexWrapClamp;
    if (!caps.hasMirrorOnce && std::find(wraps, wraps + 3, int32_t(kTexWrapMirrorOnce)) != wraps + 3)
    {
        WarningString("Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap "
                      "mode instead, check SystemInfo.supportsTextureWrapMirrorOnce before using.\n");
        std::replace(wraps, wraps + 3, int32_t(kTexWrapMirrorOnce), int32_t(kTexWrapMirror));
    }
    int32_t filter = settings.m_FilterMode;
    if (filter == kTexFilterTrilinear && !hasMips)
        filter = kTexFilterBilinear;
    int32_t aniso;
    if (settings.m_Aniso == 0 || filter == kTexFilterPoint)
        aniso = 1;
    else if (settings.m_Aniso < GetUserMinAniso())
        aniso = GetUserMinAniso();
    else
        aniso = std::min(settings.m_Aniso, GetUserMaxAniso());

    GfxTextureSamplingParams params = {};
    params.dimension = dimension;
    params.filter = filter;
    params.wrapU = wraps[0];
    params.wrapV = wraps[1];
    params.wrapW = wraps[2];
    params.anisoLevel = aniso;
    params.mipBias = settings.m_MipBias;
    params.hasMipmaps = hasMips;
    params.colorSpace = colorSpace;
    params.compareMode = shadowSamplingMode;
    device.SetTextureParams(texture, params);
}

void Texture::ApplySamplerSettingsOnDevice(const GLTextureSettings& settings, TextureID texture, int dimension,
                                           bool hasMips, int colorSpace, int shadowSamplingMode, bool isNPOT)
{
    if (IsGfxDeviceCreated())
        ApplySamplerSettings(settings, GetGfxDevice(), texture, dimension, hasMips, colorSpace, shadowSamplingMode,
                             isNPOT);
}

bool Texture::NPOTSupported(bool hasMips)
{
    const int support = GetGraphicsCaps().npotSupport;
    return hasMips ? support == 2 : support > 0;
}

void Texture::ClampFilterForTextureFormat(GLTextureSettings& settings, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool half = format >= kTexFormatRHalf && format <= kTexFormatRGBAHalf;
    const bool isFloat = format == kTexFormatARGBFloat || format == kTexFormatRFloat || format == kTexFormatRGFloat ||
                         format == kTexFormatRGBAFloat || format == kTexFormatRGBFloat;
    if ((half && !caps.hasHalfFloatFiltering) || (isFloat && !caps.hasFloatFiltering))
        settings.m_FilterMode = kTexFilterPoint;
}

void Texture::ClampFilterForRenderTextureFormat(GLTextureSettings& settings, RenderTextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool half = format == 2 || format == 13 || format == 15;
    const bool isFloat = format == 11 || format == 12 || format == 14;
    const bool depth = format == 1;
    if ((half && !caps.hasHalfFloatFiltering) || (isFloat && !caps.hasFloatFiltering) ||
        (depth && !caps.hasDepthTextureFiltering))
        settings.m_FilterMode = kTexFilterPoint;
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    GLTextureSettings& s = m_TextureSettings;
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetUsageMode(int usage)
{
    if (m_LightmapFormat == usage)
        return;
    m_LightmapFormat = usage;
    ApplySettings();
}

void* Texture::GetNativeTexturePointer()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetNativeTexturePointer(GetTextureID()) : nullptr;
}

// Registry --------------------------------------------------------------------

Texture* Texture::FindTextureByID(TextureID texture)
{
    const RegisteredTexture* entry = FindRegistered(texture);
    return entry != nullptr ? entry->texture : nullptr;
}

void Texture::RegisterTextureID(TextureID texture, Texture* owner)
{
    if (s_TextureRegistry == nullptr || FindRegistered(texture) != nullptr)
        return;
    RegisteredTexture* position =
        std::lower_bound(s_TextureRegistry->begin(), s_TextureRegistry->end(), texture,
                         [](const RegisteredTexture& entry, TextureID key) { return entry.id < key; });
    s_TextureRegistry->insert(position, RegisteredTexture{texture, owner});
}

void Texture::UnregisterTextureID(TextureID texture)
{
    if (RegisteredTexture* entry = FindRegistered(texture))
        s_TextureRegistry->erase(entry);
}

// Reloading -------------------------------------------------------------------

bool Texture::IsStoredOnDisk() const
{
    if (!IsPersistent())
        return false;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailableOnDisk(GetInstanceID());
}

bool Texture::ReloadFromDisk(bool hasImageData, bool isReadable)
{
    if (hasImageData || isReadable)
        return false;
    const GLTextureSettings saved = m_TextureSettings;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (IsPersistent() && manager != nullptr)
        manager->ReloadFromDisk(*this);
    m_TextureSettings = saved;
    ApplySettings();
    return true;
}

void Texture::FillRequestSource(AsyncUploadRequest& request)
{
    FileSystem* fileSystem = GetFileSystem();
    request.filePath = fileSystem != nullptr ? fileSystem->ToAbsolutePath(m_StreamData.path.c_str()) : m_StreamData.path;
    request.textureName = GetName();
    request.textureID = int32_t(m_TexID);
    request.texture = this;
    request.fileOffset = m_StreamData.offset;
    request.streamEnd = m_StreamData.offset + m_StreamData.size;
}

void Texture::PrepareStreamedUpload(int requestKind, int mipCount)
{
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (m_StreamData.path.empty() || manager == nullptr)
        return;
    AsyncUploadRequest& request = *manager->AcquireRequest();
    FillRequestSource(request);
    request.dataWidth = GetDataWidth();
    request.dataHeight = GetDataHeight();
    request.requestKind = requestKind;
    request.mipBias = m_TextureSettings.m_MipBias;
    request.settings = 0;
    request.SetSettingsField(kUploadSettingsMipCountShift, 8, uint32_t(std::max(1, mipCount)));
    request.SetSettingsField(kUploadSettingsAnisoShift, 6, uint32_t(m_TextureSettings.m_Aniso));
    request.SetSettingsField(kUploadSettingsDimensionShift, 4, uint32_t(GetDimension()));
    request.SetSettingsField(kUploadSettingsUsageShift, 4, uint32_t(m_LightmapFormat));
    request.SetSettingsField(kUploadSettingsFilterShift, 3, uint32_t(m_TextureSettings.m_FilterMode));
    request.SetSettingsField(kUploadSettingsWrapUShift, 2, uint32_t(m_TextureSettings.m_WrapU));
    request.SetSettingsField(kUploadSettingsWrapVShift, 2, uint32_t(m_TextureSettings.m_WrapV));
    request.SetSettingsField(kUploadSettingsWrapWShift, 2, uint32_t(m_TextureSettings.m_WrapW));
    request.forcedFallbackFormat = m_ForcedFallbackFormat;
    request.flags = uint8_t(GetActiveTextureColorSpace() & kUploadColorSpaceMask);
    if (m_DownscaleFallback)
        request.flags |= kUploadDownscaleFallback;
    PrepareAsyncUpload(request, 0);
    const AsyncUploadTicket queued = manager->QueueRequest(&request);
    SetUploadRequest(queued.request, queued.ticket);
}

bool Texture::UploadFromStreamData()
{
    if (m_StreamData.path.empty())
        return false;
    RegisterTextureID(m_TexID, this);
    if (m_UploadRequest == nullptr)
    {
        ErrorStringWithInstanceID("No texture data available. Please mark the texture readable or don't instantiate it.",
                                  GetInstanceID());
        return true;
    }
    if (!AsyncUploadManager::IsRequestDone(m_UploadRequest, m_UploadTicket) && IsGfxDeviceCreated())
        GetGfxDevice().AsyncUploadWait(int32_t(m_TexID), m_UploadRequest, m_UploadTicket, GetAsyncUploadBufferSize());
    return true;
}

template<typename TransferFunction>
void Texture::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    transfer.Transfer(m_DownscaleFallback, "m_DownscaleFallback");
    transfer.Align();
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Texture, NamedObject)
