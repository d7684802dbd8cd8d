#pragma once

// FenraEngine.UI.Dropdown: a choice among options, the current one shown in
// its caption; with Dropdown.OptionData (an option's text and image) and
// Dropdown.OptionDataList (the options).

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/UI/Managed/Selectable.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
class OptionData : public orrery::Object
{
public:
    void Construct() {}

    orrery::String* m_Text;
    Sprite* m_Image;
};

class OptionDataList : public orrery::Object
{
public:
    void Construct();

    orrery::List<OptionData*>* m_Options;
};

class Dropdown : public Selectable
{
public:
    void Construct();

    int32_t get_value() { return m_Value; }
    // Nothing for the current value or without options; else clamped to the options and shown.
    void set_value(int32_t value);
    // The caption shows the current option's text (empty without options).
    void RefreshShownValue();
    orrery::List<OptionData*>* get_options() { return m_Options != nullptr ? m_Options->m_Options : nullptr; }

    Text* m_CaptionText;
    int32_t m_Value;
    OptionDataList* m_Options;
};
}
