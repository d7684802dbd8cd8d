// The procedural texture's data and device state; its stored form:
// ProceduralTextureTransfers.cpp.
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord ProceduralTexture::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<ProceduralTexture>,
                                                               .className = "ProceduralTexture",
                                                               .persistentTypeID = 186,
                                                               .size = sizeof(ProceduralTexture)};

void RegisterClass_ProceduralTexture(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ProceduralTexture::s_ClassTypeRecord, nullptr, nullptr, nullptr});
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture() = default;

// Releases the device texture before the base class cleans up the object.
void ProceduralTexture::CleanupBeforeDestroy()
{
    UnloadFromGfxDevice(false);
    Texture::CleanupBeforeDestroy();
}

// Makes a new texture from the source's output description and settings, owned by the given
// material, or by none (ID 0) when it is null. Pixels are not copied; they arrive later through
// UploadGeneratedOutput.
ProceduralTexture* ProceduralTexture::Create(const ProceduralTexture& source, const ProceduralMaterial* material)
{
    auto* texture = static_cast<ProceduralTexture*>(
        Object::ProduceObject(s_ClassTypeRecord, &s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetToDefaults();
    // Waking comes before the copying below because it can upload a placeholder, and the device
    // state that results must survive the assignment of the record.
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    const int materialID = material != nullptr ? material->GetInstanceID() : 0;
    texture->m_SubstanceMaterial.SetInstanceID(materialID);
    texture->m_OwnerID = materialID;

    ProceduralOutputRecord record = source.m_Output;
    record.usage = source.m_LightmapFormat;
    record.textureID = texture->GetInstanceID();
    // The pending bit makes the first generated upload call BindInMaterial, which puts this
    // texture in the source's place.
    record.flags = (record.flags | kProceduralOutputBindPending) & ~uint32_t(kProceduralOutputCloned);
    // The new texture's own device state, not the source's.
    record.uploadState = texture->m_Output.uploadState;
    // This bit decides whether UnloadFromGfxDevice deletes the device texture. Taking it from the
    // source could delete one that this object never uploaded, or leave its own undeleted.
    record.flags = (record.flags & ~uint32_t(kProceduralOutputUploaded)) |
                   (texture->m_Output.flags & kProceduralOutputUploaded);
    texture->m_Output = record;
    // BindInMaterial compares against this ID to find the properties that still show the source.
    texture->m_SourceTextureID = source.GetUnmodifiedTextureID();
    texture->SetName(source.GetName());
    if (texture->m_LightmapFormat != source.m_LightmapFormat)
    {
        texture->m_LightmapFormat = source.m_LightmapFormat;
        texture->ApplySettings();
    }
    texture->m_ColorSpace = source.m_ColorSpace;
    return texture;
}

void ProceduralTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // The ID comes from the live object, so whatever the record held before is replaced.
    m_Output.textureID = GetInstanceID();
    // Resolving loads the material (not while cloning, mode bit 0x2).
    if ((int(mode) & 0x2) == 0)
        m_SubstanceMaterial.Resolve();
    // Baked pixels replace an empty or placeholder state, while a texture already baked or
    // generated is left alone. The placeholder is used just when nothing is uploaded and no baked
    // data is at hand.
    const int32_t state = m_Output.uploadState;
    if (m_BakedParameters.width != 0 && !m_BakedData.empty() &&
        (state == kProceduralUploadNothing || state == kProceduralUploadPlaceholder))
        UploadBakedTexture();
    else if (state == kProceduralUploadNothing)
        UploadPlaceholder();
    m_Output.engineFormat = EngineFormatForOutputFormat(m_Output.format);
    // A usage of 3 is turned into 4 before it is copied, so the output record and the texture hold
    // the same value.
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
    m_Output.usage = m_LightmapFormat;
}

int ProceduralTexture::GetDimension() const
{
    return kTexDim2D;
}

// Formats 0 and 2 select the compressed engine formats. 1, 3 and any unknown value give plain
// RGBA32.
int32_t ProceduralTexture::EngineFormatForOutputFormat(int32_t format)
{
    switch (format)
    {
    case 0: return kTexFormatPVRTC_RGBA4;
    case 2: return kTexFormatPVRTC_RGB4;
    default: return kTexFormatRGBA32;
    }
}

// The uploaded bit guards the deletion, so repeated calls do nothing. Bit and state are reset even
// when the device is already gone, which makes a later upload start afresh.
void ProceduralTexture::UnloadFromGfxDevice(bool /*forceAll*/)
{
    if ((m_Output.flags & kProceduralOutputUploaded) == 0)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Output.flags &= ~uint32_t(kProceduralOutputUploaded);
    m_Output.uploadState = kProceduralUploadNothing;
}

bool ProceduralTexture::ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool /*chooseMip*/,
                                     int /*image*/)
{
    if (!destination.HasData())
        return false;
    bool read = false;
    // Pixels can be written straight into the destination only if it has the same size, is RGBA32
    // and has no gaps between rows: a width of 256 needs rows of exactly 1024 bytes. Any other
    // destination goes through a temporary image and a blit.
    if (destination.GetFormat() == kTexFormatRGBA32 && destination.GetWidth() == m_BakedParameters.width &&
        destination.GetHeight() == m_BakedParameters.height &&
        destination.GetRowBytes() == destination.GetWidth() * 4)
    {
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(destination.GetImageData()));
    }
    else
    {
        dynamic_array<uint8_t> pixels(kMemGI);
        // Negative dimensions are raised to 0 before the conversion to size_t, where they would
        // turn into huge counts. The buffer is then empty and the read counts as failed.
        pixels.resize_uninitialized(size_t(std::max(m_BakedParameters.width, 0)) *
                                    size_t(std::max(m_BakedParameters.height, 0)) * 4);
        read = !pixels.empty() && ReadPixels32(reinterpret_cast<ColorRGBA32*>(pixels.data()));
        if (read)
        {
            const ImageReference source(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                                        kTexFormatRGBA32, pixels.data());
            BlitImage(destination, source, blitMode);
        }
    }
    if (!read)
        ErrorStringWithInstanceID("Texture data not accessible.", GetInstanceID());
    return read;
}

