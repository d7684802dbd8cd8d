#pragma once

// A view rendered into: its layer is the drawable its display surface
// presents to. With the host's windowing started the layer is an EGL window
// surface on an SDL2 window of the view's pixel size, opened with the layer;
// otherwise a pbuffer. The Metal device opens the window alone and presents
// to it through a drawable layer of its own.

#include "Platform/Host/HostView.h"

namespace egl
{
struct Layer;
}
namespace PlatformHost
{
struct HostWindow;
}

class FenraRenderingView : public PlatformHost::HostView
{
public:
    FenraRenderingView(double width, double height, double scale);
    ~FenraRenderingView() override;

    // Made on first use.
    egl::Layer* layer();
    // The view's window, opened on first use while the host's windowing runs; else null.
    PlatformHost::HostWindow* openHostWindow();
    // Null while the layer is a pbuffer.
    PlatformHost::HostWindow* hostWindow() const { return m_HostWindow; }

private:
    egl::Layer* m_Layer = nullptr;
    PlatformHost::HostWindow* m_HostWindow = nullptr;
};
