/*
 * Obtains temporary textures for the rendered image and publishes them as texture properties. Two
 * routes lead to GetGrabTexture: PrepareGrabPass gets the texture before drawing and leaves the
 * copy to ApplyPreparedGrab, while GrabPassImmediate gets, fills and publishes it in one go. Both
 * share the global unnamed texture and the list of named ones, which last until
 * ReleaseGrabTextures returns them or ForgetGrabTextures drops them. ApplyPreparedGrab does
 * nothing for a name that has no record in the map.
 */
#include "Runtime/Shaders/Runtime/GrabPass.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GrabCameraService.h"
#include "Runtime/Shaders/Runtime/GrabTextureService.h"

namespace
{
constexpr const char* kGrabTextureName = "GrabPass Temp";
constexpr uint32_t kGrabTextureFlags = 0x86;
// Added for an sRGB target on a device with sRGB targets.
constexpr uint32_t kGrabTextureSRGBFlags = 0x400;

enum GrabRecordFlags : uint8_t
{
    kGrabUnnamed = 1 << 0,
    kGrabCopied = 1 << 1,
};

struct NamedGrab
{
    int32_t nameID;
    Texture* texture;
};

Texture* gUnnamedGrab = nullptr;
dynamic_array<NamedGrab> gNamedGrabs(kMemDynamicArray);

void CleanupGrabTextures(void*)
{
    ForgetGrabTextures();
}

const RegisterRuntimeInitializeAndCleanup s_GrabTexturesCleanup(nullptr, &CleanupGrabTextures, -1);

// Maps -1 to the id of "_GrabTexture", so an unnamed grab and one that names "_GrabTexture"
// explicitly share one key in a map.
int ResolveName(int nameID)
{
    return nameID == -1 ? GetGrabTextureName() : nameID;
}

RectInt ClampToTexture(RectInt rect, const RenderTextureDescriptor& texture)
{
    // A negative origin is cut off the size: x = -10 with width 100 becomes x = 0 with width 90. A
    // rectangle wholly left of 0 ends with a negative width, which the clamp below turns into 0.
    if (rect.x < 0)
    {
        rect.width += rect.x;
        rect.x = 0;
    }
    if (rect.y < 0)
    {
        rect.height += rect.y;
        rect.y = 0;
    }
    rect.width = std::clamp(rect.width, 0, texture.width);
    rect.height = std::clamp(rect.height, 0, texture.height);
    return rect;
}

// The temporary's description and the rectangle to copy: the active target's, else the camera's.
RenderTextureDescriptor DescribeGrab(const Camera& camera, RectInt& copyRect)
{
    GrabTextureService& textures = ServiceRegistry::Get<GrabTextureService>();
    RenderTextureDescriptor description;
    bool sRGB;
    // An active target decides size, format and sRGB state, and is copied whole; the camera's
    // rectangle and HDR setting count only without one.
    if (Texture* active = textures.Active())
    {
        const RenderTextureDescriptor target = textures.Descriptor(*active);
        description.width = target.width;
        description.height = target.height;
        description.volumeDepth = target.volumeDepth;
        description.colorFormat = target.colorFormat;
        description.dimension = target.dimension;
        sRGB = (target.flags & kRTFlagSRGB) != 0;
        copyRect = {0, 0, target.width, target.height};
    }
    else
    {
        GrabCameraService& cameras = ServiceRegistry::Get<GrabCameraService>();
        copyRect = cameras.PixelRect(camera);
        description.width = copyRect.width;
        description.height = copyRect.height;
        description.volumeDepth = 1;
        description.colorFormat = cameras.IsHDR(camera) ? kRTFormatDefaultHDR : kRTFormatDefault;
        description.dimension = 2;
        sRGB = GetActiveColorSpace() == kLinearColorSpace;
    }
    description.antiAliasing = 1;
    description.depthFormat = 0;
    // The sRGB bits need both an sRGB source and device support: 0x86 then becomes 0x486,
    // otherwise it stays 0x86.
    description.flags = kGrabTextureFlags | (sRGB && GetGraphicsCaps().hasSRGB ? kGrabTextureSRGBFlags : 0);
    return description;
}

TexturePropertyName PropertyOf(int nameID)
{
    return TexturePropertyName(nameID);
}

void SetGrabTexture(ShaderPropertySheet& sheet, int nameID, const Texture& texture)
{
    sheet.AssignTextureWithScaleOffset(PropertyOf(nameID), &texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

}  // namespace

int GetGrabTextureName()
{
    return FastPropertyName::GetID("_GrabTexture");
}

GrabTextureMap::GrabTextureMap(MemLabelId label) : m_Label(label) {}

GrabTextureMap::~GrabTextureMap()
{
    // Frees the records only; the textures they refer to stay in the global list or slot until
    // released there.
    for (auto& [name, record] : m_Records)
        FENRA_DELETE(record, m_Label);
}

GrabTextureMap::Record* GrabTextureMap::Find(int nameID) const
{
    const auto found = m_Records.find(nameID);
    return found != m_Records.end() ? found->second : nullptr;
}

Texture* GetGrabTexture(Camera& camera, int nameID, bool unnamed, bool copyNow, bool* reused)
{
    if (reused != nullptr)
        *reused = false;
    if (!ServiceRegistry::IsInstalled<GrabTextureService>() || !ServiceRegistry::IsInstalled<GrabCameraService>())
        return nullptr;
    GrabTextureService& textures = ServiceRegistry::Get<GrabTextureService>();
    RectInt copyRect;
    RenderTextureDescriptor description = DescribeGrab(camera, copyRect);
    Texture* texture = nullptr;
    if (unnamed)
    {
        // The old texture goes back before the new request, so at most one unnamed grab is held.
        // If the request fails, the slot becomes null and the old texture cannot be released
        // twice.
        if (gUnnamedGrab != nullptr)
            textures.ReleaseTempBuffer(*gUnnamedGrab);
        gUnnamedGrab = texture = textures.GetTempBuffer(description);
    }
    else
    {
        for (const NamedGrab& grab : gNamedGrabs)
        {
            // The match is by name alone, not by camera or description. A hit returns before the
            // set-up and copy below, so the texture keeps its first contents until the list is
            // emptied.
            if (grab.nameID == nameID && grab.texture != nullptr)
            {
                if (reused != nullptr)
                    *reused = true;
                return grab.texture;
            }
        }
        texture = textures.GetTempBuffer(description);
        // A failed request is not recorded, so the next grab of this name asks the pool again.
        if (texture != nullptr)
            gNamedGrabs.push_back({nameID, texture});
    }
    if (texture == nullptr)
        return nullptr;
    textures.SetName(*texture, kGrabTextureName);
    textures.Create(*texture);
    textures.SetContentFlipped(*texture, false);
    if (copyNow)
        textures.GrabPixels(*texture, copyRect);
    textures.SetBilinearFilter(*texture);
    return texture;
}

bool PrepareGrabPass(GrabTextureMap& map, const GloamtexPass& pass, Camera& camera)
{
    const bool unnamed = pass.m_GrabTextureName == -1;
    const int nameID = ResolveName(pass.m_GrabTextureName);
    // One record per name and run: several unnamed grab passes share a single texture, which is
    // refilled at each application. The check also keeps Insert from overwriting, and so leaking,
    // an existing record.
    if (map.Find(nameID) != nullptr)
        return true;
    bool reused = false;
    Texture* texture = GetGrabTexture(camera, nameID, unnamed, false, &reused);
    if (texture == nullptr)
        return false;
    GrabTextureService& textures = ServiceRegistry::Get<GrabTextureService>();
    const RenderSurfaceHandle surface = textures.ColorSurface(*texture);
    if (surface == nullptr)
        return false;

    // Allocated with the map's label because the map's destructor deletes it with that label.
    GrabTextureMap::Record* record = FENRA_NEW(GrabTextureMap::Record, map.GetLabel())(map.GetLabel());
    record->colorSurface = surface;
    record->description = textures.Descriptor(*texture);
    GrabCameraService& cameras = ServiceRegistry::Get<GrabCameraService>();
    RectInt rect = cameras.PixelRect(camera);
    int32_t width = 0;
    int32_t height = 0;
    // A camera with a target texture is grabbed over that texture's full unscaled size instead of
    // its pixel rectangle.
    if (cameras.TargetTextureSize(camera, width, height))
        rect = {0, 0, width, height};
    record->rect = ClampToTexture(rect, record->description);
    SetGrabTexture(record->sheet, nameID, *texture);
    // A reused named texture counts as already copied, so this run does not copy into it again.
    record->flags = uint8_t((unnamed ? kGrabUnnamed : 0) | (reused ? kGrabCopied : 0));
    map.Insert(nameID, record);
    if (gGlobalPassApplyContext != nullptr)
        gGlobalPassApplyContext->properties.CopyTextureProperty(record->sheet, PropertyOf(nameID));
    return true;
}

void ApplyPreparedGrab(int nameID, PassApplyContext& context, GrabTextureMap& map)
{
    const int name = ResolveName(nameID);
    GrabTextureMap::Record* record = map.Find(name);
    if (record == nullptr)
        return;
    // Compares the whole value, not just the bit. A named record goes from 0 to 2 and is then
    // skipped, while an unnamed one goes from 1 to 3, never equals 2 and is copied at every
    // application.
    if (record->flags != kGrabCopied)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().GrabIntoRenderTexture(record->colorSurface, nullptr, record->rect);
        record->flags |= kGrabCopied;
    }
    // Set even when the copy was skipped, since this context may not have the texture yet.
    context.properties.CopyTextureProperty(record->sheet, PropertyOf(name));
}

void GrabPassImmediate(int nameID, PassApplyContext& context)
{
    Camera* camera = ServiceRegistry::Get<GrabCameraService>().CurrentCamera();
    if (camera == nullptr)
        return;
    const int name = ResolveName(nameID);
    // The unnamed test uses the original id, because after ResolveName the -1 is gone. A named
    // grab copies only when its texture is new; later calls just set the property again.
    if (Texture* texture = GetGrabTexture(*camera, name, nameID == -1, true, nullptr))
        SetGrabTexture(context.properties, name, *texture);
}

void ReleaseGrabTextures()
{
    GrabTextureService& textures = ServiceRegistry::Get<GrabTextureService>();
    if (gUnnamedGrab != nullptr)
        textures.ReleaseTempBuffer(*gUnnamedGrab);
    for (const NamedGrab& grab : gNamedGrabs)
        if (grab.texture != nullptr)
            textures.ReleaseTempBuffer(*grab.texture);
    // Must follow the releases, as it discards the only pointers kept here to these textures.
    ForgetGrabTextures();
}

// Returns nothing to the pool, so it also serves the runtime cleanup registered above.
void ForgetGrabTextures()
{
    gUnnamedGrab = nullptr;
    gNamedGrabs.clear_dealloc();
}
