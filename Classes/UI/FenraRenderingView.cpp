/*
 * Creates a view's window and drawable on demand and owns both until the view is destroyed.
 */
#include "Classes/UI/FenraRenderingView.h"

#include "Platform/EGL/EGLContexts.h"
#include "Platform/Host/HostWindow.h"

FenraRenderingView::FenraRenderingView(double width, double height, double scale)
    : HostView(width, height)
{
    setContentScaleFactor(scale);
}

FenraRenderingView::~FenraRenderingView()
{
    // The layer goes first, since its surface may sit on the window.
    egl::DestroyLayer(m_Layer);
    PlatformHost::CloseHostWindow(m_HostWindow);
}

PlatformHost::HostWindow* FenraRenderingView::openHostWindow()
{
    if (m_HostWindow != nullptr)
        return m_HostWindow;
    // Points times scale, fractions cut off: 320 by 480 at 2 opens 640 by 960.
    const int pixelWidth = static_cast<int>(width() * contentScaleFactor());
    const int pixelHeight = static_cast<int>(height() * contentScaleFactor());
    m_HostWindow = PlatformHost::OpenHostWindow(this, pixelWidth, pixelHeight);
    return m_HostWindow;
}

egl::Layer* FenraRenderingView::layer()
{
    // Opens the window first if needed, as the layer is built on its native handle.
    if (m_Layer == nullptr)
        m_Layer = egl::CreateLayer(PlatformHost::GetHostWindowNativeHandle(openHostWindow()));
    return m_Layer;
}
