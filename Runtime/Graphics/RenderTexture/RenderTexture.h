#pragma once

// The texture the engine renders into: a render-target description and up
// to three device surfaces (colour, the resolve copy of a multisampled
// colour surface, depth), made by Create under the device's limits and
// destroyed by Release. The static operations bind render textures (or the
// back buffer) as the device's active targets and answer which render
// texture is active. Every render texture is on one global list, and its
// colour and depth surfaces are known by their owner. Main thread.

#include <cstdint>

#include "Runtime/GfxDevice/RenderTextureDescriptor.h"
#include "Runtime/Graphics/Texture.h"

class ShaderPropertySheet;

// Flags of SetActive and SetActiveSurfaces.
enum RenderTextureSetActiveFlags : uint32_t
{
    kRTSetActiveKeepViewport = 1u << 0,
    kRTSetActiveResolveBound = 1u << 1,
    kRTSetActiveDontLoadColor = 1u << 2,
    kRTSetActiveDontLoadDepth = 1u << 3,
    kRTSetActiveDeviceFlag = 1u << 4,
    kRTSetActiveNoResolve = 1u << 5,
};

class RenderTexture : public Texture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // The default description (256 x 256, format 0, 24-bit depth) and a second texture id from the device.
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    // Gives the second texture id back to the device.
    ~RenderTexture() override;

    // Release (with its warnings), then off every list and registry.
    void CleanupBeforeDestroy() override;
    // Repairs the description and puts the texture at the head of the global list.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    size_t GetRuntimeMemorySize() const override { return size_t(GetMemorySize()); }
    void ApplySettings() override;

    int GetShadowSamplingMode() const override { return m_Desc.shadowSamplingMode; }
    bool IsDepthTexture() const override;
    bool IsMemorylessColor() const override { return (m_Desc.memoryless & kRTMemorylessColor) != 0; }
    bool GetBindMS() const override { return m_Desc.bindMS != 0; }
    int GetDataWidth() const override { return m_Desc.width; }
    int GetDataHeight() const override { return m_Desc.height; }
    int GetImageCount() const override;
    int GetDimension() const override { return m_Desc.dimension; }
    int GetVRUsage() const override { return m_Desc.vrUsage; }
    bool IsReloadable() const override { return false; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(const ImageReference&, ImageBlitMode, bool, int) override { return false; }
    TextureID GetSecondaryTextureID() const override { return m_SecondaryTexID; }
    bool HasSecondarySurface() const override { return m_HasSampleableDepth; }
    // Whether the depth surface is bound multisampled.
    virtual bool IsDepthBoundMultisampled() const { return m_DepthBoundMultisampled; }

    // Binding -------------------------------------------------------------

    // Binds the texture's surfaces (creating them first), or the back buffer
    // for null or a texture that cannot be created. Always true.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0,
                          uint32_t flags = 0);
    // Binds count colour surfaces (null: the back buffer's) and a depth surface
    // (null: the back buffer's) that texture owns, or that no texture owns.
    static bool SetActiveSurfaces(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice,
                                  uint32_t flags);
    // The owner of the active colour surface of the slot (of the depth surface
    // when the slot is empty); null for the back buffer and unowned surfaces.
    static RenderTexture* GetActive(int index = 0);
    // The back buffer, then every render texture released (device reset).
    static void ReleaseAll();
    static uint64_t ComputeMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                      int dimension, bool mipmapped);
    // The render texture that owns a colour or depth surface, or null.
    static RenderTexture* FindSurfaceOwner(RenderSurfaceHandle surface);
    // How many render textures exist.
    static size_t GetLiveCount();

    // Surfaces ------------------------------------------------------------

    // True at once when already created; else the checks, corrections and device surfaces.
    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    void DiscardContents(bool color, bool depth);
    void ResolveAntiAliasedSurface();
    void GenerateMips();
    // Copies the rectangle of the active target (clamped to the texture) into the texture.
    void GrabPixels(int x, int y, int width, int height);
    void ClampRect(int& x, int& y, int& width, int& height) const;
    bool NeedsVerticalFlip() const;
    void CorrectVerticalTexelSize(bool positive);
    int GetScaledWidth() const;
    int GetScaledHeight() const;
    void SetAsTextureProperty(int propertyID, ShaderPropertySheet& properties) const;
    uint64_t GetMemorySize() const;

    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }

    // The description -----------------------------------------------------
    // Each setter refuses a change of a created texture with its message.

    const RenderTextureDescriptor& GetDescriptor() const { return m_Desc; }
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetDimension(int dimension);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetMipMap(bool mipMap);
    void SetAutoGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetBindMS(bool bindMS);
    void SetUseDynamicScale(bool useDynamicScale);
    // Allowed on a created texture (applies the sampler settings).
    void SetShadowSamplingMode(int mode);
    void SetRenderTextureDesc(const RenderTextureDescriptor& desc);
    // Sets or clears description flags without the setters' checks (the pool's request flags).
    void SetFlagBits(uint32_t mask, bool set);

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    void UpdateTexelSizeAndMipCount(bool mipmapped);
    void DestroySurfaces();
    bool MipMapAllowed(bool requested) const;
    bool UsesSRGBConversion() const;
    // Reports the setter's message when the texture is created; true when the change may go on.
    bool RefuseWhenCreated(const char* message) const;

    RenderTextureDescriptor m_Desc;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_ResolveSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    uint64_t m_RegisteredMemorySize = 0;
    bool m_DepthBoundMultisampled = false;
    bool m_HasSampleableDepth = false;
    // The links of the global list.
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
    bool m_Listed = false;
};

class ClassTypeRegistry;
void RegisterClass_RenderTexture(ClassTypeRegistry& registry);
