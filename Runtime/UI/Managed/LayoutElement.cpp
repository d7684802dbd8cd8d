/*
 * Keeps the layout sizes assigned to one component and asks LayoutRebuilder for a new pass when
 * the component is enabled or disabled, while each setter hands its field and the new value to
 * Set.
 */
#include "Runtime/UI/Managed/LayoutElement.h"

#include "Runtime/UI/Managed/LayoutRebuilder.h"

namespace FenraEngine::UI
{
void LayoutElement::Construct()
{
    m_IgnoreLayout = false;
    // A negative size means not set, so a new element reports none; 0 would count as a real size.
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
    m_LayoutPriority = 1;
    UIBehaviour::Construct();
}

void LayoutElement::set_ignoreLayout(bool value) { Set(m_IgnoreLayout, value); }
void LayoutElement::set_minWidth(float value) { Set(m_MinWidth, value); }
void LayoutElement::set_minHeight(float value) { Set(m_MinHeight, value); }
void LayoutElement::set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
void LayoutElement::set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
void LayoutElement::set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
void LayoutElement::set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
void LayoutElement::set_layoutPriority(int32_t value) { Set(m_LayoutPriority, value); }

void LayoutElement::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIBehaviour::OnDisable();
}

void LayoutElement::SetDirty()
{
    // A change made while inactive is not lost, because OnEnable marks the rect again.
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(get_transform()));
}
}
