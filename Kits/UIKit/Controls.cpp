/*
 * Turns the messages that EventCamera sends (press, select, click, key) into button looks, toggle
 * values and selection moves. A button remembers its target's colour and scale once and builds its
 * looks from them, so the capture has to come before the first tint. Toggles and navigable objects
 * sit in static lists while enabled, and group switching and neighbour search see just what is
 * listed. A key can move the selection through EventCamera, which then sends the select messages
 * that restyle buttons.
 */
#include "Kits/UIKit/Controls.h"

#include <cmath>

namespace FenraUI
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::KeyCode;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
template<class S, class T>
S& ControlStatics()
{
    return *static_cast<S*>(orrery_api_class_static_data(orrery::ClassOf<T>()));
}

constexpr int32_t kNotNavigable = 2;

bool IsLiveObject(orrery::Object* object)
{
    return FenraEngine::Object::op_Implicit(static_cast<FenraEngine::Object*>(object));
}

Vector3 Multiply(Vector3 a, Vector3 b)
{
    return Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Where the object shows on the event camera's screen: its widget's centre, else its position.
Vector2 ScreenCentre(GameObject* object)
{
    Vector3 world = object->get_transform()->get_position();
    if (Widget* widget = object->GetComponent<Widget>())
    {
        orrery::ArrayOf<Vector3>* corners = widget->get_worldCorners();
        // Corners 0 and 2 are taken as the ends of a diagonal, so their mean is the centre
        // wherever the pivot lies: (0, 0) and (4, 2) give (2, 1).
        world = ((*corners)[0] + (*corners)[2]) * 0.5f;
    }
    EventCamera* handler = EventCamera::get_eventHandler();
    if (handler == nullptr || handler->get_cachedCamera() == nullptr)
        return Vector2(world.x, world.y);
    const Vector3 screen = handler->get_cachedCamera()->WorldToScreenPoint(world);
    return Vector2(screen.x, screen.y);
}
}

void Button::Construct()
{
    hover = Color(0.88f, 1.0f, 0.86f, 1.0f);
    pressed = Color(0.72f, 0.72f, 0.72f, 1.0f);
    disabledColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    hoverScale = Vector3(1.0f, 1.0f, 1.0f);
    pressedScale = Vector3(1.0f, 1.0f, 1.0f);
}

void Button::CaptureDefaults()
{
    // A second capture would read a colour and scale that SetState has already changed, and a
    // disabled button would take its disabled colour as the normal one.
    if (m_Started)
        return;
    m_Started = true;
    GameObject* target = IsLiveObject(tweenTarget) ? tweenTarget : get_gameObject();
    Widget* widget = target->GetComponent<Widget>();
    m_DefaultColor = widget != nullptr ? widget->get_color() : Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_DefaultScale = target->get_transform()->get_localScale();
}

void Button::Start()
{
    CaptureDefaults();
    SetState(RestingState());
}

// A button selected while it was off (a page's default button, selected as the page opens) shows its selection
// once it is on.
void Button::OnEnable()
{
    if (m_Started)
        SetState(RestingState());
}

// The selection counts as hover under the controller scheme alone, so a mouse or touch press that
// selects a button leaves it normal after the release.
int32_t Button::RestingState()
{
    if (!get_isEnabled())
        return 3;
    const bool controller = EventCamera::get_currentScheme() == static_cast<int32_t>(ControlScheme::Controller);
    return controller && EventCamera::get_selectedObject() == get_gameObject() ? 1 : 0;
}

bool Button::get_isEnabled()
{
    if (!get_enabled())
        return false;
    HitBox* box = GetComponent<HitBox>();
    return box == nullptr || box->get_enabled();
}

void Button::set_isEnabled(bool value)
{
    // With a hit box, only the box is switched and the behaviour's own enabled flag stays as it
    // was; get_isEnabled needs both.
    if (HitBox* box = GetComponent<HitBox>())
        box->set_enabled(value);
    else
        set_enabled(value);
    CaptureDefaults();
    SetState(RestingState());
}

