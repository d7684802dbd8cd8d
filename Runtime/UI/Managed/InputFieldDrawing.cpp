// What the input field shows: the label (masked, with the composition spliced
// in, cut to the slice that fits), the placeholder, the caret blink and the
// caret or selection mesh on a hidden sibling of the text component.

#include <algorithm>
#include <cmath>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/InputFieldText.h"
#include "Runtime/UI/Managed/InputModules.h"
#include "Runtime/UI/Managed/LayoutElement.h"

namespace FenraEngine::UI
{
namespace
{
using input_field_text::FromU16;
using input_field_text::ToU16;

// Appended to the field's name to name its caret object.
constexpr char kCaretNameSuffix[] = " Input Caret";
// Hidden, not saved, not editable.
constexpr int32_t kCaretHideFlags = 52;

// A line's bottom; the text's last line reaches down by its leading as well.
float LineBottom(const UILineInfo& line, bool last)
{
    // Heights grow upwards, so adding the leading raises the last line's bottom: with top 0,
    // height 20 and leading 3 an inner line ends at -20 and the last at -17.
    const float bottom = line.top - float(line.height);
    return last ? bottom + line.leading : bottom;
}
}

// The label --------------------------------------------------------------------------------

void InputField::UpdateLabel()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_TextComponent->get_font()) || m_PreventFontCallback)
        return;
    // The flag is held until the last line of the method, so a call that comes back in while the
    // label is being set returns at the guard above instead of starting a second layout.
    m_PreventFontCallback = true;
    const std::u16string text = ToU16(m_Text);
    const std::u16string composition = ToU16(CompositionString());
    std::u16string fullText = text;
    if (!composition.empty())
    {
        // The caret can lie beyond a text that has become shorter, and substr throws past the end,
        // hence the clamp. With "abcd", a caret of 2 and a composition "xy" the result is
        // "abxycd".
        const size_t at = size_t(std::clamp(m_CaretPosition, 0, int32_t(text.size())));
        fullText = text.substr(0, at) + composition + text.substr(at);
    }
    // Masking follows the splice, so the composition is hidden too. One mask character per UTF-16
    // unit keeps label indexes equal to text indexes for the caret code.
    std::u16string label = m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(fullText.empty());
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->GetLength();
    }
    if (!fullText.empty())
    {
        const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
        // The whole label is laid out in the field's own generator, while the text component later
        // gets just the slice. Overflowing lines are kept because choosing a slice means measuring
        // text that is scrolled out of view.
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(Vector2(rect.m_Width, rect.m_Height));
        settings.keepOverflowingLines = true;
        get_cachedInputTextGenerator()->PopulateWithErrors(FromU16(label), settings, get_gameObject());
        SetDrawRangeToContainCaretPosition(get_caretSelectPositionInternal());
        const int32_t start = std::clamp(m_DrawStart, 0, int32_t(label.size()));
        const int32_t end = std::clamp(std::min(m_DrawEnd, int32_t(label.size())), start, int32_t(label.size()));
        label = label.substr(size_t(start), size_t(end - start));
        SetCaretVisible();
    }
    m_TextComponent->set_text(FromU16(label));
    MarkGeometryAsDirty();
    m_PreventFontCallback = false;
}

// Indexes in this generator are positions in the full text. The text component's generator counts
// from m_DrawStart, so a position can't pass from one to the other without that offset.
TextGenerator* InputField::get_cachedInputTextGenerator()
{
    if (m_InputTextCache == nullptr)
    {
        m_InputTextCache = orrery::New<TextGenerator>();
        m_InputTextCache->Construct();
    }
    return m_InputTextCache;
}

// Needs at least one line, as the clamp's upper bound is the count minus one.
// SetDrawRangeToContainCaretPosition returns before this when there are none.
int32_t InputField::GetLineStartPosition(TextGenerator* generator, int32_t line)
{
    orrery::List<UILineInfo>* lines = generator->get_lines();
    line = std::clamp(line, 0, lines->get_Count() - 1);
    return lines->get_Item(line).firstCharIndex;
}

