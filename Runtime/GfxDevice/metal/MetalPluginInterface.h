#pragma once

// The table through which native rendering plug-ins reach the Metal device:
// its MTLDevice, the current command buffer, render encoder and pass, and
// the textures behind render surfaces, so that they can encode their own work
// inside the engine's frame. It is registered under two identifiers at
// runtime initialisation; plug-ins call it on the thread that owns the device.
// Objects are not handed over: the device keeps them (a pass copy lives until
// the next copy is asked for). Every function answers null while the current
// device is not the Metal device.

#include <cstdint>

#include "Runtime/GfxDevice/PluginInterfaces.h"

class MTLCommandBuffer;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLTexture;
struct MTLFrameworkBundle;
struct MTLRenderPassDescriptor;
struct RenderSurfaceBase;

struct MetalPluginInterface
{
    const MTLFrameworkBundle* (*MetalBundle)();
    MTLDevice* (*MetalDevice)();
    MTLCommandBuffer* (*CurrentCommandBuffer)();
    MTLRenderCommandEncoder* (*CurrentRenderEncoder)();
    // Ends the open pass and makes the back buffer the target again.
    void (*EndCurrentRenderPass)();
    const MTLRenderPassDescriptor* (*CurrentRenderPassDescriptor)();
    RenderSurfaceBase* (*RenderSurfaceForBuffer)(RenderSurfaceBase* buffer);
    MTLTexture* (*TextureFromRenderSurface)(RenderSurfaceBase* surface);
    // Null for depth surfaces.
    MTLTexture* (*ResolveTextureFromRenderSurface)(RenderSurfaceBase* surface);
    // Null for colour surfaces.
    MTLTexture* (*StencilTextureFromRenderSurface)(RenderSurfaceBase* surface);
};

inline constexpr PluginInterfaceGUID kMetalPluginInterfaceGUID = {0x46454E52414D544CULL, 0x506C7567696E7631ULL};
// The same table, published again as the interface's second version.
inline constexpr PluginInterfaceGUID kMetalPluginInterfaceV2GUID = {0x46454E52414D544CULL, 0x506C7567696E7632ULL};

// Fills the table and registers it under both identifiers (runtime initialisation).
void RegisterMetalPluginInterfaces(void* userData);