Color Button::get_defaultColor()
{
    CaptureDefaults();
    return m_DefaultColor;
}

void Button::set_defaultColor(Color value)
{
    CaptureDefaults();
    m_DefaultColor = value;
    SetState(m_State);
}

void Button::SetState(int32_t state)
{
    CaptureDefaults();
    m_State = state;
    GameObject* target = IsLiveObject(tweenTarget) ? tweenTarget : get_gameObject();
    const Color colors[] = {m_DefaultColor, hover, pressed, disabledColor};
    const Vector3 scales[] = {Vector3(1.0f, 1.0f, 1.0f), hoverScale, pressedScale, Vector3(1.0f, 1.0f, 1.0f)};
    const int32_t index = state >= 0 && state <= 3 ? state : 0;
    if (Widget* widget = target->GetComponent<Widget>())
        widget->set_color(colors[index]);
    // Scales multiply the captured scale, not the current one, so repeated changes don't build up:
    // default (2, 2, 1) with hoverScale (1.1, 1.1, 1) gives (2.2, 2.2, 1) however often it is set.
    target->get_transform()->set_localScale(Multiply(m_DefaultScale, scales[index]));
}

void Button::OnPress(bool isPressed)
{
    if (!get_isEnabled())
        return;
    SetState(isPressed ? 2 : RestingState());
}

void Button::OnSelect(bool isSelected)
{
    // EventCamera sends the press before it changes the selection, so the select message reaches a
    // button already in state 2; without this check it would wipe the pressed look.
    if (!get_isEnabled() || m_State == 2)
        return;
    const bool controller = EventCamera::get_currentScheme() == static_cast<int32_t>(ControlScheme::Controller);
    SetState(isSelected && controller ? 1 : 0);
}

void Button::OnClick()
{
    if (!get_isEnabled())
        return;
    Statics& statics = ControlStatics<Statics, Button>();
    EventCallbacks::ExecuteAs(statics.s_Current, this, onClick);
}

Button* Button::get_current()
{
    return ControlStatics<Statics, Button>().s_Current;
}

void Toggle::Construct()
{
    optionCanBeNone = false;
}

void Toggle::Awake()
{
    // Starting from the opposite value gets Apply past its no-change check, so the sprite is set
    // and onChange runs even at the start: with startsActive true the value is false, then
    // Apply(true) switches it on.
    m_Value = !startsActive;
    Apply(startsActive);
}

void Toggle::OnEnable()
{
    Statics& statics = ControlStatics<Statics, Toggle>();
    if (statics.s_Toggles == nullptr)
        statics.s_Toggles = orrery::List<Toggle*>::New();
    if (!statics.s_Toggles->Contains(this))
        statics.s_Toggles->Add(this);
}

void Toggle::OnDisable()
{
    if (auto* toggles = ControlStatics<Statics, Toggle>().s_Toggles)
        toggles->Remove(this);
}

void Toggle::OnClick()
{
    if (get_enabled())
        set_value(!m_Value);
}

void Toggle::set_value(bool value)
{
    // In a group the toggle that is on stays on, unless none may be on.
    if (!value && m_Value && group != 0 && !optionCanBeNone)
        return;
    Apply(value);
}

void Toggle::Apply(bool value)
{
    if (value == m_Value)
        return;
    Statics& statics = ControlStatics<Statics, Toggle>();
    if (value && group != 0 && statics.s_Toggles != nullptr)
    {
        // The count is read on each pass because Apply(false) runs the other toggle's onChange
        // callbacks, which may enable or disable toggles and so change the list.
        for (int32_t i = 0; i < statics.s_Toggles->get_Count(); ++i)
        {
            Toggle* other = statics.s_Toggles->get_Item(i);
            // Apply is called rather than set_value, whose group rule would refuse to switch the
            // toggle off.
            if (other != this && other->group == group && other->m_Value)
                other->Apply(false);
        }
    }
    // Set after the others are off, so their onChange callbacks run while this toggle still reads
    // as off; its own callbacks come last and see the new value.
    m_Value = value;
    if (activeSprite != nullptr)
        activeSprite->set_alpha(value ? 1.0f : 0.0f);
    EventCallbacks::ExecuteAs(statics.s_Current, this, onChange);
}