int32_t InputField::GetLineEndPosition(TextGenerator* generator, int32_t line)
{
    orrery::List<UILineInfo>* lines = generator->get_lines();
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count())
        return lines->get_Item(line + 1).firstCharIndex - 1;
    return generator->get_characterCountVisible();
}

// Finds the first line whose successor starts past the character. An index beyond the text falls
// to the last line, and a generator without lines gives 0.
int32_t InputField::GetLineOfCharacter(int32_t charIndex, TextGenerator* generator)
{
    orrery::List<UILineInfo>* lines = generator->get_lines();
    for (int32_t i = 0; i + 1 < lines->get_Count(); ++i)
        if (lines->get_Item(i + 1).firstCharIndex > charIndex)
            return i;
    return std::max(0, lines->get_Count() - 1);
}

// Moves the window as far as the caret demands and otherwise keeps its start. It reads the input
// generator, so UpdateLabel has to fill that first.
void InputField::SetDrawRangeToContainCaretPosition(int32_t caretPos)
{
    TextGenerator* generator = get_cachedInputTextGenerator();
    orrery::List<UILineInfo>* lines = generator->get_lines();
    const int32_t lineCount = lines->get_Count();
    if (lineCount <= 0)
        return;
    const Vector2 extents = generator->get_rectExtents().get_size();
    if (get_multiLine())
    {
        const float height = extents.y;
        auto top = [&](int32_t line) { return lines->get_Item(line).top; };
        auto bottom = [&](int32_t line) { return LineBottom(lines->get_Item(line), line == lineCount - 1); };
        const int32_t caretLine = GetLineOfCharacter(caretPos, generator);
        int32_t startLine;
        float lowest;
        if (caretPos > m_DrawEnd)
        {
            m_DrawEnd = GetLineEndPosition(generator, caretLine);
            lowest = bottom(caretLine);
            startLine = caretLine;
        }
        else
        {
            if (caretPos < m_DrawStart)
                m_DrawStart = GetLineStartPosition(generator, caretLine);
            startLine = GetLineOfCharacter(m_DrawStart, generator);
            const float highest = top(startLine);
            int32_t endLine = startLine;
            lowest = bottom(endLine);
            while (endLine < lineCount - 1)
            {
                // When the next line doesn't fit, lowest keeps that line's bottom. The span is
                // then already over the height, so the upward loop adds nothing; it fills room
                // above when the text ran out below.
                lowest = bottom(endLine + 1);
                if (highest - lowest > height)
                    break;
                ++endLine;
            }
            m_DrawEnd = GetLineEndPosition(generator, endLine);
        }
        while (startLine > 0 && top(startLine - 1) - lowest <= height)
            --startLine;
        m_DrawStart = GetLineStartPosition(generator, startLine);
        return;
    }

    orrery::List<UICharInfo>* characters = generator->get_characters();
    const int32_t visible = generator->get_characterCountVisible();
    const float width = extents.x;
    m_DrawEnd = std::min(m_DrawEnd, visible);
    float used = 0.0f;
    // At the right edge of a scrolled window the slice is rebuilt leftwards from the caret, which
    // also brings earlier characters back after a deletion at the end. With characters 10 wide, a
    // width of 35 and the caret at 8, characters 7, 6 and 5 fit and the window starts at 5.
    if (caretPos > m_DrawEnd || (caretPos == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = caretPos;
        int32_t first = m_DrawEnd - 1;
        while (first >= 0)
        {
            const float next = characters->get_Item(first).width;
            if (used + next > width)
                break;
            used += next;
            --first;
        }
        m_DrawStart = first + 1;
    }
    else
    {
        if (caretPos < m_DrawStart)
            m_DrawStart = caretPos;
        // Here the start is fixed and the end is measured afresh from nothing used. After the
        // other branch the loop below carries on from the width already taken.
        m_DrawEnd = m_DrawStart;
    }
    while (m_DrawEnd < visible)
    {
        used += characters->get_Item(m_DrawEnd).width;
        if (used > width)
            break;
        ++m_DrawEnd;
    }
}

// Focus look and blinking ---------------------------------------------------------------------

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    // Restarting the blink clock puts the caret at the beginning of its visible half, so it stays
    // lit while the user keeps typing.
    m_CaretVisible = true;
    m_BlinkStartTime = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (m_BlinkCoroutine == nullptr)
            m_BlinkCoroutine = StartCoroutine(CaretBlink(this));
    }
    else
        m_CaretVisible = true;
}

