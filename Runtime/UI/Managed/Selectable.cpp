/*
 * Gives a UI control its interaction state, the look that goes with it and directional navigation
 * to other controls. Event handlers update the pointer and selection flags, then
 * EvaluateSelectionState derives a state from them and RefreshVisualState passes it on to a tint,
 * a sprite or an animation trigger. Disabled is not stored as a state but substituted when
 * drawing, so the underlying state survives. Enabled controls register in one static list, which
 * FindNeighbourInDirection searches, so OnEnable and OnDisable must stay paired.
 */
#include "Runtime/UI/Managed/Selectable.h"

#include <limits>

#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/ManagedStatics.h"
#include "Runtime/UI/Managed/SetPropertyUtility.h"

namespace FenraEngine::UI
{
namespace
{
using EventSystems::AxisEventData;
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::InputButton;
using EventSystems::MoveDirection;
using EventSystems::PointerEventData;

bool SameObject(FenraEngine::Object* a, FenraEngine::Object* b)
{
    return FenraEngine::Object::op_Equality(a, b);
}

// The object as a T when it is one, else null.
template<class T>
T* As(orrery::Object* object)
{
    return object != nullptr && orrery::ClassDerivesFrom(object->GetClass(), orrery::ClassOf<T>(), false)
               ? orrery::ReferenceAs<T>(object)
               : nullptr;
}

Color32 Channels(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return Color32(r, g, b, a);
}

// The default trigger names, one per state.
constexpr const char* kNormalTrigger = "Normal";
constexpr const char* kHighlightedTrigger = "Highlighted";
constexpr const char* kPressedTrigger = "Pressed";
constexpr const char* kDisabledTrigger = "Disabled";
}

// Value records ----------------------------------------------------------------------

Navigation Navigation::get_defaultNavigation()
{
    // Value initialisation leaves the four explicit links null.
    Navigation navigation{};
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

bool Navigation::Equals(Navigation other) const
{
    // All four links count, even in modes that do not read them.
    return m_Mode == other.m_Mode && SameObject(m_SelectOnUp, other.m_SelectOnUp) &&
           SameObject(m_SelectOnDown, other.m_SelectOnDown) && SameObject(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SameObject(m_SelectOnRight, other.m_SelectOnRight);
}

bool SpriteState::Equals(SpriteState other) const
{
    return SameObject(m_HighlightedSprite, other.m_HighlightedSprite) && SameObject(m_PressedSprite, other.m_PressedSprite) &&
           SameObject(m_DisabledSprite, other.m_DisabledSprite);
}

ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block{};
    block.m_NormalColor = Channels(255, 255, 255, 255);
    block.m_HighlightedColor = Channels(245, 245, 245, 255);
    block.m_PressedColor = Channels(200, 200, 200, 255);
    // The same grey as the pressed colour, told apart by an alpha of about one half.
    block.m_DisabledColor = Channels(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(ColorBlock other) const
{
    // The multiplier and the fade duration are compared exactly, with no tolerance.
    return m_NormalColor == other.m_NormalColor && m_HighlightedColor == other.m_HighlightedColor &&
           m_PressedColor == other.m_PressedColor && m_DisabledColor == other.m_DisabledColor &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

void AnimationTriggers::Construct()
{
    m_NormalTrigger = orrery::String::New(kNormalTrigger);
    m_HighlightedTrigger = orrery::String::New(kHighlightedTrigger);
    m_PressedTrigger = orrery::String::New(kPressedTrigger);
    m_DisabledTrigger = orrery::String::New(kDisabledTrigger);
}

// Selectable -------------------------------------------------------------------------

void Selectable::Construct()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    // Created whatever the transition is, because ApplyStateTransition and ResetState null-check
    // the triggers even when tinting or swapping sprites.
    m_AnimationTriggers = orrery::New<AnimationTriggers>();
    m_AnimationTriggers->Construct();
    m_Interactable = true;
    m_CanvasGroupsAllow = true;
    m_SelectionState = SelectionState::Normal;
    // Reused by each OnCanvasGroupChanged walk, which saves allocating a list per call.
    m_CanvasGroupScratch = orrery::List<CanvasGroup*>::New();
    UIBehaviour::Construct();
}

orrery::List<Selectable*>* Selectable::get_enabledSelectables()
{
    // A reference to the static slot itself, so the assignment below stores the new list for later
    // callers.
    orrery::List<Selectable*>*& list = StaticsOf<Selectable>().s_EnabledSelectables;
    if (list == nullptr)
        list = orrery::List<Selectable*>::New();
    return list;
}

void Selectable::set_navigation(Navigation value)
{
    // Here and in the setters below, the look is refreshed only when the helper reports a change,
    // and then with the normal fade.
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        RefreshVisualState(false);
}

void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        RefreshVisualState(false);
}

void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        RefreshVisualState(false);
}

void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        RefreshVisualState(false);
}

void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        RefreshVisualState(false);
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        RefreshVisualState(false);
}