// Restores the baked image. UploadBakedTexture empties m_BakedData, so after a baked upload the
// pixels have to come from disk again; with a baked width of 0 there is nothing to restore.
void ProceduralTexture::Reload()
{
    if (m_BakedParameters.width == 0)
        return;
    if (!m_BakedData.empty())
    {
        UploadBakedTexture();
        return;
    }
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReloadFromDisk(*this);
}

// Replaces the source texture with this one in each saved texture property of the owner that still
// shows it. Properties that show some other texture are left alone.
void ProceduralTexture::BindInMaterial()
{
    auto* owner = dynamic_cast<ProceduralMaterial*>(Object::FindLiveObject(m_OwnerID));
    if (owner != nullptr)
    {
        owner->UnshareMaterialData();
        // The property IDs are collected first, because SetTexture may change the map that the
        // loop would be walking.
        dynamic_array<int> properties(kMemTempAlloc);
        for (const auto& [id, entry] : owner->GetSavedProperties().m_TexEnvs)
            properties.push_back(id);
        for (int id : properties)
        {
            Texture* shown = owner->GetTexture(id);
            if (shown != nullptr && shown != this && shown->GetUnmodifiedTextureID() == m_SourceTextureID)
                owner->SetTexture(id, this);
        }
    }
    // Cleared even when no owner was found, so later uploads do not try again unless the bit is
    // set anew.
    m_Output.flags &= ~uint32_t(kProceduralOutputBindPending);
}

void ProceduralTexture::CorrectFormat()
{
    // The unsigned comparison catches negative values too: -1 becomes 4294967295, is above 3 and
    // is reset to 0.
    if (uint32_t(m_Output.format) > 3)
        m_Output.format = 0;
}

