#pragma once

// The back end's halves of presenting a display (PresentDisplaySurfaces,
// DisplaySurfaces.h): implemented by DisplayPresentGLES
// (Runtime/GfxDevice/opengles/DisplaySurfacesGLES.cpp) and installed while
// the OpenGL ES device exists (InstallDisplayPresentGLES to
// ReleaseDisplayPresentGLES). The Metal device presents its drawables itself;
// without an installed back end nothing is presented.

#include "Runtime/Core/Services/ServiceRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct FenraDisplaySurfaceBase;

class DisplayPresentService
{
public:
    static constexpr const char* kServiceName = "DisplayPresentService";
    // Devices other than OpenGL ES have none.
    static constexpr bool kMayBeAbsent = true;

    virtual ~DisplayPresentService() = default;

    // Points the back buffer's texture id at the colour surface's storage,
    // making and registering its record when absent.
    virtual void BindBackBufferTexture(TextureID /*backBuffer*/, RenderSurfaceBase* /*color*/) {}
    // Finishes the frame's framebuffer state and presents the display.
    virtual void Present(FenraDisplaySurfaceBase* /*display*/) {}
    // The back buffer's rows run top-down: its 1 / height is then negative.
    virtual bool TopDownRows() const { return false; }
};
