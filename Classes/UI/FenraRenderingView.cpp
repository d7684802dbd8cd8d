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
    egl::DestroyLayer(m_Layer);
    PlatformHost::CloseHostWindow(m_HostWindow);
}

egl::Layer* FenraRenderingView::layer()
{
    if (m_Layer != nullptr)
        return m_Layer;
    const int pixelWidth = static_cast<int>(width() * contentScaleFactor());
    const int pixelHeight = static_cast<int>(height() * contentScaleFactor());
    m_HostWindow = PlatformHost::OpenHostWindow(this, pixelWidth, pixelHeight);
    m_Layer = egl::CreateLayer(PlatformHost::GetHostWindowNativeHandle(m_HostWindow));
    return m_Layer;
}