void Selectable::set_interactable(bool value)
{
    if (!SetPropertyUtility::SetStruct(m_Interactable, value))
        return;
    EventSystem* current = EventSystem::get_current();
    // A control that stops being interactable gives up the selection, but only if it holds it;
    // another object's selection is left alone.
    if (!m_Interactable && FenraEngine::Object::op_Inequality(current, nullptr) &&
        SameObject(current->get_currentSelectedGameObject(), get_gameObject()))
        current->SetSelectedGameObject(nullptr);
    // EvaluateSelectionState does nothing while the control is not interactable, so the stored
    // state may be out of date. The flags were still kept up, and the state is rebuilt from them
    // without an event.
    if (m_Interactable)
        m_SelectionState = ComputeSelectionState(nullptr);
    RefreshVisualState(false);
}

Image* Selectable::get_targetImage()
{
    // Null when the target graphic is missing or is not an Image, in which case SwapSprite does
    // nothing.
    return As<Image>(m_TargetGraphic);
}

void Selectable::set_targetImage(Image* value)
{
    // Stores the image without a refresh, unlike set_targetGraphic; the next state change applies
    // the look to it.
    m_TargetGraphic = value;
}

Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

bool Selectable::IsInteractable()
{
    // Two separate switches: the control's own setting and the result of the canvas group walk.
    // Changing one does not overwrite the other.
    return m_CanvasGroupsAllow && m_Interactable;
}

bool Selectable::IsPressed()
{
    // Needs both flags, so dragging off the control ends the pressed look and coming back with the
    // button still held restores it.
    return IsActive() && m_PointerInside && m_PointerDown;
}

void Selectable::Select()
{
    EventSystem* current = EventSystem::get_current();
    // Does nothing while a selection change is already running, so a selection callback cannot
    // start a nested one here.
    if (FenraEngine::Object::op_Equality(current, nullptr) || current->get_alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject());
}

void Selectable::Awake()
{
    // Fills the target only when it is empty; a graphic assigned beforehand stays.
    if (FenraEngine::Object::op_Equality(m_TargetGraphic, nullptr))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    get_enabledSelectables()->Add(this);
    // Starts from the selection flag alone. The instant refresh then shows the state without
    // fading in from an earlier colour.
    m_SelectionState = m_IsSelected ? SelectionState::Highlighted : SelectionState::Normal;
    RefreshVisualState(true);
}

void Selectable::OnDisable()
{
    get_enabledSelectables()->Remove(this);
    // Clears the flags as well as the look, so a control disabled while pressed does not come back
    // pressed.
    ResetState();
    UIBehaviour::OnDisable();
}

// Walks from this transform up to the root to find whether the canvas groups allow interaction. A
// group that is not interactable forbids it and ends the walk. One that ignores its parents also
// ends it: with such an interactable group on the parent, a blocking group on the grandparent has
// no effect.
void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    for (Transform* t = get_transform(); FenraEngine::Object::op_Implicit(t); t = t->get_parent())
    {
        t->GetComponents<CanvasGroup>(m_CanvasGroupScratch);
        bool stop = false;
        for (int32_t i = 0; i < m_CanvasGroupScratch->get_Count(); ++i)
        {
            CanvasGroup* group = m_CanvasGroupScratch->get_Item(i);
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        // Tested after all groups on this transform have been read, so a second group beside one
        // that ignores its parents can still forbid interaction.
        if (stop)
            break;
    }
    if (allow == m_CanvasGroupsAllow)
        return;
    m_CanvasGroupsAllow = allow;
    RefreshVisualState(false);
}

void Selectable::OnDidApplyAnimationProperties()
{
    RefreshVisualState(false);
}

// States and transitions ---------------------------------------------------------------

Selectable::SelectionState Selectable::ComputeSelectionState(BaseEventData* eventData)
{
    // Pressed takes precedence over highlighted. Disabled is not produced here; RefreshVisualState
    // adds it.
    if (IsPressed())
        return SelectionState::Pressed;
    return ShouldHighlight(eventData) ? SelectionState::Highlighted : SelectionState::Normal;
}

