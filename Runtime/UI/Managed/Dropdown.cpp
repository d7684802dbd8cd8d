/*
 * Turns a list of options and one template object into a caption and a pop-up list. Setters and
 * option changes end in RefreshShownValue, which redraws the caption. Show validates the template
 * through SetupTemplate, clones it into m_Dropdown, fills it with one cloned item per option,
 * sizes and places it, then puts a blocker beneath it. A toggled item travels through
 * DropdownItemChoice to OnSelectItem, which sets the value and calls Hide. Hide starts a fade and
 * a coroutine, and m_Dropdown stays set until that coroutine ends, so Show does nothing meanwhile.
 */
#include "Runtime/UI/Managed/Dropdown.h"

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/Button.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/GraphicRaycaster.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
// Made on first use and shared by all dropdowns, so callers must only read it. It stands in for
// the current option when there is none.
OptionData* NoOptionData()
{
    OptionData*& none = StaticsOf<Dropdown>().s_NoOptionData;
    if (none == nullptr)
        none = orrery::New<OptionData>();
    return none;
}

using FenraEngine::Object;
using CoroutineTween::FloatTween;
using CoroutineTween::TweenRunner;

// Serves both as the length of the fade and as the wait before the list is destroyed. The two must
// agree, or the list would vanish mid-fade or linger invisibly.
constexpr float kFadeSeconds = 0.15f;
constexpr int32_t kListSortingOrder = 30000;

// A delegate of the target's method of that name and argument count.
template<class Action>
Action* DelegateTo(orrery::Object* target, const char* method, int32_t arguments)
{
    // The method is looked up by its name as text, so renaming OnToggleChanged, SetAlpha or Hide
    // means changing the matching string too; the compiler won't notice a mismatch.
    const orrery::Method* found = orrery::FindMethodInHierarchy(target->GetClass(), method, arguments);
    return static_cast<Action*>(orrery::CreateDelegate(orrery::ClassOf<Action>(), target, found));
}

// A new object with a rect transform.
GameObject* NewRectObject(const char* name)
{
    auto* made = orrery::New<GameObject>();
    made->Construct(orrery::String::New(name));
    made->AddComponent<RectTransform>();
    return made;
}

// Whether the transform lies in the hierarchy under (or at) the root.
bool IsUnder(Component* component, Transform* root)
{
    return component->get_transform() == root || component->get_transform()->IsChildOf(root);
}
}

// Runs when the toggle goes off as well as on, so the flag is ignored and OnSelectItem looks at
// the toggle itself.
void DropdownItemChoice::OnToggleChanged(bool)
{
    m_Dropdown->OnSelectItem(m_Toggle);
}

// Moves the selection to the item under the pointer, so pointer and keyboard navigation share one
// current item.
void DropdownItem::OnPointerEnter(EventSystems::PointerEventData*)
{
    if (EventSystems::EventSystem* events = EventSystems::EventSystem::get_current(); Object::op_Implicit(events))
        events->SetSelectedGameObject(get_gameObject());
}

void DropdownItem::OnCancel(EventSystems::BaseEventData*)
{
    // The item holds no link to its dropdown and finds it by walking up the hierarchy. This works
    // because Show parents the list beside the template, so the template has to sit beneath the
    // dropdown.
    if (Dropdown* dropdown = GetComponentInParent<Dropdown>(); Object::op_Implicit(dropdown))
        dropdown->Hide();
}

void OptionDataList::Construct()
{
    m_Options = orrery::List<OptionData*>::New();
}

void Dropdown::Construct()
{
    m_Value = 0;
    m_Items = orrery::List<DropdownItem*>::New();
    // get_options reads through this object without a test, so it has to exist before anything
    // touches the options.
    m_Options = orrery::New<OptionDataList>();
    m_Options->Construct();
    m_OnValueChanged = orrery::New<DropdownEvent>();
    m_OnValueChanged->Construct();
    Selectable::Construct();
}

// Leaves validTemplate as it was. A replacement that was never set up has no DropdownItem, which
// Show notices in the clone and answers by running SetupTemplate again.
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

void Dropdown::set_captionImage(Image* value)
{
    m_CaptionImage = value;
    RefreshShownValue();
}

void Dropdown::set_itemImage(Image* value)
{
    m_ItemImage = value;
    RefreshShownValue();
}