orrery::Enumerator InputField::CaretBlink(InputField* field)
{
    field->m_CaretVisible = true;
    // This yield keeps the clearing of m_BlinkCoroutine out of the first step. If that step ran
    // inside StartCoroutine and ended at once, SetCaretActive would store the handle after it was
    // cleared, and no later blink could start.
    co_yield nullptr;
    while (field->get_isFocused() && field->m_CaretBlinkRate > 0.0f)
    {
        // The rate is read again on each pass, so a change takes effect while blinking. A rate of
        // 0.8 gives a period of 1.25 seconds, with the caret shown for the first 0.625.
        const float period = 1.0f / field->m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - field->m_BlinkStartTime, period) < period / 2.0f;
        if (field->m_CaretVisible != visible)
        {
            field->m_CaretVisible = visible;
            // A selection is drawn in place of the caret, so a blink changes nothing in the mesh
            // then.
            if (!field->get_hasSelection())
                field->MarkGeometryAsDirty();
        }
        co_yield nullptr;
    }
    field->m_BlinkCoroutine = nullptr;
}

bool InputField::IsSelectionVisible()
{
    const int32_t caret = get_caretPositionInternal();
    const int32_t select = get_caretSelectPositionInternal();
    return caret >= m_DrawStart && caret <= m_DrawEnd && select >= m_DrawStart && select <= m_DrawEnd;
}

void InputField::ApplyStateTransition(SelectionState state, bool instant)
{
    // The first Pressed passes through unchanged and sets the flag. While it stays set, later
    // states are shown as Highlighted, so the field keeps its look.
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::ApplyStateTransition(state, instant);
}

// The caret object and its mesh ---------------------------------------------------------------

void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LatePreRender)
        UpdateCaretGeometry();
}

Mesh* InputField::get_mesh()
{
    if (Object::op_Equality(m_Mesh, nullptr))
    {
        m_Mesh = orrery::New<Mesh>();
        m_Mesh->Construct();
    }
    return m_Mesh;
}

void InputField::CreateCursorVerts()
{
    m_CursorVerts = orrery::ArrayOf<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        (*m_CursorVerts)[i] = UIVertex::simpleVertex;
        (*m_CursorVerts)[i].uv0 = Vector2(0.0f, 0.0f);
    }
}

void InputField::CreateCaretObject()
{
    std::string name = get_transform()->get_name()->ToUtf8() + kCaretNameSuffix;
    auto* caret = orrery::New<GameObject>();
    caret->Construct(orrery::String::New(name.c_str()));
    caret->set_hideFlags(HideFlags(kCaretHideFlags));
    caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
    // Earlier siblings are drawn first, so the caret object goes to the front of the list and the
    // highlight lies behind the glyphs.
    caret->get_transform()->SetAsFirstSibling();
    caret->set_layer(get_gameObject()->get_layer());
    m_CaretRectTransform = caret->AddComponent<RectTransform>();
    m_CachedInputRenderer = caret->AddComponent<CanvasRenderer>();
    UpdateCaretMaterial();
    // The object shares the text's parent, where a layout group would otherwise give it a place of
    // its own.
    caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
    SyncCaretTransform();
}

