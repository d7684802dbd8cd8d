#pragma once

// A view of the host as plain state: bounds in points, content scale, safe
// area insets, a superview and ordered subviews. Views are owned by whoever
// made them; a view leaves its superview when it is destroyed.

#include <vector>

namespace PlatformHost
{
struct EdgeInsets
{
    double top = 0.0, left = 0.0, bottom = 0.0, right = 0.0;
};

class HostView
{
public:
    HostView(double width, double height);
    virtual ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    double width() const { return m_Width; }
    double height() const { return m_Height; }
    // Changes the bounds; the next layout pass ("layoutSubviews") sees the change.
    void setBounds(double width, double height);
    double contentScaleFactor() const { return m_ContentScale; }
    void setContentScaleFactor(double scale) { m_ContentScale = scale; }
    EdgeInsets safeAreaInsets() const { return m_SafeArea; }
    void setSafeAreaInsets(const EdgeInsets& insets) { m_SafeArea = insets; }
    bool isMultipleTouchEnabled() const { return m_MultipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_MultipleTouchEnabled = enabled; }

    void addSubview(HostView* view);
    void removeFromSuperview();
    HostView* superview() const { return m_Superview; }
    const std::vector<HostView*>& subviews() const { return m_Subviews; }

    // The layout pass the system runs after a bounds change.
    virtual void layoutSubviews() {}

private:
    double m_Width;
    double m_Height;
    double m_ContentScale = 1.0;
    EdgeInsets m_SafeArea;
    bool m_MultipleTouchEnabled = false;
    HostView* m_Superview = nullptr;
    std::vector<HostView*> m_Subviews;
};
}