void Dropdown::set_options(orrery::List<OptionData*>* value)
{
    // Keeps the caller's list itself, not a copy. Later changes made directly to that list reach
    // the caption only after RefreshShownValue.
    m_Options->m_Options = value;
    RefreshShownValue();
}

void Dropdown::set_value(int32_t value)
{
    const int32_t count = get_options() != nullptr ? get_options()->get_Count() : 0;
    // Outside play mode this exit is skipped, so setting the same value again still refreshes the
    // caption and raises the event.
    if (Application::get_isPlaying() && (value == m_Value || count == 0))
        return;
    // With three options, a value of 7 is stored as 2 and -4 as 0. Listeners receive the stored
    // value, not the requested one.
    m_Value = Mathf::Clamp(value, 0, count - 1);
    RefreshShownValue();
    UISystemProfilerApi::AddMarker(orrery::String::New("Dropdown.value"), this);
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::AddOptions(orrery::List<OptionData*>* options)
{
    // Adds the caller's option objects themselves, so a later edit to one of them also changes
    // this dropdown's option.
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
    // m_Value is kept, so options added afterwards show the old index again, clamped to the new
    // count.
    get_options()->Clear();
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    OptionData* data = NoOptionData();
    orrery::List<OptionData*>* options = get_options();
    // Clamps for display only and leaves m_Value alone: a value of 5 with three options shows the
    // last one, yet get_value still answers 5.
    if (options != nullptr && options->get_Count() > 0)
        data = options->get_Item(Mathf::Clamp(m_Value, 0, options->get_Count() - 1));
    if (FenraEngine::Object::op_Implicit(m_CaptionText))
        m_CaptionText->set_text(data != nullptr && data->m_Text != nullptr ? data->m_Text : orrery::String::New(""));
    if (FenraEngine::Object::op_Implicit(m_CaptionImage))
    {
        m_CaptionImage->set_sprite(data != nullptr ? data->m_Image : nullptr);
        // An image without a sprite is switched off, so an option with no picture doesn't leave a
        // plain rectangle in the caption.
        m_CaptionImage->set_enabled(Object::op_Inequality(m_CaptionImage->get_sprite(), nullptr));
    }
}

// The shown list ---------------------------------------------------------------------------

void Dropdown::Awake()
{
    Selectable::Awake();
    m_AlphaTweenRunner = orrery::New<TweenRunner<FloatTween>>();
    m_AlphaTweenRunner->Construct();
    // The runner is tied to this component and has to be ready before the first Show, which fades
    // the list in.
    m_AlphaTweenRunner->Init(this);
    if (Object::op_Implicit(m_CaptionImage))
        m_CaptionImage->set_enabled(Object::op_Inequality(m_CaptionImage->get_sprite(), nullptr));
    if (Object::op_Implicit(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::SetupTemplate()
{
    // Cleared first, so each early return below leaves the template marked unusable and Show gives
    // up.
    validTemplate = false;
    if (!Object::op_Implicit(m_Template))
    {
        Debug::LogError(orrery::String::New("The dropdown has no template: it shows no list"), this);
        return;
    }
    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    Toggle* itemToggle = m_Template->GetComponentInChildren<Toggle>();
    // The tests run in order because the later ones use the toggle that the first one proves to
    // exist. Only the first failure is reported, and the template is hidden again.
    const char* fault = nullptr;
    if (!Object::op_Implicit(itemToggle) || itemToggle->get_transform() == static_cast<Transform*>(m_Template))
        fault = "The dropdown template needs a toggle for its item, on a child of the template";
    else if (!Object::op_Implicit(orrery::Cast<RectTransform>(itemToggle->get_transform()->get_parent())))
        fault = "The dropdown template's item toggle needs a parent with a RectTransform";
    else if (Object::op_Implicit(m_ItemText) && !IsUnder(m_ItemText, itemToggle->get_transform()))
        fault = "The dropdown's item text is not inside the template's item toggle";
    else if (Object::op_Implicit(m_ItemImage) && !IsUnder(m_ItemImage, itemToggle->get_transform()))
        fault = "The dropdown's item image is not inside the template's item toggle";
    if (fault != nullptr)
    {
        Debug::LogError(orrery::String::New(fault), m_Template);
        templateObject->SetActive(false);
        return;
    }
    // This component marks the item: Show finds it in the clone, then reaches the text, image,
    // toggle and rect through its fields instead of searching for them.
    auto* item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = itemToggle;
    item->m_RectTransform = static_cast<RectTransform*>(itemToggle->get_transform());

    // CreateBlocker reads the list's canvas without a null test and the fade works on its canvas
    // group, so both are put on the template here and every clone carries them.
    Canvas* listCanvas = GetOrAddComponent<Canvas>(templateObject);
    listCanvas->set_overrideSorting(true);
    listCanvas->set_sortingOrder(kListSortingOrder);
    GetOrAddComponent<GraphicRaycaster>(templateObject);
    GetOrAddComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    validTemplate = true;
}

void Dropdown::Show()
{
    // The last test also covers a list still fading out, because m_Dropdown is cleared only once
    // the list is destroyed.
    if (!IsActive() || !IsInteractable() || Object::op_Implicit(m_Dropdown))
        return;
    // A template destroyed since it was set up is set up (and refused) again.
    if (!validTemplate || !Object::op_Implicit(m_Template))
    {
        SetupTemplate();
        if (!validTemplate)
            return;
    }
    Canvas* rootCanvas = GetComponentInParent<Canvas>();
    if (!Object::op_Implicit(rootCanvas))
        return;

    m_Template->get_gameObject()->SetActive(true);
    m_Dropdown = CreateDropdownList(m_Template->get_gameObject());
    m_Dropdown->set_name(orrery::String::New("Dropdown List"));
    m_Dropdown->SetActive(true);
    auto* listRect = static_cast<RectTransform*>(m_Dropdown->get_transform());
    listRect->SetParent(m_Template->get_parent(), false);

    DropdownItem* itemTemplate = m_Dropdown->GetComponentInChildren<DropdownItem>();
    if (!Object::op_Implicit(itemTemplate))
    {
        // The template's item went since the template was set up: set it up again, which names what it lacks.
        Object::DestroyImmediate(m_Dropdown);
        // Cleared so that the repeated Show below isn't stopped by its own test for a list already
        // shown.
        m_Dropdown = nullptr;
        SetupTemplate();
        if (validTemplate)
            Show();
        return;
    }
    auto* content = static_cast<RectTransform*>(itemTemplate->m_RectTransform->get_parent());
    itemTemplate->get_gameObject()->SetActive(true);
    const Rect contentRect = content->get_rect();
    const Rect itemRect = itemTemplate->m_RectTransform->get_rect();
    const float itemY = itemTemplate->m_RectTransform->get_localPosition().y;
    // These offsets are the item's margins inside the content, measured before resizing. With
    // content from -28 to 0, an item from -10 to 10 and itemY -14, offsetMinY is 4 and offsetMaxY
    // is -4.
    const float offsetMinY = itemRect.get_yMin() - contentRect.get_yMin() + itemY;
    const float offsetMaxY = itemRect.get_yMax() - contentRect.get_yMax() + itemY;
    const float itemHeight = itemRect.get_height();

    m_Items->Clear();
    Toggle* previous = nullptr;
    orrery::List<OptionData*>* options = get_options();
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownItem* item = AddItem(options->get_Item(i), itemTemplate, m_Items);
        if (item == nullptr)
            continue;
        Toggle* toggle = item->m_Toggle;
        // Set before the listener is added, so marking the current option doesn't count as a
        // choice and close the list at once.
        toggle->set_isOn(i == m_Value);
        // The toggle's event passes only a bool, so a small object per item remembers which toggle
        // and dropdown it belongs to.
        auto* choice = orrery::New<DropdownItemChoice>();
        choice->m_Dropdown = this;
        choice->m_Toggle = toggle;
        toggle->onValueChanged->AddListener(DelegateTo<Events::FenraAction<bool>>(choice, "OnToggleChanged", 1));
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
        {
            // Links neighbours both ways: for A, B, C, down from A goes to B and up from B to A.
            // Navigation is edited as a copy and must be written back; B's up link survives
            // because the next pass reads B's stored navigation first.
            Navigation before = previous->get_navigation();
            Navigation after = toggle->get_navigation();
            before.m_Mode = after.m_Mode = Navigation::Mode::Explicit;
            before.m_SelectOnDown = before.m_SelectOnRight = toggle;
            after.m_SelectOnUp = after.m_SelectOnLeft = previous;
            previous->set_navigation(before);
            toggle->set_navigation(after);
        }
        previous = toggle;
    }

    Vector2 contentSize = content->get_sizeDelta();
    // Continuing the example, three items of height 20 give 60 + 4 + 4 = 68.
    contentSize.y = itemHeight * float(m_Items->get_Count()) + offsetMinY - offsetMaxY;
    content->set_sizeDelta(contentSize);
    // A list taller than its content is shrunk to fit: 150 against 68 takes off 82. A shorter list
    // keeps its height.
    const float extra = listRect->get_rect().get_height() - content->get_rect().get_height();
    if (extra > 0.0f)
        listRect->set_sizeDelta(listRect->get_sizeDelta() - Vector2(0.0f, extra));

    // Keep the list on the canvas: flip it over an axis on which it sticks out.
    auto* corners = orrery::ArrayOf<Vector3>::New(4);
    listRect->GetWorldCorners(corners);
    auto* canvasRect = static_cast<RectTransform*>(rootCanvas->get_transform());
    const Rect bounds = canvasRect->get_rect();
    // Corners are compared in the canvas's own space, where its rect is defined. They are measured
    // once, before any flip, so a list too large for either side still sticks out afterwards.
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 local = canvasRect->InverseTransformPoint((*corners)[i]);
            const float at = axis == 0 ? local.x : local.y;
            const float low = axis == 0 ? bounds.get_xMin() : bounds.get_yMin();
            const float high = axis == 0 ? bounds.get_xMax() : bounds.get_yMax();
            outside |= at < low || at > high;
        }
        if (outside)
            RectTransformUtility::MirrorLayoutOnAxis(listRect, axis, false, false);
    }

    const int32_t count = m_Items->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* rect = m_Items->get_Item(i)->m_RectTransform;
        rect->set_anchorMin(Vector2(rect->get_anchorMin().x, 0.0f));
        rect->set_anchorMax(Vector2(rect->get_anchorMax().x, 0.0f));
        // Items are anchored to the bottom, so the first option gets the largest offset. With
        // three items of height 20, margin 4 and pivot 0.5, they sit at 54, 34 and 14.
        const float y = offsetMinY + itemHeight * float(count - 1 - i) + itemHeight * rect->get_pivot().y;
        rect->set_anchoredPosition(Vector2(rect->get_anchoredPosition().x, y));
        rect->set_sizeDelta(Vector2(rect->get_sizeDelta().x, itemHeight));
    }

    AlphaFadeList(kFadeSeconds, 0.0f, 1.0f);
    m_Template->get_gameObject()->SetActive(false);
    // The item the others were cloned from stays in the content as an inactive child, which is why
    // OnSelectItem subtracts one from the child index.
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = CreateBlocker(rootCanvas);
}

