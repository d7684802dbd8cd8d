#pragma once

// FenraEngine.UI.Dropdown: a choice among options, the current one shown in
// its caption; clicked or submitted, it clones its template into a list of
// the options above everything else, fading in over a full-screen blocker
// that closes it. With Dropdown.OptionData (an option's text and image),
// Dropdown.OptionDataList (the options), Dropdown.DropdownEvent (the new
// value, raised on every change while playing) and Dropdown.DropdownItem
// (an item of the shown list).

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/Selectable.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/Toggle.h"
#include "Runtime/UI/Managed/TweenRunner.h"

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

// An item of the shown list: the pointer entering selects it; cancel closes the list.
class DropdownItem : public ScriptBehaviour
{
public:
    Text* get_text() { return m_Text; }
    void set_text(Text* value) { m_Text = value; }
    Image* get_image() { return m_Image; }
    void set_image(Image* value) { m_Image = value; }
    RectTransform* get_rectTransform() { return m_RectTransform; }
    void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
    Toggle* get_toggle() { return m_Toggle; }
    void set_toggle(Toggle* value) { m_Toggle = value; }

    void OnPointerEnter(EventSystems::PointerEventData* eventData);
    void OnCancel(EventSystems::BaseEventData* eventData);

    Text* m_Text;
    Image* m_Image;
    RectTransform* m_RectTransform;
    Toggle* m_Toggle;
};

class Dropdown;

// What an item's toggle calls when it changes: the dropdown's choice of that toggle.
class DropdownItemChoice : public orrery::Object
{
public:
    void OnToggleChanged(bool);

    Dropdown* m_Dropdown;
    Toggle* m_Toggle;
};

class Dropdown : public Selectable
{
public:
    void Construct();

    RectTransform* get_template() { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_captionText() { return m_CaptionText; }
    void set_captionText(Text* value);
    Image* get_captionImage() { return m_CaptionImage; }
    void set_captionImage(Image* value);
    Text* get_itemText() { return m_ItemText; }
    void set_itemText(Text* value);
    Image* get_itemImage() { return m_ItemImage; }
    void set_itemImage(Image* value);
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
    // The caption shows the current option's text (empty without options) and its image.
    void RefreshShownValue();

    void Awake() override;
    virtual void OnPointerClick(EventSystems::PointerEventData*) { Show(); }
    virtual void OnSubmit(EventSystems::BaseEventData*) { Show(); }
    virtual void OnCancel(EventSystems::BaseEventData*) { Hide(); }
    // Shows the list of the options, built from the template, unless shown already.
    void Show();
    // Fades the list out and destroys it, removes the blocker and selects the dropdown.
    void Hide();
    // The item's toggle chosen: its option becomes the value and the list closes.
    void OnSelectItem(Toggle* toggle);

    template<class T>
    static T* GetOrAddComponent(GameObject* gameObject)
    {
        T* component = gameObject->GetComponent<T>();
        if (!FenraEngine::Object::op_Implicit(component))
            component = gameObject->AddComponent<T>();
        return component;
    }

    RectTransform* m_Template;
    Text* m_CaptionText;
    Image* m_CaptionImage;
    Text* m_ItemText;
    Image* m_ItemImage;
    int32_t m_Value;
    OptionDataList* m_Options;
    DropdownEvent* m_OnValueChanged;
    GameObject* m_Dropdown;
    GameObject* m_Blocker;
    orrery::List<DropdownItem*>* m_Items;
    CoroutineTween::TweenRunner<CoroutineTween::FloatTween>* m_AlphaTweenRunner;
    bool validTemplate;

    struct Statics
    {
        OptionData* s_NoOptionData;
    };

    // The parts of a shown list, made and removed through these.
    virtual GameObject* CreateBlocker(Canvas* rootCanvas);
    virtual void DestroyBlocker(GameObject* blocker) { FenraEngine::Object::Destroy(blocker); }
    virtual GameObject* CreateDropdownList(GameObject* templateObject);
    virtual void DestroyDropdownList(GameObject* dropdownList) { FenraEngine::Object::Destroy(dropdownList); }
    virtual DropdownItem* CreateItem(DropdownItem* itemTemplate);
    virtual void DestroyItem(DropdownItem*) {}

    void SetupTemplate();
    DropdownItem* AddItem(OptionData* data, DropdownItem* itemTemplate, orrery::List<DropdownItem*>* items);
    void AlphaFadeList(float duration, float alpha);
    void AlphaFadeList(float duration, float start, float end);
    void SetAlpha(float alpha);
    static orrery::Enumerator DelayedDestroyDropdownList(Dropdown* dropdown, float delay);
};
}