bool Selectable::ShouldHighlight(BaseEventData* eventData)
{
    // A pressed control has its own look and does not count as highlighted.
    if (!IsActive() || IsPressed())
        return false;
    bool selected = m_IsSelected;
    if (auto* pointer = As<PointerEventData>(eventData))
    {
        GameObject* press = pointer->get_pointerPress();
        const bool pressedHere = SameObject(press, get_gameObject());
        // Besides being selected, a pointer event highlights in three cases: pressed here and
        // dragged off, released but still inside after a press here, or hovering with nothing
        // pressed. Dragging from control A over control B therefore does not highlight B, because
        // the press belongs to A.
        selected |= (m_PointerDown && !m_PointerInside && pressedHere) || (!m_PointerDown && m_PointerInside && pressedHere) ||
                    (!m_PointerDown && m_PointerInside && FenraEngine::Object::op_Equality(press, nullptr));
    }
    else
        selected |= m_PointerInside;
    return selected;
}

void Selectable::EvaluateSelectionState(BaseEventData* eventData)
{
    // The caller has already updated its flag by now, so nothing is lost when the state is not
    // recomputed.
    if (!IsActive() || !IsInteractable())
        return;
    m_SelectionState = ComputeSelectionState(eventData);
    RefreshVisualState(false);
}

void Selectable::RefreshVisualState(bool instant)
{
    // A local copy: drawing as disabled leaves m_SelectionState as it was, ready for when
    // interaction is allowed again.
    SelectionState state = m_SelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    ApplyStateTransition(state, instant);
}

void Selectable::ApplyStateTransition(SelectionState state, bool instant)
{
    // Colour, sprite and trigger are all chosen from the state first; m_Transition then decides
    // which one is used.
    Color colour(0.0f, 0.0f, 0.0f, 1.0f);
    Sprite* sprite = nullptr;
    orrery::String* trigger = orrery::String::New("");
    AnimationTriggers* triggers = orrery::NullCheck(m_AnimationTriggers);
    switch (state)
    {
    case SelectionState::Normal:
        // The sprite stays null here, so a sprite swap back to normal removes the override.
        colour = m_Colors.m_NormalColor;
        trigger = triggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        colour = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = triggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        colour = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = triggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        colour = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = triggers->get_disabledTrigger();
        break;
    }
    // An object that is inactive in the hierarchy gets no visual change; OnEnable applies the
    // state later.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        TweenTargetColour(colour * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case Transition::Animation:
        FireAnimationTrigger(trigger);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::ResetState()
{
    // Puts the look back directly instead of going through ApplyStateTransition, which does
    // nothing once the object is inactive. m_SelectionState is left as it is, since OnEnable sets
    // it anew.
    orrery::String* normal = orrery::NullCheck(m_AnimationTriggers)->get_normalTrigger();
    m_PointerInside = false;
    m_PointerDown = false;
    m_IsSelected = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // Resets to plain white, not to m_NormalColor, so the tint is taken off the graphic
        // altogether, and with no fade.
        TweenTargetColour(Color(1.0f, 1.0f, 1.0f, 1.0f), true);
        break;
    case Transition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case Transition::Animation:
        FireAnimationTrigger(normal);
        break;
    case Transition::None:
        break;
    }
}

