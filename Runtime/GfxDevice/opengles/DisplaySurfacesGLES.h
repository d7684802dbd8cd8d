#pragma once

// The OpenGL ES device's side of the platform's display surfaces: the hooks
// through which the surfaces bind framebuffers, name the current context and
// register their framebuffers; engine render surfaces over the platform's
// textures and renderbuffers; the copy to the system buffer; the capture at
// present. Each does nothing while no OpenGL ES device exists.

#include <cstdint>

#include "Runtime/GfxDevice/DisplaySurfaces.h"

class GfxDeviceGLES;
class GLESApi;

// The OpenGL ES device while one exists (whether or not it is the real device), else null.
GfxDeviceGLES* GetGfxDeviceGLES();
// Its GL layer, for platform code that makes GL objects.
GLESApi* GetGLESApiForPlatform();

// Whether the current context reports the extension.
bool IsGLESExtensionSupported(const char* name);
// target 0: draw (both where the GL has no separate read binding); 1: read.
void GLESBindFramebuffer(int target, uint32_t framebuffer);
// After every context switch; null stands for no context and is ignored.
void GLESSetCurrentContext(void* context);
// The pair draws through this framebuffer in the current context.
void RegisterGLESFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);

// Creates (or updates in place) an engine render surface over the platform's
// GL texture or renderbuffer (one of the two names is 0), with that GL
// internal format and the descriptor's size. The platform keeps owning the GL object.
RenderSurfaceBase* CreateGLESDisplaySurface(RenderSurfaceBase* existing, bool isColor, uint32_t texture,
                                            uint32_t renderbuffer, uint32_t glFormat,
                                            const RenderSurfaceDescriptor& descriptor);
// A colour or depth surface of the descriptor's size without backing store.
RenderSurfaceBase* CreateDummyDisplaySurface(RenderSurfaceBase* existing, bool isColor,
                                             const RenderSurfaceDescriptor& descriptor);
// Forgets the surface in the device and frees it (the platform's GL object stays); null does nothing.
void DestroyDisplayRenderSurface(RenderSurfaceBase* surface);
// Finishes all GL work, then detaches every camera rendering into the two surfaces.
void DisplaySurfaceWillBeDestroyed(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Draws the source colour surface over the whole system pair with the blit program.
void BlitToDisplaySystemBuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                               RenderSurfaceBase* systemDepth);
// Reads the bound read framebuffer (width x height) and hands it to the capture callback.
void CaptureScreenshot(int width, int height);
