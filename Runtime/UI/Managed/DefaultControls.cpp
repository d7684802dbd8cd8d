/*
 * Builds ready-made UI controls as trees of game objects: each builder makes a root, adds child
 * objects, gives them graphics and placement, then wires the parts into the control component and
 * returns the root without a parent. The small helpers carry the shared layout rules, and the
 * scrollbar builder is reused by the dropdown and the scroll view. Sprites come from the
 * ControlResources argument, while sizes and colours are fixed here. Placement is relative to the
 * parent through anchors, so the controls follow their parent's size where the anchors are apart.
 */
#include "Runtime/UI/Managed/DefaultControls.h"

#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/Button.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/Mask.h"
#include "Runtime/UI/Managed/RawImage.h"
#include "Runtime/UI/Managed/ScrollRect.h"
#include "Runtime/UI/Managed/Scrollbar.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Toggle.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

orrery::String* Name(const char* name)
{
    return orrery::String::New(name);
}

RectTransform* RectOf(GameObject* gameObject)
{
    // The cast is unchecked, so the object must already have a RectTransform. CreateUIElementRoot
    // and CreateUIObject add one before returning.
    return static_cast<RectTransform*>(gameObject->get_transform());
}

// A graphic with the renderer it draws through.
template<class T>
T* AddGraphic(GameObject* gameObject)
{
    // The renderer goes on first, so it is already there when the graphic is added.
    gameObject->AddComponent<CanvasRenderer>();
    return gameObject->AddComponent<T>();
}

Image* AddImage(GameObject* gameObject, Sprite* sprite, bool sliced, Color colour)
{
    auto* image = AddGraphic<Image>(gameObject);
    image->set_sprite(sprite);
    // When sliced is false the image keeps the type it was constructed with. The sprite may be
    // null, as for the dropdown's item background.
    if (sliced)
        image->set_type(Image::Type::Sliced);
    image->set_color(colour);
    return image;
}

// Anchors (0, 0)-(1, 1).
void Stretch(RectTransform* rect)
{
    rect->set_anchorMin(Vector2(0.0f, 0.0f));
    rect->set_anchorMax(Vector2(1.0f, 1.0f));
}

// The size is added to the span between the anchors. In a parent 160 wide, anchors 0 and 1 with a
// size of -20 give 140; with both anchors at 0.5, a size of 20 is simply 20.
void Place(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}

// Fills the parent less a margin: offsetMin moves the lower left corner and offsetMax the upper
// right, so the latter is negative to go inwards. In a parent of 160 by 30, (10, 6) and (-10, -7)
// leave 140 by 17.
void Inset(RectTransform* rect, Vector2 offsetMin, Vector2 offsetMax)
{
    Stretch(rect);
    rect->set_sizeDelta(Vector2(0.0f, 0.0f));
    rect->set_offsetMin(offsetMin);
    rect->set_offsetMax(offsetMax);
}

// A scrollbar running bottom to top along the parent's right edge, as tall as the parent.
Scrollbar* AttachVerticalScrollbar(ControlResources resources, const char* name, GameObject* parent)
{
    GameObject* scrollbarObject = DefaultControls::CreateScrollbar(resources);
    scrollbarObject->set_name(Name(name));
    DefaultControls::SetParentAndAlign(scrollbarObject, parent);
    auto* scrollbar = scrollbarObject->GetComponent<Scrollbar>();
    scrollbar->SetDirection(Scrollbar::Direction::BottomToTop, true);
    RectTransform* rect = RectOf(scrollbarObject);
    rect->set_anchorMin(Vector2(1.0f, 0.0f));
    rect->set_anchorMax(Vector2(1.0f, 1.0f));
    rect->set_pivot(Vector2(1.0f, 1.0f));
    // The width is read back after SetDirection, so a change made by that turn is kept. The height
    // is 0 because the anchors already span the parent from bottom to top.
    rect->set_sizeDelta(Vector2(rect->get_sizeDelta().x, 0.0f));
    return scrollbar;
}

Text* AddText(GameObject* gameObject, const char* text)
{
    auto* label = AddGraphic<Text>(gameObject);
    // The text is set before the default colour and font; callers that want another look change
    // the label after this returns.
    label->set_text(Name(text));
    DefaultControls::SetDefaultTextValues(label);
    return label;
}
}

