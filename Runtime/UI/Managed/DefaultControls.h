#pragma once

// FenraEngine.UI.DefaultControls: builds each standard control as a
// ready-made hierarchy of rect-transformed objects (root, children,
// components, sprites, colours, sizes and anchoring) from the sprites of a
// ControlResources record. Every builder answers the root, unparented.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Vector.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/UI/Managed/Selectable.h"
#include "Runtime/UI/Managed/Text.h"

namespace FenraEngine::UI
{
// The sprites the built controls draw with.
struct ControlResources
{
    Sprite* standard;
    Sprite* background;
    Sprite* inputField;
    Sprite* knob;
    Sprite* checkmark;
    Sprite* dropdown;
    Sprite* mask;
};

class DefaultControls : public orrery::Object
{
public:
    static constexpr Vector2 kThickElementSize{160.0f, 30.0f};
    static constexpr Vector2 kThinElementSize{160.0f, 20.0f};
    static constexpr Vector2 kImageElementSize{100.0f, 100.0f};
    static constexpr Color kDefaultSelectableColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kPanelColor{1.0f, 1.0f, 1.0f, 0.392f};
    static constexpr Color kTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

    static GameObject* CreatePanel(ControlResources resources);
    static GameObject* CreateButton(ControlResources resources);
    static GameObject* CreateText(ControlResources resources);
    static GameObject* CreateImage(ControlResources resources);
    static GameObject* CreateRawImage(ControlResources resources);
    static GameObject* CreateSlider(ControlResources resources);
    static GameObject* CreateScrollbar(ControlResources resources);
    static GameObject* CreateToggle(ControlResources resources);
    static GameObject* CreateInputField(ControlResources resources);
    static GameObject* CreateDropdown(ControlResources resources);
    static GameObject* CreateScrollView(ControlResources resources);

    // A new object with a rect transform of that size.
    static GameObject* CreateUIElementRoot(orrery::String* name, Vector2 size);
    // A new object with a rect transform, attached to the parent.
    static GameObject* CreateUIObject(orrery::String* name, GameObject* parent);
    // Parents the child without keeping its world position and gives it the parent's layer throughout.
    static void SetParentAndAlign(GameObject* child, GameObject* parent);
    static void SetLayerRecursively(GameObject* gameObject, int32_t layer);
    static void SetDefaultTextValues(Text* text);
    static void SetDefaultColorTransitionValues(Selectable* selectable);
};
}