// Looks up the kit's format number in a fixed table, so 64 gives engine format 20. An unlisted
// number is logged and treated as RGBA32, and the upload goes ahead with that.
int32_t ProceduralTexture::EngineFormatForKitFormat(int kitFormat)
{
    struct Row
    {
        int kit;
        int32_t engine;
    };
    static constexpr Row kFormats[] = {{0, 4}, {1, 10}, {7, 33}, {11, 34}, {17, 12}, {64, 20}, {80, 19}};
    for (const Row& row : kFormats)
    {
        if (row.kit == kitFormat)
            return row.engine;
    }
    ErrorString(FormatString("Substance output format %d is not supposed to be generated by the Substance engine",
                             kitFormat)
                    .c_str());
    return kTexFormatRGBA32;
}

// Sends the pixels to m_TexID and changes no state of its own; callers register the texture and
// set the flag and upload state. A mip count below 1 is sent as 1.
void ProceduralTexture::UploadPixels(const uint8_t* data, uint64_t size, const TextureParameters& parameters)
{
    TextureUpload2DRecord record;
    record.texture = m_TexID;
    record.data = data;
    record.dataSize = size;
    record.width = parameters.width;
    record.height = parameters.height;
    record.mipCount = std::max(parameters.mipLevels, 1);
    record.format = TextureFormat(parameters.textureFormat);
    record.usage = m_LightmapFormat;
    record.colorSpace = GetActiveTextureColorSpace();
    record.masterTextureLimit = GetMasterTextureLimit();
    record.device = &GetGfxDevice();
    UploadTexture2DData(record);
}

// Belongs after the upload itself: it marks the device texture as present, which is what allows
// UnloadFromGfxDevice to delete it. The caller sets the upload state, since that differs between
// placeholder and baked data.
void ProceduralTexture::FinishUpload(bool hasMips)
{
    RegisterTextureID(m_TexID, this);
    m_Output.flags |= kProceduralOutputUploaded;
    ApplySamplerSettingsOnDevice(m_TextureSettings, m_TexID, GetDimension(), hasMips, GetActiveTextureColorSpace(),
                                 GetShadowSamplingMode(), false);
}

// Shows a single opaque red texel until real pixels arrive. Without a device it returns before the
// placeholder state is recorded, so a later wake can try again.
void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice(false);
    if (!IsGfxDeviceCreated())
        return;
    static const uint8_t kTexel[4] = {0xff, 0x00, 0x00, 0xff};
    GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, kTexel, sizeof(kTexel), 1, 1,
                                   int(TextureFormatToGfxFormat(kTexFormatRGBA32, false)), 1, uint32_t(m_LightmapFormat));
    FinishUpload(false);
    m_Output.uploadState = kProceduralUploadPlaceholder;
}

void ProceduralTexture::UploadBakedTexture()
{
    // Unloading comes first because it resets the upload state, which is set again at the end.
    UnloadFromGfxDevice(false);
    if (!IsGfxDeviceCreated() || m_BakedParameters.width <= 0 || m_BakedParameters.height <= 0)
        return;
    // The texel size is the reciprocal of the side length, 1/256 = 0.00390625 for 256. The check
    // above keeps zero out of the division.
    m_TexelSizeX = 1.0f / float(m_BakedParameters.width);
    m_TexelSizeY = 1.0f / float(m_BakedParameters.height);
    UploadPixels(m_BakedData.data(), m_BakedData.size(), m_BakedParameters);
    FinishUpload(m_BakedParameters.mipLevels != 1);
    m_Output.uploadState = kProceduralUploadBaked;
    m_TextureParameters = m_BakedParameters;
    // The pixels are dropped once uploaded, after which ReadPixels32 fails and Reload has to go to
    // disk.
    m_BakedData.resize_uninitialized(0);
}

