/*
 * Fills the plug-in function table with free functions that look up the current device on each
 * call, so the table stays usable while devices come and go. Apart from the bundle getter they go
 * through CurrentMetalDevice, and without a Metal device they answer null or do nothing. The
 * tables are static because registration hands out their addresses.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

namespace
{
GfxDeviceMetal* CurrentMetalDevice()
{
    // The order matters: the renderer is asked for once a real device is known to exist, and the
    // downcast below relies on that answer.
    if (!IsRealGfxDeviceCreated() || GetRealGfxDevice().GetRenderer() != kGfxRendererMetal)
        return nullptr;
    return static_cast<GfxDeviceMetal*>(&GetRealGfxDevice());
}

const MTLFrameworkBundle* PluginMetalBundle()
{
    return &MTLGetFrameworkBundle();
}

MTLDevice* PluginMetalDevice()
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    return device != nullptr ? &device->GetMetalDevice() : nullptr;
}

MTLCommandBuffer* PluginCommandBuffer()
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    return device != nullptr ? device->GetCurrentCommandBuffer() : nullptr;
}

MTLRenderCommandEncoder* PluginRenderEncoder()
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    return device != nullptr ? device->GetRenderEncoder() : nullptr;
}

void PluginEndRenderPass()
{
    if (GfxDeviceMetal* device = CurrentMetalDevice())
        device->EndRenderPassAndResetTargets(false);
}

const MTLRenderPassDescriptor* PluginPassDescriptorCopy()
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    // Without an open encoder there is no current pass to copy.
    if (device == nullptr || device->GetRenderEncoder() == nullptr)
        return nullptr;
    return &device->CopyRenderPassDescriptorForPlugin();
}

RenderSurfaceBase* PluginSurfaceForBuffer(RenderSurfaceBase* buffer)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    return device != nullptr && buffer != nullptr ? GetGfxDevice().GetRealRenderSurface(buffer) : nullptr;
}

MTLTexture* PluginSurfaceTexture(RenderSurfaceBase* surface)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr || surface == nullptr)
        return nullptr;
    // Acquiring comes before the read below, since it may change the texture the surface holds.
    // Depth surfaces skip it.
    if (surface->isColor)
        device->AcquirePendingDrawable(*AsMetal(surface));
    return AsMetal(surface)->texture;
}

MTLTexture* PluginSurfaceResolveTexture(RenderSurfaceBase* surface)
{
    GfxDeviceMetal* device = CurrentMetalDevice();
    if (device == nullptr || surface == nullptr || !surface->isColor)
        return nullptr;
    device->AcquirePendingDrawable(*AsMetal(surface));
    return AsMetal(surface)->secondaryTexture;
}

MTLTexture* PluginSurfaceStencilTexture(RenderSurfaceBase* surface)
{
    if (CurrentMetalDevice() == nullptr || surface == nullptr || surface->isColor)
        return nullptr;
    // secondaryTexture is the stencil texture of a depth surface but the resolve texture of a
    // colour one, so the isColor tests keep the two queries apart.
    return AsMetal(surface)->secondaryTexture;
}

// The first registration of an identifier stays, so each version has a table of its own.
MetalPluginInterface s_Interface;
MetalPluginInterface s_InterfaceV2;
}

void RegisterMetalPluginInterfaces(void*)
{
    s_Interface = {&PluginMetalBundle,        &PluginMetalDevice,          &PluginCommandBuffer,
                   &PluginRenderEncoder,      &PluginEndRenderPass,        &PluginPassDescriptorCopy,
                   &PluginSurfaceForBuffer,   &PluginSurfaceTexture,       &PluginSurfaceResolveTexture,
                   &PluginSurfaceStencilTexture};
    // Copied after the first table is filled; the other way round the second version would hold
    // null pointers.
    s_InterfaceV2 = s_Interface;
    RegisterPluginInterface(&kMetalPluginInterfaceGUID, &s_Interface);
    RegisterPluginInterface(&kMetalPluginInterfaceV2GUID, &s_InterfaceV2);
}
