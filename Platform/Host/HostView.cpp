#include "Platform/Host/HostView.h"

#include <algorithm>

namespace PlatformHost
{
HostView::HostView(double width, double height)
    : m_Width(width), m_Height(height)
{
}

HostView::~HostView()
{
    removeFromSuperview();
    for (HostView* child : m_Subviews)
        child->m_Superview = nullptr;
}

void HostView::setBounds(double width, double height)
{
    m_Width = width;
    m_Height = height;
}

void HostView::addSubview(HostView* view)
{
    if (view == nullptr || view == this)
        return;
    view->removeFromSuperview();
    view->m_Superview = this;
    m_Subviews.push_back(view);
}

void HostView::removeFromSuperview()
{
    if (m_Superview == nullptr)
        return;
    std::vector<HostView*>& siblings = m_Superview->m_Subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Superview = nullptr;
}
}