DropdownItem* Dropdown::AddItem(OptionData* data, DropdownItem* itemTemplate, orrery::List<DropdownItem*>* items)
{
    DropdownItem* item = CreateItem(itemTemplate);
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    // The count is read before the item is added, so names start at zero, as in "Item 0: Low".
    std::string name = "Item " + std::to_string(items->get_Count());
    if (data->m_Text != nullptr)
        name += ": " + data->m_Text->ToUtf8();
    item->get_gameObject()->set_name(orrery::String::New(name.c_str()));
    if (Object::op_Implicit(item->m_Toggle))
        item->m_Toggle->set_isOn(false);
    if (Object::op_Implicit(item->m_Text))
        item->m_Text->set_text(data->m_Text);
    if (Object::op_Implicit(item->m_Image))
    {
        item->m_Image->set_sprite(data->m_Image);
        item->m_Image->set_enabled(Object::op_Inequality(data->m_Image, nullptr));
    }
    items->Add(item);
    return item;
}

GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    GameObject* blocker = NewRectObject("Blocker");
    auto* rect = static_cast<RectTransform*>(blocker->get_transform());
    rect->SetParent(rootCanvas->get_transform(), false);
    // Anchors at opposite corners with no extra size make the blocker fill the canvas at any
    // resolution.
    rect->set_anchorMin(Vector2(0.0f, 0.0f));
    rect->set_anchorMax(Vector2(1.0f, 1.0f));
    rect->set_sizeDelta(Vector2(0.0f, 0.0f));
    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    Canvas* listCanvas = m_Dropdown->GetComponent<Canvas>();
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    // One below the list, so 29999 under 30000: clicks on the list reach its items, and clicks
    // elsewhere land on the blocker.
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<CanvasRenderer>();
    // Fully transparent, yet it gives the raycaster a graphic to hit, without which the button
    // would get no clicks.
    blocker->AddComponent<Image>()->set_color(Color(0.0f, 0.0f, 0.0f, 0.0f));
    blocker->AddComponent<Button>()->get_onClick()->AddListener(DelegateTo<Events::FenraAction<>>(this, "Hide", 0));
    return blocker;
}

