// The procedural texture's data and device state; its stored form:
// ProceduralTextureTransfers.cpp.
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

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

void ProceduralTexture::CleanupBeforeDestroy()
{
    UnloadFromGfxDevice(false);
    Texture::CleanupBeforeDestroy();
}

int ProceduralTexture::GetDimension() const
{
    return kTexDim2D;
}

int32_t ProceduralTexture::EngineFormatForOutputFormat(int32_t format)
{
    switch (format)
    {
    case 0: return kTexFormatPVRTC_RGBA4;
    case 2: return kTexFormatPVRTC_RGB4;
    default: return kTexFormatRGBA32;
    }
}

void ProceduralTexture::UnloadFromGfxDevice(bool /*forceAll*/)
{
    if ((m_Output.flags & kProceduralOutputUploaded) == 0)
        return;
    if (IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Output.flags &= ~uint32_t(kProceduralOutputUploaded);
    m_Output.uploadState = kProceduralUploadNothing;
}

bool ProceduralTexture::ExtractImage(const ImageReference& /*destination*/, ImageBlitMode /*blitMode*/,
                                     bool /*chooseMip*/, int /*image*/)
{
    ErrorStringWithInstanceID("Texture data not accessible.", GetInstanceID());
    return false;
}

void ProceduralTexture::CorrectFormat()
{
    if (uint32_t(m_Output.format) > 3)
        m_Output.format = 0;
}