void Selectable::TweenTargetColour(Color colour, bool instant)
{
    if (FenraEngine::Object::op_Equality(m_TargetGraphic, nullptr))
        return;
    // An instant change is a fade of zero length, so both kinds take the same path.
    m_TargetGraphic->CrossFadeColor(colour, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::SwapSprite(Sprite* sprite)
{
    Image* image = get_targetImage();
    if (FenraEngine::Object::op_Equality(image, nullptr))
        return;
    image->set_overrideSprite(sprite);
}

void Selectable::FireAnimationTrigger(orrery::String* name)
{
    Animator* animator = get_animator();
    // Checks the transition again and leaves quietly when there is no animator ready to take a
    // trigger or no trigger name.
    if (m_Transition != Transition::Animation || FenraEngine::Object::op_Equality(animator, nullptr) ||
        !animator->get_isActiveAndEnabled() || !animator->get_hasBoundPlayables() || name == nullptr || name->GetLength() == 0)
        return;
    // A trigger stays set until a transition consumes it. Clearing all four first keeps an earlier
    // state's trigger from firing after the new one.
    animator->ResetTrigger(m_AnimationTriggers->get_normalTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_pressedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_highlightedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_disabledTrigger());
    animator->SetTrigger(name);
}

// Events ---------------------------------------------------------------------------------

void Selectable::OnPointerDown(PointerEventData* eventData)
{
    if (orrery::NullCheck(eventData)->get_button() != InputButton::Left)
        return;
    EventSystem* current = EventSystem::get_current();
    // Pressing also selects the control, unless navigation is None. This happens before
    // m_PointerDown is set, so a selection callback does not yet see the control as pressed.
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None && FenraEngine::Object::op_Inequality(current, nullptr))
        current->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control is not interactable, and before the evaluation, which reads
    // it through IsPressed.
    m_PointerDown = true;
    EvaluateSelectionState(eventData);
}

void Selectable::OnPointerUp(PointerEventData* eventData)
{
    if (orrery::NullCheck(eventData)->get_button() != InputButton::Left)
        return;
    // Lowered before the evaluation, so a release over the control goes from pressed to
    // highlighted and one outside it may fall back to normal.
    m_PointerDown = false;
    EvaluateSelectionState(eventData);
}

void Selectable::OnPointerEnter(PointerEventData* eventData)
{
    // If the button went down here and is still held, coming back inside makes the control pressed
    // again.
    m_PointerInside = true;
    EvaluateSelectionState(eventData);
}

void Selectable::OnPointerExit(PointerEventData* eventData)
{
    // Leaves m_PointerDown alone; a held press dragged off shows as highlighted until it is
    // released.
    m_PointerInside = false;
    EvaluateSelectionState(eventData);
}

void Selectable::OnSelect(BaseEventData* eventData)
{
    m_IsSelected = true;
    EvaluateSelectionState(eventData);
}

void Selectable::OnDeselect(BaseEventData* eventData)
{
    // Losing the selection need not end the highlight, since the pointer may still be inside.
    m_IsSelected = false;
    EvaluateSelectionState(eventData);
}

// Turns an arrow move into a value step for controls with an axis. It returns +1 or -1 when the
// move lies along that axis and no neighbour is found that way; otherwise it navigates and returns
// 0. On a reversed horizontal control, Left without a neighbour gives -(-1) = +1.
int32_t Selectable::MoveAlongAxis(AxisEventData* eventData, bool horizontal, bool reversed)
{
    const int32_t towardsHigh = reversed ? -1 : 1;
    switch (orrery::NullCheck(eventData)->get_moveDir())
    {
    case MoveDirection::Left:
        if (horizontal && FindNeighbourLeft() == nullptr)
            return -towardsHigh;
        break;
    case MoveDirection::Right:
        if (horizontal && FindNeighbourRight() == nullptr)
            return towardsHigh;
        break;
    case MoveDirection::Up:
        if (!horizontal && FindNeighbourUp() == nullptr)
            return towardsHigh;
        break;
    case MoveDirection::Down:
        if (!horizontal && FindNeighbourDown() == nullptr)
            return -towardsHigh;
        break;
    case MoveDirection::None:
        return 0;
    }
    // The qualified name calls this class's version directly. A virtual call would land in an
    // override such as Scrollbar::OnMove, which calls this method, and recurse.
    Selectable::OnMove(eventData);
    return 0;
}

void Selectable::OnMove(AxisEventData* eventData)
{
    switch (orrery::NullCheck(eventData)->get_moveDir())
    {
    case MoveDirection::Left:
        // The lookup is virtual, so a subclass can close a direction by returning null, and
        // NavigateTo then does nothing.
        NavigateTo(eventData, FindNeighbourLeft());
        break;
    case MoveDirection::Up:
        NavigateTo(eventData, FindNeighbourUp());
        break;
    case MoveDirection::Right:
        NavigateTo(eventData, FindNeighbourRight());
        break;
    case MoveDirection::Down:
        NavigateTo(eventData, FindNeighbourDown());
        break;
    case MoveDirection::None:
        break;
    }
}

// Navigation -----------------------------------------------------------------------------

Selectable* Selectable::FindNeighbourLeft()
{
    // An explicit link is returned as it stands, even when null; there is no fallback to a search.
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    // The mode is tested as bits, so any mode containing Horizontal searches. Left means the
    // control's own left: turned a quarter counter-clockwise, it searches downwards.
    if ((int32_t(m_Navigation.m_Mode) & int32_t(Navigation::Mode::Horizontal)) != 0)
        return FindNeighbourInDirection(get_transform()->get_rotation() * Vector3(-1.0f, 0.0f, 0.0f));
    return nullptr;
}

Selectable* Selectable::FindNeighbourRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if ((int32_t(m_Navigation.m_Mode) & int32_t(Navigation::Mode::Horizontal)) != 0)
        return FindNeighbourInDirection(get_transform()->get_rotation() * Vector3(1.0f, 0.0f, 0.0f));
    return nullptr;
}

