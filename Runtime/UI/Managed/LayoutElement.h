#pragma once

// FenraEngine.UI.LayoutElement: per-object overrides of the layout sizes
// (-1 leaves a value to the other elements) and the flag that takes the
// object out of its parent group's layout.

#include <cstdint>

#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class LayoutElement : public EventSystems::UIBehaviour
{
public:
    void Construct();

    bool get_ignoreLayout() { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_layoutPriority() { return m_LayoutPriority; }
    void set_layoutPriority(int32_t value);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }

    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
    int32_t m_LayoutPriority;

protected:
    // Queues the layout of this rect when active.
    void SetDirty();

private:
    template<class T>
    void Set(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        SetDirty();
    }
};
}
