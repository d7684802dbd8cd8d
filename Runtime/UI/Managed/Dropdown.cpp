#include "Runtime/UI/Managed/Dropdown.h"

#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
OptionData* NoOptionData()
{
    OptionData*& none = StaticsOf<Dropdown>().s_NoOptionData;
    if (none == nullptr)
        none = orrery::New<OptionData>();
    return none;
}
}

void OptionDataList::Construct()
{
    m_Options = orrery::List<OptionData*>::New();
}

void Dropdown::Construct()
{
    m_Value = 0;
    m_Options = orrery::New<OptionDataList>();
    m_Options->Construct();
    m_OnValueChanged = orrery::New<DropdownEvent>();
    m_OnValueChanged->Construct();
    Selectable::Construct();
}

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    RefreshShownValue();
}

void Dropdown::set_captionText(Text* value)
{
    m_CaptionText = value;
    RefreshShownValue();
}

void Dropdown::set_itemText(Text* value)
{
    m_ItemText = value;
    RefreshShownValue();
}

void Dropdown::set_options(orrery::List<OptionData*>* value)
{
    m_Options->m_Options = value;
    RefreshShownValue();
}

void Dropdown::set_value(int32_t value)
{
    const int32_t count = get_options() != nullptr ? get_options()->get_Count() : 0;
    if (Application::get_isPlaying() && (value == m_Value || count == 0))
        return;
    m_Value = Mathf::Clamp(value, 0, count - 1);
    RefreshShownValue();
    UISystemProfilerApi::AddMarker(orrery::String::New("Dropdown.value"), this);
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::AddOptions(orrery::List<OptionData*>* options)
{
    for (int32_t i = 0; i < options->get_Count(); ++i)
        get_options()->Add(options->get_Item(i));
    RefreshShownValue();
}

void Dropdown::AddOptions(orrery::List<orrery::String*>* options)
{
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        auto* option = orrery::New<OptionData>();
        option->Construct(options->get_Item(i));
        get_options()->Add(option);
    }
    RefreshShownValue();
}

void Dropdown::AddOptions(orrery::List<Sprite*>* options)
{
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        auto* option = orrery::New<OptionData>();
        option->Construct(options->get_Item(i));
        get_options()->Add(option);
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    OptionData* data = NoOptionData();
    orrery::List<OptionData*>* options = get_options();
    if (options != nullptr && options->get_Count() > 0)
        data = options->get_Item(Mathf::Clamp(m_Value, 0, options->get_Count() - 1));
    if (FenraEngine::Object::op_Implicit(m_CaptionText))
        m_CaptionText->set_text(data != nullptr && data->m_Text != nullptr ? data->m_Text : orrery::String::New(""));
}
}