Selectable* Selectable::FindNeighbourUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnUp;
    // Up and down depend on the Vertical bit, so a mode with only the Horizontal bit finds no
    // neighbour here.
    if ((int32_t(m_Navigation.m_Mode) & int32_t(Navigation::Mode::Vertical)) != 0)
        return FindNeighbourInDirection(get_transform()->get_rotation() * Vector3(0.0f, 1.0f, 0.0f));
    return nullptr;
}

Selectable* Selectable::FindNeighbourDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if ((int32_t(m_Navigation.m_Mode) & int32_t(Navigation::Mode::Vertical)) != 0)
        return FindNeighbourInDirection(get_transform()->get_rotation() * Vector3(0.0f, -1.0f, 0.0f));
    return nullptr;
}

namespace
{
// Null for a transform that is not a RectTransform; the callers below then use the local origin
// instead of a rect.
RectTransform* RectOf(Transform* transform)
{
    return As<RectTransform>(transform);
}
}

// Scores each enabled control by its position relative to the edge of this one and returns the
// best, or null if none lies ahead. The direction is in world space and need not be normalised.
Selectable* Selectable::FindNeighbourInDirection(Vector3 direction)
{
    const Vector3 dir = direction.get_normalized();
    // The edge point is worked out in the control's own unrotated space, so the world direction is
    // turned back first.
    const Vector3 local = Quaternion::Inverse(get_transform()->get_rotation()) * dir;
    const Vector3 origin =
        get_transform()->TransformPoint(EdgePointInDirection(RectOf(get_transform()), Vector2(local.x, local.y)));
    float bestScore = -std::numeric_limits<float>::infinity();
    Selectable* best = nullptr;
    orrery::List<Selectable*>* candidates = get_enabledSelectables();
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        Selectable* candidate = candidates->get_Item(i);
        // The list holds controls that cannot be used at present, so they are filtered here, as
        // are those with navigation None, which cannot be reached by a search.
        if (candidate == this || FenraEngine::Object::op_Equality(candidate, nullptr) || !candidate->IsInteractable() ||
            candidate->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        RectTransform* rect = RectOf(candidate->get_transform());
        const Vector2 centre = rect != nullptr ? rect->get_rect().get_center() : Vector2(0.0f, 0.0f);
        const Vector3 toCandidate = candidate->get_transform()->TransformPoint(Vector3(centre.x, centre.y, 0.0f)) - origin;
        const float d = Vector3::Dot(dir, toCandidate);
        // Drops candidates behind or exactly beside the origin. It also excludes one at the origin
        // itself, whose squared distance of zero would be the divisor below.
        if (d <= 0.0f)
            continue;
        // This equals the cosine of the angle divided by the distance, so near and well aligned
        // controls win. Searching right, one at (4, 4) scores 4 / 32 = 0.125 and beats one at (10,
        // 0) with 10 / 100 = 0.1.
        const float score = d / toCandidate.get_sqrMagnitude();
        // Strictly greater, so on a tie the control earlier in the list stays.
        if (score > bestScore)
        {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

Vector3 Selectable::EdgePointInDirection(RectTransform* rect, Vector2 dir)
{
    if (rect == nullptr)
        return Vector3(0.0f, 0.0f, 0.0f);
    // Scales the larger component to 1 or -1 so that the point lands on the rect's border. For
    // (0.6, 0.8) that gives (0.75, 1), and on a 100 by 40 rect a point (37.5, 20) from the centre.
    // A zero direction skips the division and yields the centre.
    if (!(dir == Vector2(0.0f, 0.0f)))
        dir = dir / Mathf::Max(Mathf::Abs(dir.x), Mathf::Abs(dir.y));
    const Rect r = rect->get_rect();
    const Vector2 point = r.get_center() + Vector2::Scale(r.get_size(), dir * 0.5f);
    return Vector3(point.x, point.y, 0.0f);
}

void Selectable::NavigateTo(AxisEventData* eventData, Selectable* target)
{
    // Explicit links reach this point unchecked, so a null or inactive target is caught here and
    // the selection stays where it is.
    if (FenraEngine::Object::op_Equality(target, nullptr) || !target->IsActive())
        return;
    eventData->set_selectedObject(target->get_gameObject());
}
}