void InputField::UpdateCaretGeometry()
{
    if (!get_shouldHideMobileInput())
        return;
    // This tests the bare pointer, so the object is created once. A renderer that is non-null but
    // fails op_Implicit isn't replaced; the next test ends the method.
    if (m_CachedInputRenderer == nullptr && Object::op_Implicit(m_TextComponent))
        CreateCaretObject();
    if (!Object::op_Implicit(m_CachedInputRenderer))
        return;
    FillCaretMesh(get_mesh());
    m_CachedInputRenderer->SetMesh(get_mesh());
}

void InputField::UpdateCaretMaterial()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_CachedInputRenderer))
        return;
    // Going through the text's GetModifiedMaterial lets the caret be masked as the text is. The
    // white texture leaves the look to the vertex colours.
    m_CachedInputRenderer->SetMaterial(m_TextComponent->GetModifiedMaterial(Graphic::get_defaultGraphicMaterial()),
                                       Texture2D::get_whiteTexture());
}

// The caret's vertices are in the text's local space, so the two rects must agree in placement,
// anchors, size and pivot. When they already do, nothing is written.
void InputField::SyncCaretTransform()
{
    if (!Object::op_Implicit(m_CaretRectTransform) || !Object::op_Implicit(m_TextComponent))
        return;
    RectTransform* caret = m_CaretRectTransform;
    RectTransform* text = m_TextComponent->get_rectTransform();
    const bool same = caret->get_localPosition() == text->get_localPosition() &&
                      caret->get_localRotation() == text->get_localRotation() &&
                      caret->get_localScale() == text->get_localScale() && caret->get_anchorMin() == text->get_anchorMin() &&
                      caret->get_anchorMax() == text->get_anchorMax() &&
                      caret->get_anchoredPosition() == text->get_anchoredPosition() &&
                      caret->get_sizeDelta() == text->get_sizeDelta() && caret->get_pivot() == text->get_pivot();
    if (same)
        return;
    caret->set_localPosition(text->get_localPosition());
    caret->set_localRotation(text->get_localRotation());
    caret->set_localScale(text->get_localScale());
    caret->set_anchorMin(text->get_anchorMin());
    caret->set_anchorMax(text->get_anchorMax());
    caret->set_anchoredPosition(text->get_anchoredPosition());
    caret->set_sizeDelta(text->get_sizeDelta());
    caret->set_pivot(text->get_pivot());
}

void InputField::FillCaretMesh(Mesh* mesh)
{
    auto* helper = orrery::New<VertexHelper>();
    helper->Construct();
    // An unfocused field still writes the helper, now empty, and so removes a caret or highlight
    // left in the mesh from before.
    if (m_AllowInput)
    {
        const Vector2 offset = m_TextComponent->PixelAdjustPoint(Vector2(0.0f, 0.0f));
        if (!get_hasSelection())
            GenerateCaret(helper, offset);
        else
            GenerateHighlight(helper, offset);
    }
    helper->WriteToMesh(mesh);
    helper->Dispose();
}

void InputField::GenerateCaret(VertexHelper* vbo, Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    // The text component's generator holds just the slice, so a caret at 8 in a window that starts
    // at 5 is its character 3.
    const int32_t index = std::max(0, get_caretPositionInternal() - m_DrawStart);
    TextGenerator* generator = m_TextComponent->get_cachedTextGenerator();
    if (generator == nullptr || generator->get_lineCount() == 0)
        return;
    // Generator positions are in pixels and vertices in local units: at 2 pixels per unit an x of
    // 30 becomes 15. m_CaretWidth is used without this scaling.
    const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
    orrery::List<UICharInfo>* characters = generator->get_characters();
    float x = index < characters->get_Count() ? characters->get_Item(index).position.x : 0.0f;
    x *= unitsPerPixel;
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    x = std::min(x, rect.get_xMax());
    const UILineInfo& line = generator->get_lines()->get_Item(GetLineOfCharacter(index, generator));
    const float top = line.top * unitsPerPixel;
    const float height = float(line.height) * unitsPerPixel;
    const float width = float(m_CaretWidth);
    const Vector3 corners[4] = {Vector3(x, top - height, 0.0f), Vector3(x + width, top - height, 0.0f),
                                Vector3(x + width, top, 0.0f), Vector3(x, top, 0.0f)};
    const Color32 colour(get_caretColor());
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = (*m_CursorVerts)[i];
        vertex.color = colour;
        vertex.position = corners[i];
        if (roundingOffset.x != 0.0f || roundingOffset.y != 0.0f)
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
    }
    vbo->AddQuad(m_CursorVerts);

    if (EventSystems::BaseInput* input = get_input())
        input->set_compositionCursorPos(Vector2(x, float(Screen::get_height()) - top));
}