GameObject* Dropdown::CreateDropdownList(GameObject* templateObject)
{
    return Object::Instantiate(templateObject);
}

DropdownItem* Dropdown::CreateItem(DropdownItem* itemTemplate)
{
    return Object::Instantiate(itemTemplate);
}

void Dropdown::Hide()
{
    if (Object::op_Implicit(m_Dropdown))
    {
        AlphaFadeList(kFadeSeconds, 0.0f);
        if (IsActive())
            StartCoroutine(DelayedDestroyDropdownList(this, kFadeSeconds));
    }
    // The blocker goes without waiting for the fade, so the rest of the interface responds again
    // straight away.
    if (Object::op_Implicit(m_Blocker))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    Select();
}

orrery::Enumerator Dropdown::DelayedDestroyDropdownList(Dropdown* dropdown, float delay)
{
    // Real time: the list goes while the game is paused too.
    const float end = Time::get_unscaledTime() + delay;
    while (Time::get_unscaledTime() < end)
        co_yield nullptr;
    // DestroyItem does nothing by default, since the items go with the list that holds them. The
    // loop lets an override release items first, while the list still exists.
    for (int32_t i = 0; i < dropdown->m_Items->get_Count(); ++i)
        if (Object::op_Implicit(dropdown->m_Items->get_Item(i)))
            dropdown->DestroyItem(dropdown->m_Items->get_Item(i));
    dropdown->m_Items->Clear();
    // Tested again because the list may have been destroyed by something else during the wait.
    if (Object::op_Implicit(dropdown->m_Dropdown))
        dropdown->DestroyDropdownList(dropdown->m_Dropdown);
    dropdown->m_Dropdown = nullptr;
}