// Building blocks ----------------------------------------------------------------------------

GameObject* DefaultControls::CreateUIElementRoot(orrery::String* name, Vector2 size)
{
    auto* root = orrery::New<GameObject>();
    root->Construct(name);
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

GameObject* DefaultControls::CreateUIObject(orrery::String* name, GameObject* parent)
{
    auto* made = orrery::New<GameObject>();
    made->Construct(name);
    // Added before parenting, so the object already has its rect when it joins the parent.
    made->AddComponent<RectTransform>();
    SetParentAndAlign(made, parent);
    return made;
}

void DefaultControls::SetParentAndAlign(GameObject* child, GameObject* parent)
{
    // Without a parent the object is left as it is, a root on its own layer.
    if (!FenraEngine::Object::op_Implicit(parent))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    // Done for the whole subtree, because a scrollbar arrives here with its sliding area and
    // handle already built.
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControls::SetLayerRecursively(GameObject* gameObject, int32_t layer)
{
    gameObject->set_layer(layer);
    Transform* transform = gameObject->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControls::SetDefaultTextValues(Text* text)
{
    text->set_color(kTextColor);
    text->AssignDefaultFont();
}

// Light, middle and dark greys for the highlighted, pressed and disabled looks.
void DefaultControls::SetDefaultColorTransitionValues(Selectable* selectable)
{
    // Changed in a local copy and written back with set_colors; entries not named here keep the
    // selectable's own values.
    ColorBlock colours = selectable->get_colors();
    colours.m_HighlightedColor = Color(0.882f, 0.882f, 0.882f, 1.0f);
    colours.m_PressedColor = Color(0.698f, 0.698f, 0.698f, 1.0f);
    colours.m_DisabledColor = Color(0.521f, 0.521f, 0.521f, 1.0f);
    selectable->set_colors(colours);
}

// Builders ---------------------------------------------------------------------------------------

GameObject* DefaultControls::CreatePanel(ControlResources resources)
{
    GameObject* panel = CreateUIElementRoot(Name("Panel"), kThickElementSize);
    // Replaces the size given to the root: with anchors at the parent's corners and a size of 0,
    // the panel covers its parent completely.
    Place(RectOf(panel), Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    AddImage(panel, resources.background, true, kPanelColor);
    return panel;
}

GameObject* DefaultControls::CreateButton(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Button"), kThickElementSize);
    AddImage(root, resources.standard, true, kDefaultSelectableColor);
    SetDefaultColorTransitionValues(root->AddComponent<Button>());
    GameObject* label = CreateUIObject(Name("Text"), root);
    Text* text = AddText(label, "Button");
    text->set_alignment(4);
    // The label covers the whole button, so its alignment is relative to the button's full area.
    Place(RectOf(label), Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    return root;
}

GameObject* DefaultControls::CreateText(ControlResources)
{
    GameObject* root = CreateUIElementRoot(Name("Text"), kThickElementSize);
    // Uses no sprite, so the resources argument is left unnamed, as in the two builders that
    // follow.
    AddText(root, "New Text");
    return root;
}

GameObject* DefaultControls::CreateImage(ControlResources)
{
    GameObject* root = CreateUIElementRoot(Name("Image"), kImageElementSize);
    // Only the component is added; sprite, type and colour stay as the image was constructed.
    AddGraphic<Image>(root);
    return root;
}

GameObject* DefaultControls::CreateRawImage(ControlResources)
{
    GameObject* root = CreateUIElementRoot(Name("RawImage"), kImageElementSize);
    AddGraphic<RawImage>(root);
    return root;
}

GameObject* DefaultControls::CreateSlider(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Slider"), kThinElementSize);
    GameObject* background = CreateUIObject(Name("Background"), root);
    GameObject* fillArea = CreateUIObject(Name("Fill Area"), root);
    GameObject* fill = CreateUIObject(Name("Fill"), fillArea);
    GameObject* handleArea = CreateUIObject(Name("Handle Slide Area"), root);
    GameObject* handle = CreateUIObject(Name("Handle"), handleArea);

    AddImage(background, resources.background, true, kDefaultSelectableColor);
    // Anchors at 0.25 and 0.75 make the bar the middle half of the slider's height: 10 in a slider
    // 20 high.
    Place(RectOf(background), Vector2(0.0f, 0.25f), Vector2(1.0f, 0.75f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    // In a slider 160 wide with centred pivots this is 140 wide and shifted 5 to the left, so it
    // runs from 5 to 145.
    Place(RectOf(fillArea), Vector2(0.0f, 0.25f), Vector2(1.0f, 0.75f), Vector2(-5.0f, 0.0f), Vector2(-20.0f, 0.0f));
    AddImage(fill, resources.standard, true, kDefaultSelectableColor);
    RectOf(fill)->set_sizeDelta(Vector2(10.0f, 0.0f));
    // Leaves 10 free at each end, half the handle's width of 20, so a handle centred on either end
    // of the area just reaches the slider's edge. Stretch below writes only the anchors, not this
    // size.
    RectOf(handleArea)->set_sizeDelta(Vector2(-20.0f, 0.0f));
    Stretch(RectOf(handleArea));
    Image* handleImage = AddImage(handle, resources.knob, false, kDefaultSelectableColor);
    RectOf(handle)->set_sizeDelta(Vector2(20.0f, 0.0f));

    // Added once the parts exist, since the component is given their rects and the handle's image,
    // which becomes its target graphic.
    auto* slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(Slider::Direction::LeftToRight);
    SetDefaultColorTransitionValues(slider);
    return root;
}

GameObject* DefaultControls::CreateScrollbar(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Scrollbar"), kThinElementSize);
    GameObject* slidingArea = CreateUIObject(Name("Sliding Area"), root);
    GameObject* handle = CreateUIObject(Name("Handle"), slidingArea);
    AddImage(root, resources.background, true, kDefaultSelectableColor);
    Image* handleImage = AddImage(handle, resources.standard, true, kDefaultSelectableColor);
    // The area loses 20 on each axis and the handle below adds 20 to its anchored span. For a root
    // of 160 by 20 the area is 140 by 0, and a handle anchored across all of it is 160 by 20
    // again.
    RectOf(slidingArea)->set_sizeDelta(Vector2(-20.0f, -20.0f));
    Stretch(RectOf(slidingArea));
    RectOf(handle)->set_sizeDelta(Vector2(20.0f, 20.0f));
    auto* scrollbar = root->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    SetDefaultColorTransitionValues(scrollbar);
    return root;
}

GameObject* DefaultControls::CreateToggle(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Toggle"), kThinElementSize);
    GameObject* background = CreateUIObject(Name("Background"), root);
    GameObject* checkmark = CreateUIObject(Name("Checkmark"), background);
    GameObject* label = CreateUIObject(Name("Label"), root);

    auto* toggle = root->AddComponent<Toggle>();
    // Switched on before the checkmark is assigned to graphic further down.
    toggle->set_isOn(true);
    Image* backgroundImage = AddImage(background, resources.standard, true, kDefaultSelectableColor);
    // Anchored to the top left corner with its centre 10 in and 10 down, the box of 20 by 20 fits
    // exactly into that corner.
    Place(RectOf(background), Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(10.0f, -10.0f), Vector2(20.0f, 20.0f));
    Image* checkmarkImage = AddImage(checkmark, resources.checkmark, false, kDefaultSelectableColor);
    // Centred on the box and of the same size, so it follows the box and not the root.
    Place(RectOf(checkmark), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.0f, 0.0f), Vector2(20.0f, 20.0f));
    AddText(label, "Toggle");
    // The left margin of 23 starts the label 3 units after the box, which ends at 20.
    Inset(RectOf(label), Vector2(23.0f, 1.0f), Vector2(-5.0f, -2.0f));

    toggle->graphic = checkmarkImage;
    toggle->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(toggle);
    return root;
}

GameObject* DefaultControls::CreateInputField(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("InputField"), kThickElementSize);
    GameObject* placeholder = CreateUIObject(Name("Placeholder"), root);
    GameObject* textObject = CreateUIObject(Name("Text"), root);
    AddImage(root, resources.inputField, true, kDefaultSelectableColor);
    auto* field = root->AddComponent<InputField>();
    SetDefaultColorTransitionValues(field);

    Text* text = AddText(textObject, "");
    text->set_supportRichText(false);
    Text* prompt = AddText(placeholder, "Enter text...");
    prompt->set_fontStyle(FontStyle::Italic);
    // Read after AddText has set the default text colour, so the prompt is that colour at half its
    // alpha.
    Color faded = text->get_color();
    faded.a *= 0.5f;
    prompt->set_color(faded);
    // Both parts get the same margins, so the prompt stands exactly where the entered text
    // appears.
    for (GameObject* part : {textObject, placeholder})
        Inset(RectOf(part), Vector2(10.0f, 6.0f), Vector2(-10.0f, -7.0f));

    // The field needs both: the first text shows what is entered, the second is the prompt.
    field->set_textComponent(text);
    field->set_placeholder(prompt);
    return root;
}

GameObject* DefaultControls::CreateDropdown(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Dropdown"), kThickElementSize);
    GameObject* label = CreateUIObject(Name("Label"), root);
    GameObject* arrow = CreateUIObject(Name("Arrow"), root);
    // The template is the list that opens: it holds a viewport and a scrollbar, the viewport holds
    // the content, and the content holds a single item with a background, a checkmark and a label.
    GameObject* listTemplate = CreateUIObject(Name("Template"), root);
    GameObject* viewport = CreateUIObject(Name("Viewport"), listTemplate);
    GameObject* content = CreateUIObject(Name("Content"), viewport);
    GameObject* item = CreateUIObject(Name("Item"), content);
    GameObject* itemBackground = CreateUIObject(Name("Item Background"), item);
    GameObject* itemCheckmark = CreateUIObject(Name("Item Checkmark"), item);
    GameObject* itemLabel = CreateUIObject(Name("Item Label"), item);

    Scrollbar* scrollbar = AttachVerticalScrollbar(resources, "Scrollbar", listTemplate);

    Text* itemText = AddText(itemLabel, "Option A");
    itemText->set_alignment(3);
    // The left margin of 20 begins where the checkmark ends, as that is 20 wide and centred 10
    // from the item's left edge.
    Inset(RectOf(itemLabel), Vector2(20.0f, 1.0f), Vector2(-10.0f, -2.0f));
    // About 0.961, slightly darker than white. The item background has no sprite, so this colour
    // is all it shows.
    const float grey = 245.0f / 255.0f;
    Image* itemBackgroundImage = AddImage(itemBackground, nullptr, false, Color(grey, grey, grey, 1.0f));
    Place(RectOf(itemBackground), Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    Image* itemCheckmarkImage = AddImage(itemCheckmark, resources.checkmark, false, kDefaultSelectableColor);
    Place(RectOf(itemCheckmark), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(10.0f, 0.0f), Vector2(20.0f, 20.0f));
    auto* itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->graphic = itemCheckmarkImage;
    itemToggle->set_isOn(true);
    // As wide as the content and 20 high at its middle. The content below is 28 high, which leaves
    // 4 above and 4 below the item.
    Place(RectOf(item), Vector2(0.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(0.0f, 0.0f), Vector2(0.0f, 20.0f));

    AddImage(listTemplate, resources.background, true, kDefaultSelectableColor);
    auto* scroll = listTemplate->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    scroll->set_horizontal(false);
    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    scroll->set_verticalScrollbar(scrollbar);
    scroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarSpacing(-3.0f);
    RectTransform* templateRect = RectOf(listTemplate);
    // Anchored to the root's bottom edge. With the pivot set to the top just below, the list hangs
    // down 150 from there, and the offset of 2 makes it overlap the root slightly.
    Place(templateRect, Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 2.0f), Vector2(0.0f, 150.0f));
    templateRect->set_pivot(Vector2(0.5f, 1.0f));

    // The mask takes its shape from the image added next, and that image itself is not shown.
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, resources.mask, true, kDefaultSelectableColor);
    RectTransform* viewportRect = RectOf(viewport);
    // 18 narrower than the template. With the pivot then moved to the left edge at position 0, the
    // whole gap lies on the right, where the scrollbar runs.
    Place(viewportRect, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(-18.0f, 0.0f));
    viewportRect->set_pivot(Vector2(0.0f, 1.0f));
    RectTransform* contentRect = RectOf(content);
    Place(contentRect, Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 28.0f));
    // Pivot and anchors are both at the top, so a change of height moves only the bottom edge.
    contentRect->set_pivot(Vector2(0.5f, 1.0f));

    Text* caption = AddText(label, "");
    caption->set_alignment(3);
    // The right margin of 25 keeps the caption clear of the arrow, which is 20 wide and centred 15
    // from the right edge, so it starts 25 in.
    Inset(RectOf(label), Vector2(10.0f, 6.0f), Vector2(-25.0f, -7.0f));
    AddImage(arrow, resources.dropdown, false, kDefaultSelectableColor);
    Place(RectOf(arrow), Vector2(1.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(-15.0f, 0.0f), Vector2(20.0f, 20.0f));

    AddImage(root, resources.standard, true, kDefaultSelectableColor);
    auto* dropdown = root->AddComponent<Dropdown>();
    // Fetches the image just added to the root, so that line has to come first.
    dropdown->set_targetGraphic(root->GetComponent<Image>());
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(templateRect);
    dropdown->set_captionText(caption);
    dropdown->set_itemText(itemText);
    auto* options = orrery::List<orrery::String*>::New();
    for (const char* option : {"Option A", "Option B", "Option C"})
        options->Add(Name(option));
    dropdown->AddOptions(options);
    // Comes after the caption text and the options are set, since the shown value depends on both.
    dropdown->RefreshShownValue();
    // Hidden last, once its parts are wired; only the closed control is visible at the start.
    listTemplate->SetActive(false);
    return root;
}

GameObject* DefaultControls::CreateScrollView(ControlResources resources)
{
    GameObject* root = CreateUIElementRoot(Name("Scroll View"), Vector2(200.0f, 200.0f));
    GameObject* viewport = CreateUIObject(Name("Viewport"), root);
    GameObject* content = CreateUIObject(Name("Content"), viewport);

    GameObject* horizontalObject = CreateScrollbar(resources);
    horizontalObject->set_name(Name("Scrollbar Horizontal"));
    SetParentAndAlign(horizontalObject, root);
    RectTransform* horizontalRect = RectOf(horizontalObject);
    horizontalRect->set_anchorMin(Vector2(0.0f, 0.0f));
    horizontalRect->set_anchorMax(Vector2(1.0f, 0.0f));
    horizontalRect->set_pivot(Vector2(0.0f, 0.0f));
    // The mirror of AttachVerticalScrollbar: the width follows the root through the anchors, and
    // the height stays as CreateScrollbar made it.
    horizontalRect->set_sizeDelta(Vector2(0.0f, horizontalRect->get_sizeDelta().y));

    Scrollbar* vertical = AttachVerticalScrollbar(resources, "Scrollbar Vertical", root);

    RectTransform* viewportRect = RectOf(viewport);
    // Covers the whole root, unlike the dropdown's viewport, with no width set aside for a
    // scrollbar.
    Place(viewportRect, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    viewportRect->set_pivot(Vector2(0.0f, 1.0f));
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, resources.mask, true, kDefaultSelectableColor);
    RectTransform* contentRect = RectOf(content);
    // As wide as the viewport and 300 high. The root starts at 200 by 200, so there are 100 units
    // to scroll vertically and none horizontally until the content is resized.
    Place(contentRect, Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 300.0f));
    contentRect->set_pivot(Vector2(0.0f, 1.0f));

    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->set_content(contentRect);
    scroll->set_viewport(viewportRect);
    // CreateScrollbar returns the game object, so the component is fetched from it;
    // AttachVerticalScrollbar returns the component directly.
    scroll->set_horizontalScrollbar(horizontalObject->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical);
    scroll->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_horizontalScrollbarSpacing(-3.0f);
    scroll->set_verticalScrollbarSpacing(-3.0f);
    AddImage(root, resources.background, true, kPanelColor);
    return root;
}
}