// Draws one quad per selected line. In "ab", a break and "cd" with ends 1 and 5, the inclusive
// range is 1 to 4: the first quad covers 1 to 2, the break included, and the second 3 to 4.
void InputField::GenerateHighlight(VertexHelper* vbo, Vector2 roundingOffset)
{
    int32_t start = std::max(0, get_caretPositionInternal() - m_DrawStart);
    int32_t end = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    if (start > end)
        std::swap(start, end);
    end -= 1;
    TextGenerator* generator = m_TextComponent->get_cachedTextGenerator();
    if (generator->get_lineCount() <= 0)
        return;
    orrery::List<UICharInfo>* characters = generator->get_characters();
    orrery::List<UILineInfo>* lines = generator->get_lines();
    const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    int32_t currentLine = GetLineOfCharacter(start, generator);
    int32_t lineEnd = GetLineEndPosition(generator, currentLine);
    UIVertex vertex = UIVertex::simpleVertex;
    vertex.uv0 = Vector2(0.0f, 0.0f);
    vertex.color = Color32(m_SelectionColor);
    for (int32_t c = start; c <= end && c < generator->get_characterCount(); ++c)
    {
        if (c != lineEnd && c != end)
            continue;
        const UILineInfo& line = lines->get_Item(std::min(currentLine, lines->get_Count() - 1));
        const float left = characters->get_Item(start).position.x * unitsPerPixel;
        const float top = line.top * unitsPerPixel;
        float right = (characters->get_Item(c).position.x + characters->get_Item(c).width) * unitsPerPixel;
        const float bottom = top - float(line.height) * unitsPerPixel;
        if (right > rect.get_xMax() || right < rect.get_xMin())
            right = rect.get_xMax();
        const int32_t first = vbo->get_currentVertCount();
        const Vector2 corners[4] = {Vector2(left, bottom), Vector2(right, bottom), Vector2(right, top), Vector2(left, top)};
        for (const Vector2& corner : corners)
        {
            vertex.position = Vector3(corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0.0f);
            vbo->AddVertex(vertex);
        }
        vbo->AddTriangle(first, first + 1, first + 2);
        vbo->AddTriangle(first + 2, first + 3, first);
        start = c + 1;
        ++currentLine;
        lineEnd = GetLineEndPosition(generator, currentLine);
    }
}

// Enabling ----------------------------------------------------------------------------------------

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = orrery::String::New("");
    m_DrawStart = 0;
    m_DrawEnd = m_Text->GetLength();
    // A caret object from an earlier enabling is kept through OnDisable, which clears its
    // renderer, so the material is put back here.
    if (Object::op_Implicit(m_CachedInputRenderer) && Object::op_Implicit(m_TextComponent))
        UpdateCaretMaterial();
    if (Object::op_Implicit(m_TextComponent))
    {
        RegisterTextCallbacks();
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // Disabling can stop the coroutine before its own last line runs. With the handle left set,
    // SetCaretActive would take the blink as running and start none after the next enabling.
    m_BlinkCoroutine = nullptr;
    DeactivateInputField();
    UnregisterTextCallbacks();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (Object::op_Implicit(m_CachedInputRenderer))
        m_CachedInputRenderer->Clear();
    if (Object::op_Implicit(m_Mesh))
        Object::DestroyImmediate(m_Mesh);
    m_Mesh = nullptr;
    Selectable::OnDisable();
}
}