Toggle* Toggle::get_current()
{
    return ControlStatics<Statics, Toggle>().s_Current;
}

// A toggle that is on but disabled isn't in the list and so isn't found.
Toggle* Toggle::GetActiveToggle(int32_t group)
{
    if (auto* toggles = ControlStatics<Statics, Toggle>().s_Toggles)
        for (Toggle* toggle : *toggles)
            if (toggle->group == group && toggle->m_Value)
                return toggle;
    return nullptr;
}

void KeyNavigation::OnEnable()
{
    Statics& statics = ControlStatics<Statics, KeyNavigation>();
    if (statics.s_List == nullptr)
        statics.s_List = orrery::List<KeyNavigation*>::New();
    if (!statics.s_List->Contains(this))
        statics.s_List->Add(this);
    if (startsSelected && EventCamera::get_selectedObject() == nullptr)
        EventCamera::SetSelection(get_gameObject());
}

void KeyNavigation::OnDisable()
{
    if (auto* list = ControlStatics<Statics, KeyNavigation>().s_List)
        list->Remove(this);
}

void KeyNavigation::OnKey(KeyCode key)
{
    if (!get_enabled() || mode == kNotNavigable || EventCamera::get_selectedObject() != get_gameObject())
        return;
    GameObject* target = nullptr;
    Vector2 direction;
    switch (key)
    {
        case KeyCode::UpArrow: target = onUp, direction = Vector2(0.0f, 1.0f); break;
        case KeyCode::DownArrow: target = onDown, direction = Vector2(0.0f, -1.0f); break;
        case KeyCode::LeftArrow: target = onLeft, direction = Vector2(-1.0f, 0.0f); break;
        case KeyCode::RightArrow: target = onRight, direction = Vector2(1.0f, 0.0f); break;
        default: return;
    }
    // A neighbour that is unset, destroyed or inactive falls through to the search, so a hidden
    // button doesn't stop navigation.
    if (!IsLiveObject(target) || !target->get_activeInHierarchy())
        target = FindNearest(direction);
    if (target != nullptr)
        EventCamera::SetSelection(target);
}

GameObject* KeyNavigation::FindNearest(Vector2 direction)
{
    auto* list = ControlStatics<Statics, KeyNavigation>().s_List;
    if (list == nullptr)
        return nullptr;
    const Vector2 origin = ScreenCentre(get_gameObject());
    // The nearest within 45 degrees of the direction, else the nearest anywhere ahead.
    GameObject* best = nullptr;
    GameObject* bestAhead = nullptr;
    float bestDistance = 0.0f, bestAheadDistance = 0.0f;
    for (KeyNavigation* other : *list)
    {
        if (other == this || other->mode == kNotNavigable || !other->get_isActiveAndEnabled())
            continue;
        const Vector2 offset = ScreenCentre(other->get_gameObject()) - origin;
        // The direction is a unit axis, so along is the distance ahead and across the distance to
        // the side. Going right, offset (50, 20) has along 50 and across 20 and is within 45
        // degrees; (30, 40) has along 30 and across 40 and isn't. The first wins although its
        // squared distance, 2900, is more than 2500.
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 0.0f)
            continue;
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        const float distance = offset.get_sqrMagnitude();
        if (across <= along && (best == nullptr || distance < bestDistance))
            best = other->get_gameObject(), bestDistance = distance;
        if (bestAhead == nullptr || distance < bestAheadDistance)
            bestAhead = other->get_gameObject(), bestAheadDistance = distance;
    }
    return best != nullptr ? best : bestAhead;
}
}