// Uploads freshly generated or cached pixels, which must hold at least the size computed from the
// descriptor, as no length is passed in. A mip count of 0 is replaced in the caller's descriptor
// too: 256 by 128 becomes 9 levels.
void ProceduralTexture::UploadGeneratedOutput(const uint8_t* pixels, ProceduralOutputDescriptor& descriptor)
{
    if (descriptor.mipCount == 0)
        descriptor.mipCount = uint8_t(CalculateMipMapCount3D(descriptor.width, descriptor.height, 1));
    const int32_t engineFormat = EngineFormatForKitFormat(descriptor.kitFormat);
    const TextureParameters parameters{descriptor.width, descriptor.height, descriptor.mipCount, engineFormat};
    // The device texture is kept when size, mip count and format match the last upload, and the
    // new pixels go over the old ones. Any difference means deleting it first.
    if (!m_HasData || !(parameters == m_TextureParameters))
        UnloadFromGfxDevice(false);
    const uint64_t size = CalculateImageMipMapSize(parameters.width, parameters.height, TextureFormat(engineFormat),
                                                   parameters.mipLevels);
    if (parameters.width > 0 && parameters.height > 0)
    {
        m_TexelSizeX = 1.0f / float(parameters.width);
        m_TexelSizeY = 1.0f / float(parameters.height);
    }
    if (IsGfxDeviceCreated())
    {
        UploadPixels(pixels, size, parameters);
        RegisterTextureID(m_TexID, this);
        m_Output.flags |= kProceduralOutputUploaded;
    }
    m_TextureParameters = parameters;
    m_HasData = parameters.width != 0;

    // A readable material keeps the first level of 32-bit outputs.
    const ProceduralMaterial* owner = dynamic_cast<ProceduralMaterial*>(Object::FindLiveObject(m_OwnerID));
    if (owner != nullptr && (engineFormat == kTexFormatRGBA32 || engineFormat == kTexFormatARGB32) &&
        (owner->GetFlags() & kProceduralReadable) != 0)
    {
        // Just the first level is copied, 262144 bytes for 256 by 256, which is all that
        // ReadPixels32 uses.
        const size_t bytes = size_t(parameters.width) * size_t(parameters.height) * 4;
        m_BakedData.assign(pixels, pixels + bytes);
        m_BakedParameters = parameters;
    }
    // Binding waits until here, so the material goes on showing the source texture until this one
    // has its generated pixels.
    if ((m_Output.flags & kProceduralOutputBindPending) != 0)
        BindInMaterial();
    if (IsGfxDeviceCreated())
        ApplySamplerSettingsOnDevice(m_TextureSettings, m_TexID, GetDimension(), parameters.mipLevels != 1,
                                     GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
    m_Output.uploadState = kProceduralUploadGenerated;
}

// Copies the first level as RGBA32 into the destination, which must hold width * height * 4 bytes.
// A wrong output format or an unreadable material gives a warning, whereas missing pixels just
// return false. Without a live owner the readable check is skipped.
bool ProceduralTexture::ReadPixels32(ColorRGBA32* destination)
{
    const ProceduralMaterial* owner = dynamic_cast<ProceduralMaterial*>(Object::FindLiveObject(m_OwnerID));
    const char* ownerName = owner != nullptr ? owner->GetName() : "";
    if (m_Output.format != kRawFormat)
    {
        WarningString(
            FormatString("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                         ownerName)
                .c_str());
        return false;
    }
    if (owner != nullptr && (owner->GetFlags() & kProceduralReadable) == 0)
    {
        WarningString(FormatString("The isReadable property of Substance %s should be set to true in order to use "
                                   "GetPixels32 on its texture outputs.",
                                   ownerName)
                          .c_str());
        return false;
    }
    const int format = m_BakedParameters.textureFormat;
    const size_t bytes = size_t(m_BakedParameters.width) * size_t(m_BakedParameters.height) * 4;
    // The data may be longer than the first level, as a baked mip chain is, but never shorter, or
    // the blit would read past its end.
    if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32) || m_BakedData.size() < bytes)
        return false;
    const ImageReference source(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                                TextureFormat(format), m_BakedData.data());
    const ImageReference target(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                                kTexFormatRGBA32, destination);
    // The blit also handles the channel order, as the stored pixels may be ARGB32 while the target
    // is RGBA32.
    BlitImage(target, source, kImageBlitCopy);
    return true;
}