// A list whose canvas group a script removed has nothing to fade.
void Dropdown::AlphaFadeList(float duration, float alpha)
{
    // Starts from the present alpha, so closing a list that has only reached 0.4 fades from 0.4
    // instead of jumping to full.
    if (CanvasGroup* group = m_Dropdown->GetComponent<CanvasGroup>())
        AlphaFadeList(duration, group->get_alpha(), alpha);
}

void Dropdown::AlphaFadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTween tween{};
    tween.m_StartValue = start;
    tween.m_TargetValue = end;
    tween.m_Duration = duration;
    // Matches the unscaled clock in DelayedDestroyDropdownList, so fade and removal stay in step
    // when time is slowed or paused.
    tween.m_IgnoreTimeScale = true;
    tween.AddOnChangedCallback(DelegateTo<Events::FenraAction<float>>(this, "SetAlpha", 1));
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetAlpha(float alpha)
{
    // The tween may still call this after the list is gone.
    if (!Object::op_Implicit(m_Dropdown))
        return;
    if (CanvasGroup* group = m_Dropdown->GetComponent<CanvasGroup>())
        group->set_alpha(alpha);
}

void Dropdown::OnSelectItem(Toggle* toggle)
{
    // Clicking the option already chosen turns its toggle off. It is turned back on, so the item
    // stays marked and the list still closes.
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Transform* parent = toggle->get_transform()->get_parent();
    int32_t index = -1;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (parent->GetChild(i) == toggle->get_transform())
        {
            index = i;
            break;
        }
    // Relies on the item template being the content's first child: with template, A, B as
    // children, B is at index 2 and gives value 1. Index 0 is the template itself and -1 means not
    // found; neither is a choice.
    if (index <= 0)
        return;
    set_value(index - 1);
    Hide();
}
}
