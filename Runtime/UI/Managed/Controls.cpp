#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
void OptionDataList::Construct()
{
    m_Options = orrery::List<OptionData*>::New();
}

void Dropdown::Construct()
{
    m_Value = 0;
    m_Options = orrery::New<OptionDataList>();
    m_Options->Construct();
    Selectable::Construct();
}

void Dropdown::set_value(int32_t value)
{
    const int32_t count = m_Options != nullptr && m_Options->m_Options != nullptr ? m_Options->m_Options->get_Count() : 0;
    if (value == m_Value || count == 0)
        return;
    m_Value = Mathf::Clamp(value, 0, count - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    OptionData* shown = nullptr;
    if (m_Options != nullptr && m_Options->m_Options != nullptr && m_Options->m_Options->get_Count() > 0)
        shown = m_Options->m_Options->get_Item(Mathf::Clamp(m_Value, 0, m_Options->m_Options->get_Count() - 1));
    if (FenraEngine::Object::op_Implicit(m_CaptionText))
        m_CaptionText->set_text(shown != nullptr ? shown->m_Text : nullptr);
}
}
