#pragma once

// FenraEngine.UI.Selectable, the base of the interactive controls: its
// interactable flag (with the canvas groups above it), the selection state
// that pointer and selection events drive, the transition that shows the
// state on a target graphic (colour tint, sprite swap or animation trigger)
// and navigation to the nearest control in a direction. With the value
// records Navigation, SpriteState and ColorBlock, and AnimationTriggers.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine
{
class Animator;
class CanvasGroup;
}

namespace FenraEngine::UI
{
class Graphic;
class Image;
class Selectable;

struct Navigation
{
    // Bit 1: left and right; bit 2: up and down; Explicit: the set neighbours.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4
    };

    Mode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;

    Mode get_mode() { return m_Mode; }
    void set_mode(Mode value) { m_Mode = value; }
    Selectable* get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    // Automatic, no neighbours.
    static Navigation get_defaultNavigation();
    // Modes equal and each neighbour equal by the engine's equality.
    bool Equals(Navigation other) const;
};

struct SpriteState
{
    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;

    Sprite* get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }
    bool Equals(SpriteState other) const;
};

struct ColorBlock
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    // Normal white, highlighted 245, pressed 200, disabled 200 at alpha 128 (of 255); multiplier 1, fade 0.1 s.
    static ColorBlock get_defaultColorBlock();
    // Colours approximately equal, multiplier and fade duration exactly.
    bool Equals(ColorBlock other) const;
    static bool op_Equality(ColorBlock a, ColorBlock b) { return a.Equals(b); }
    static bool op_Inequality(ColorBlock a, ColorBlock b) { return !a.Equals(b); }
};

class AnimationTriggers : public orrery::Object
{
public:
    void Construct();

    orrery::String* get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(orrery::String* value) { m_NormalTrigger = value; }
    orrery::String* get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(orrery::String* value) { m_HighlightedTrigger = value; }
    orrery::String* get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(orrery::String* value) { m_PressedTrigger = value; }
    orrery::String* get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(orrery::String* value) { m_DisabledTrigger = value; }

    orrery::String* m_NormalTrigger;
    orrery::String* m_HighlightedTrigger;
    orrery::String* m_PressedTrigger;
    orrery::String* m_DisabledTrigger;
};

class Selectable : public EventSystems::UIBehaviour
{
public:
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3
    };
    // The stored state is never Disabled: that is derived when shown.
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3
    };

    void Construct();

    // Every enabled control, in the order they were enabled.
    static orrery::List<Selectable*>* get_enabledSelectables();
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() { return m_Interactable; }
    // Off clears the selection when this control holds it; on re-evaluates the state.
    void set_interactable(bool value);
    // The target graphic when it is an image; the setter stores it as it is.
    Image* get_targetImage();
    void set_targetImage(Image* value);
    // Looked up on every call.
    Animator* get_animator();
    SelectionState get_selectionState() { return m_SelectionState; }

    // The own flag and the canvas groups above.
    virtual bool IsInteractable();
    // Active, with the pointer inside and its primary button down on the control.
    bool IsPressed();
    bool IsPressed(EventSystems::BaseEventData*) { return IsPressed(); }
    // Makes this control the event system's selection, unless a selection is in progress.
    virtual void Select();

    virtual void ResetState();
    virtual void ApplyStateTransition(SelectionState state, bool instant);
    virtual Selectable* FindNeighbourLeft();
    virtual Selectable* FindNeighbourRight();
    virtual Selectable* FindNeighbourUp();
    virtual Selectable* FindNeighbourDown();
    // The best-scored enabled control in front (cos(angle) / distance), ties to the earlier enabled.
    Selectable* FindNeighbourInDirection(Vector3 direction);
    // Where a ray from the rect's centre in the direction leaves it, in the rect's space.
    static Vector3 EdgePointInDirection(RectTransform* rect, Vector2 dir);
    static void NavigateTo(EventSystems::AxisEventData* eventData, Selectable* target);

    virtual void OnMove(EventSystems::AxisEventData* eventData);
    // For a control with a value along an axis: an arrow along the axis with no neighbour that way
    // answers the value's step sign (+1 or -1, flipped when reversed); any other arrow navigates
    // and answers 0, as does no direction.
    int32_t MoveAlongAxis(EventSystems::AxisEventData* eventData, bool horizontal, bool reversed);
    virtual void OnPointerDown(EventSystems::PointerEventData* eventData);
    virtual void OnPointerUp(EventSystems::PointerEventData* eventData);
    virtual void OnPointerEnter(EventSystems::PointerEventData* eventData);
    virtual void OnPointerExit(EventSystems::PointerEventData* eventData);
    virtual void OnSelect(EventSystems::BaseEventData* eventData);
    virtual void OnDeselect(EventSystems::BaseEventData* eventData);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    SelectionState ComputeSelectionState(EventSystems::BaseEventData* eventData);
    bool ShouldHighlight(EventSystems::BaseEventData* eventData);
    // Not recorded while the control is inactive or not interactable.
    void EvaluateSelectionState(EventSystems::BaseEventData* eventData);
    // The stored state, or Disabled while active and not interactable.
    void RefreshVisualState(bool instant);

    Navigation m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    AnimationTriggers* m_AnimationTriggers;
    bool m_Interactable;
    Graphic* m_TargetGraphic;
    bool m_CanvasGroupsAllow;
    SelectionState m_SelectionState;
    bool m_PointerInside;
    bool m_PointerDown;
    bool m_IsSelected;
    orrery::List<CanvasGroup*>* m_CanvasGroupScratch;

    struct Statics
    {
        orrery::List<Selectable*>* s_EnabledSelectables;
    };

private:
    void TweenTargetColour(Color colour, bool instant);
    void SwapSprite(Sprite* sprite);
    void FireAnimationTrigger(orrery::String* name);
};
}
