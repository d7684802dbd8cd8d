// The input field under the pointer: a press places the caret, a drag
// selects (scrolling while the pointer is held outside the text), and the
// caret's moves between lines of the laid-out text. Also the layout sizes the
// field reports.

#include <algorithm>
#include <cmath>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/InputModules.h"

namespace FenraEngine::UI
{
namespace
{
// Seconds of real time between the caret's steps while a drag is held outside the text.
constexpr float kOutsideDragStepMultiLine = 0.1f;
constexpr float kOutsideDragStepSingleLine = 0.05f;

// The pointer in the rect's local space; (0, 0) when its ray misses the rect's plane.
Vector2 PointerInRect(RectTransform* rect, EventSystems::PointerEventData* eventData)
{
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenPointToRectLocalPoint(rect, eventData->position, eventData->get_pressEventCamera(), &local))
        local = Vector2(0.0f, 0.0f);
    return local;
}
}

EventSystems::BaseInput* InputField::get_input()
{
    EventSystems::EventSystem* system = EventSystems::EventSystem::get_current();
    if (!Object::op_Implicit(system))
        return nullptr;
    // The cast gives null for a module of another kind as well as for none, so callers must test
    // the result, as GenerateCaret does before placing the composition.
    auto* module = dynamic_cast<EventSystems::PointerInputModule*>(system->get_currentInputModule());
    return Object::op_Implicit(module) ? module->get_input() : nullptr;
}

// Pressing and dragging ------------------------------------------------------------------------

bool InputField::MayDrag(EventSystems::PointerEventData* eventData)
{
    // An on-screen keyboard object, active or not, turns off pressing and dragging in the field.
    return IsActive() && IsInteractable() && eventData->button == EventSystems::InputButton::Left &&
           Object::op_Implicit(m_TextComponent) && m_Keyboard == nullptr;
}

void InputField::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    RectTransform* textRect = m_TextComponent->get_rectTransform();
    // GetCharacterIndexFromPosition counts within the visible slice, so m_DrawStart turns its
    // result into a text position. Just the select end moves; the caret position stays and anchors
    // the selection.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(PointerInRect(textRect, eventData)) + m_DrawStart);
    MarkGeometryAsDirty();
    // Refreshed by each drag event because the running coroutine reads it: once the pointer is
    // back inside, that loop ends by itself. The handle test below keeps a second loop from
    // doubling the scroll speed.
    m_DragPositionOutOfBounds =
        !RectTransformUtility::RectangleContainsScreenPoint(textRect, eventData->position, eventData->get_pressEventCamera());
    if (m_DragPositionOutOfBounds && m_DragCoroutine == nullptr)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(this, eventData));
    eventData->Use();
}

orrery::Enumerator InputField::MouseDragOutsideRect(InputField* field, EventSystems::PointerEventData* eventData)
{
    while (field->m_UpdateDrag && field->m_DragPositionOutOfBounds)
    {
        // The event data is the pointer's stored object, updated in place between steps, so this
        // reads where the pointer is now and not where it left the rect.
        const Vector2 local = PointerInRect(field->m_TextComponent->get_rectTransform(), eventData);
        const Rect rect = field->m_TextComponent->get_rectTransform()->get_rect();
        if (field->get_multiLine())
        {
            if (local.y > rect.get_yMax())
                field->MoveUp(true, true);
            else if (local.y < rect.get_yMin())
                field->MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.get_xMin())
                field->MoveLeft(true, false);
            else if (local.x > rect.get_xMax())
                field->MoveRight(true, false);
        }
        // Fits the window around the moved select position, which is what scrolls the text.
        field->UpdateLabel();
        auto* wait = orrery::New<WaitForRealSeconds>();
        // A multi-line field takes a step every 0.1 seconds, about ten a second, and a single-line
        // one every 0.05, about twenty.
        wait->Construct(field->get_multiLine() ? kOutsideDragStepMultiLine : kOutsideDragStepSingleLine);
        co_yield wait;
    }
    field->m_DragCoroutine = nullptr;
}

void InputField::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    EventSystems::EventSystem::get_current()->SetSelectedGameObject(get_gameObject(), eventData);
    // Read before the base class handles the press. A press in a field that isn't focused yet
    // leaves the caret alone; in a focused one it places the caret.
    const bool wasFocused = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    if (TouchScreenKeyboard::get_isSupported() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (wasFocused)
    {
        const Vector2 local = PointerInRect(m_TextComponent->get_rectTransform(), eventData);
        const int32_t index = GetCharacterIndexFromPosition(local) + m_DrawStart;
        // Both ends get the same index, so an old selection collapses and a following drag extends
        // from here.
        set_caretSelectPositionInternal(index);
        set_caretPositionInternal(index);
    }
    UpdateLabel();
    eventData->Use();
}

// Positions in the laid-out text ------------------------------------------------------------------

int32_t InputField::GetLineAtHeight(TextGenerator* generator, Vector2 pos)
{
    if (!get_multiLine())
        return 0;
    const float y = pos.y * m_TextComponent->get_pixelsPerUnit();
    orrery::List<UILineInfo>* lines = generator->get_lines();
    float previousBottom = 0.0f;
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        const UILineInfo& line = lines->get_Item(i);
        const float bottom = line.top - float(line.height);
        if (y > line.top)
            return y > line.top - 0.5f * (line.top - previousBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        previousBottom = bottom;
    }
    return lines->get_Count();
}

