#pragma once

// FenraEngine.UI.Dropdown: a choice among options, the current one shown in
// its caption; with Dropdown.OptionData (an option's text and image),
// Dropdown.OptionDataList (the options) and Dropdown.DropdownEvent (the new
// value, raised on every change while playing).

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/UI/Managed/Selectable.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
class OptionData : public orrery::Object
{
public:
    void Construct() {}
    void Construct(orrery::String* text) { m_Text = text; }
    void Construct(Sprite* image) { m_Image = image; }
    void Construct(orrery::String* text, Sprite* image)
    {
        m_Text = text;
        m_Image = image;
    }

    orrery::String* get_text() { return m_Text; }
    void set_text(orrery::String* value) { m_Text = value; }
    Sprite* get_image() { return m_Image; }
    void set_image(Sprite* value) { m_Image = value; }

    orrery::String* m_Text;
    Sprite* m_Image;
};

class OptionDataList : public orrery::Object
{
public:
    void Construct();

    orrery::List<OptionData*>* get_options() { return m_Options; }
    void set_options(orrery::List<OptionData*>* value) { m_Options = value; }

    orrery::List<OptionData*>* m_Options;
};

class DropdownEvent : public Events::FenraEvent<int32_t>
{
};

class Dropdown : public Selectable
{
public:
    void Construct();

    RectTransform* get_template() { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_captionText() { return m_CaptionText; }
    void set_captionText(Text* value);
    Text* get_itemText() { return m_ItemText; }
    void set_itemText(Text* value);
    orrery::List<OptionData*>* get_options() { return m_Options->m_Options; }
    void set_options(orrery::List<OptionData*>* value);
    DropdownEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(DropdownEvent* value) { m_OnValueChanged = value; }
    int32_t get_value() { return m_Value; }
    // While playing: nothing for the current value or without options; else clamped to the options, shown and announced.
    void set_value(int32_t value);

    void AddOptions(orrery::List<OptionData*>* options);
    void AddOptions(orrery::List<orrery::String*>* options);
    void AddOptions(orrery::List<Sprite*>* options);
    void ClearOptions();
    // The caption shows the current option's text (empty without options).
    void RefreshShownValue();

    RectTransform* m_Template;
    Text* m_CaptionText;
    Text* m_ItemText;
    int32_t m_Value;
    OptionDataList* m_Options;
    DropdownEvent* m_OnValueChanged;

    struct Statics
    {
        OptionData* s_NoOptionData;
    };
};
}