int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    TextGenerator* generator = m_TextComponent->get_cachedTextGenerator();
    if (generator->get_lineCount() == 0)
        return 0;
    const int32_t line = GetLineAtHeight(generator, pos);
    if (line < 0)
        return 0;
    if (line >= generator->get_lineCount())
        return generator->get_characterCountVisible();
    const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
    orrery::List<UICharInfo>* characters = generator->get_characters();
    const int32_t start = generator->get_lines()->get_Item(line).firstCharIndex;
    const int32_t end = GetLineEndPosition(generator, line);
    for (int32_t i = start; i < end && i < generator->get_characterCountVisible(); ++i)
    {
        const UICharInfo& info = characters->get_Item(i);
        const float left = info.position.x * unitsPerPixel;
        const float right = left + info.width * unitsPerPixel;
        // A click goes to the nearer side of a character: for one spanning 10 to 20, an x of 13
        // returns it and 17 moves on to the next. Past the last middle the line's end is returned,
        // which at a hard break is the position before the break.
        if (pos.x - left < right - pos.x)
            return i;
    }
    return end;
}

// Works in the full-text generator, so positions in and out need no m_DrawStart and lines scrolled
// out of view can be reached.
int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    TextGenerator* generator = get_cachedInputTextGenerator();
    if (originalPos >= generator->get_characterCount())
        return 0;
    const int32_t line = GetLineOfCharacter(originalPos, generator);
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    orrery::List<UICharInfo>* characters = generator->get_characters();
    orrery::List<UILineInfo>* lines = generator->get_lines();
    // The column is kept by x and not by character count. With characters 10 wide and "abcd" above
    // "efg", going up from g at x 20 finds c. A line too short for that gives its end.
    const float x = characters->get_Item(originalPos).position.x;
    const int32_t lineStart = lines->get_Item(line).firstCharIndex;
    for (int32_t i = lines->get_Item(line - 1).firstCharIndex; i < lineStart - 1; ++i)
        if (characters->get_Item(i).position.x >= x)
            return i;
    return lineStart - 1;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    TextGenerator* generator = get_cachedInputTextGenerator();
    if (originalPos >= generator->get_characterCountVisible())
        return m_Text->GetLength();
    const int32_t line = GetLineOfCharacter(originalPos, generator);
    orrery::List<UILineInfo>* lines = generator->get_lines();
    if (line + 1 >= lines->get_Count())
        return goToLastChar ? m_Text->GetLength() : originalPos;
    orrery::List<UICharInfo>* characters = generator->get_characters();
    const float x = characters->get_Item(originalPos).position.x;
    const int32_t nextEnd = GetLineEndPosition(generator, line + 1);
    for (int32_t i = lines->get_Item(line + 1).firstCharIndex; i < nextEnd; ++i)
        if (characters->get_Item(i).position.x >= x)
            return i;
    return nextEnd;
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    // The selection is collapsed before its select position is read, so the move starts from the
    // collapsed position. A single-line field has no line to go to: up means position 0 and, in
    // MoveDown, down means the text's end.
    if (get_hasSelection() && !shift)
        CollapseSelection(false);
    MoveCaretTo(get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0, shift);
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (get_hasSelection() && !shift)
        CollapseSelection(true);
    MoveCaretTo(get_multiLine() ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                : m_Text->GetLength(),
                shift);
}

// Layout and older calls ----------------------------------------------------------------------------

float InputField::get_preferredWidth()
{
    if (!Object::op_Implicit(m_TextComponent))
        return 0.0f;
    // The extents are zero because the width is the unknown here. The text measured is m_Text
    // itself, without mask or composition, and the layout generator leaves the drawn text's layout
    // as it is.
    const TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2(0.0f, 0.0f));
    return m_TextComponent->get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

float InputField::get_preferredHeight()
{
    if (!Object::op_Implicit(m_TextComponent))
        return 0.0f;
    // The height depends on where lines wrap, so the rect's width must be settled before this is
    // asked.
    const float width = m_TextComponent->get_rectTransform()->get_rect().m_Width;
    const TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2(width, 0.0f));
    return m_TextComponent->get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) /
           m_TextComponent->get_pixelsPerUnit();
}

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Canvas* canvas = Object::op_Implicit(m_TextComponent) ? m_TextComponent->get_canvas() : nullptr;
    if (!Object::op_Implicit(canvas))
        return screen;
    Transform* text = m_TextComponent->get_transform();
    // In overlay mode world and screen coordinates coincide, so the point goes straight through
    // the inverse transform. Otherwise it stands for a camera ray, which is cut with the plane the
    // text lies in.
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
    {
        const Vector3 local = text->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
        return Vector2(local.x, local.y);
    }
    Camera* camera = canvas->get_worldCamera();
    if (!Object::op_Implicit(camera))
        return Vector2(0.0f, 0.0f);
    const Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    const Plane plane(text->get_forward(), text->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, &distance);
    const Vector3 local = text->InverseTransformPoint(ray.GetPoint(distance));
    return Vector2(local.x, local.y);
}
}
