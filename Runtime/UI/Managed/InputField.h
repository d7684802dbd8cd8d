#pragma once

// FenraEngine.UI.InputField: a single- or multi-line text the player edits,
// shown through a Text with an optional placeholder. InputField.cpp holds the
// model (settings, content-type presets, validation, the text setter), focus,
// the keyboards and editing; InputFieldDrawing.cpp the label with the slice of
// the text that fits, the caret blink and the caret and selection mesh drawn
// on a hidden sibling of the text; InputFieldPointer.cpp pressing, dragging
// and the caret's moves between lines.

#include <cstdint>
#include <string>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/Selectable.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace FenraEngine::EventSystems
{
class BaseInput;
}

namespace FenraEngine::UI
{
class InputField : public Selectable
{
public:
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    class SubmitEvent : public Events::FenraEvent<orrery::String*>
    {
    };
    class OnChangeEvent : public Events::FenraEvent<orrery::String*>
    {
    };
    // (text, charIndex, addedChar) -> the character to insert, 0 to reject.
    class OnValidateInput : public orrery::MulticastDelegate
    {
    public:
        char16_t Invoke(orrery::String* text, int32_t charIndex, char16_t addedChar);
    };

    void Construct();

    orrery::String* get_text() { return m_Text; }
    // Filtered by the line type, the character limit and the validation.
    void set_text(orrery::String* value);
    Text* get_textComponent() { return m_TextComponent; }
    void set_textComponent(Text* value);
    Graphic* get_placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value) { m_Placeholder = value; }
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    int32_t get_caretWidth() { return m_CaretWidth; }
    void set_caretWidth(int32_t value);
    // The custom caret colour, else the text's.
    Color get_caretColor();
    void set_caretColor(Color value);
    bool get_customCaretColor() { return m_CustomCaretColor; }
    void set_customCaretColor(bool value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    SubmitEvent* get_onEndEdit() { return m_OnEndEdit; }
    void set_onEndEdit(SubmitEvent* value) { m_OnEndEdit = value; }
    OnChangeEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(OnChangeEvent* value) { m_OnValueChanged = value; }
    // Obsolete: "onValueChange has been renamed to onValueChanged".
    OnChangeEvent* get_onValueChange() { return m_OnValueChanged; }
    void set_onValueChange(OnChangeEvent* value) { m_OnValueChanged = value; }
    OnValidateInput* get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput* value) { m_OnValidateInput = value; }
    int32_t get_characterLimit() { return m_CharacterLimit; }
    // Negative counts as 0, no limit.
    void set_characterLimit(int32_t value);
    ContentType get_contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    CharacterValidation get_characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_readOnly() { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value) { m_HideMobileInput = value; }
    bool get_isFocused() { return m_AllowInput; }
    bool get_multiLine() { return m_LineType != LineType::SingleLine; }
    bool get_wasCanceled() { return m_WasCanceled; }
    bool get_shouldActivateOnSelect();

    // The character to insert at pos for the validation, or 0 to reject it.
    virtual char16_t Validate(orrery::String* text, int32_t pos, char16_t ch);
    void SendOnValueChanged();
    void SendOnSubmit();
    // Shows the text (masked for passwords) through the text component, the placeholder while it is empty.
    void UpdateLabel();
    void ForceLabelUpdate() { UpdateLabel(); }
    void MarkGeometryAsDirty();
    // The caret draws with the text's material over the white texture.
    void UpdateCaretMaterial();

    // The canvas element, queued by MarkGeometryAsDirty: the caret mesh at the late graphic stage.
    virtual void Rebuild(CanvasUpdate update);
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}

    // The layout element: the stored text's size as the text component lays it out.
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 1; }
    // Kept for older scripts: the screen point in the text component's local space.
    Vector2 ScreenToLocal(Vector2 screen);

    // Focus: requested now, taken in the next LateUpdate; leaving it sends the end-edit event.
    void ActivateInputField();
    void DeactivateInputField();
    virtual void OnSelect(EventSystems::BaseEventData* eventData);
    virtual void OnDeselect(EventSystems::BaseEventData* eventData);
    virtual void OnPointerClick(EventSystems::PointerEventData* eventData);
    virtual void OnPointerDown(EventSystems::PointerEventData* eventData);
    virtual void OnSubmit(EventSystems::BaseEventData* eventData);
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    virtual void OnEndDrag(EventSystems::PointerEventData* eventData);
    // Queued key events while focused and selected.
    virtual void OnUpdateSelected(EventSystems::BaseEventData* eventData);
    EditState ProcessEvent(Event* e) { return KeyPressed(e); }
    // The on-screen keyboard's text, every frame while focused.
    virtual void LateUpdate();
    // Editing takes key events itself where the platform has no on-screen keyboard.
    static bool get_InPlaceEditing();
    static orrery::String* get_clipboard();
    static void set_clipboard(orrery::String* value);
    // The current input module's input wrapper; null without an event system or module.
    static EventSystems::BaseInput* get_input();

    // Caret indices; the setters do nothing while a composition is shown.
    int32_t get_caretPosition() { return m_CaretSelectPosition + CompositionLength(); }
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition() { return m_CaretPosition + CompositionLength(); }
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition() { return m_CaretSelectPosition + CompositionLength(); }
    void set_selectionFocusPosition(int32_t value);
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    // ctrl moves by words; up and down keep the caret's x on the next line.
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift, bool goToLastChar);

    void OnEnable() override;
    void OnDisable() override;
    // Once pressed while editing, the field shows highlighted, not normal, until editing ends.
    void ApplyStateTransition(SelectionState state, bool instant) override;

    // The first and last character index of a line of the generator (clamped to its lines).
    static int32_t GetLineStartPosition(TextGenerator* generator, int32_t line);
    static int32_t GetLineEndPosition(TextGenerator* generator, int32_t line);

    TouchScreenKeyboard* m_Keyboard;
    Text* m_TextComponent;
    Graphic* m_Placeholder;
    ContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    TouchScreenKeyboardType m_KeyboardType;
    LineType m_LineType;
    bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    SubmitEvent* m_OnEndEdit;
    OnChangeEvent* m_OnValueChanged;
    OnValidateInput* m_OnValidateInput;
    Color m_CaretColor;
    bool m_CustomCaretColor;
    Color m_SelectionColor;
    orrery::String* m_Text;
    float m_CaretBlinkRate;
    int32_t m_CaretWidth;
    bool m_ReadOnly;
    int32_t m_CaretPosition;
    int32_t m_CaretSelectPosition;
    RectTransform* m_CaretRectTransform;
    orrery::ArrayOf<UIVertex>* m_CursorVerts;
    TextGenerator* m_InputTextCache;
    CanvasRenderer* m_CachedInputRenderer;
    bool m_PreventFontCallback;
    Mesh* m_Mesh;
    bool m_AllowInput;
    bool m_ShouldActivateNextUpdate;
    bool m_UpdateDrag;
    bool m_DragPositionOutOfBounds;
    bool m_CaretVisible;
    Coroutine* m_BlinkCoroutine;
    float m_BlinkStartTime;
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    Coroutine* m_DragCoroutine;
    orrery::String* m_OriginalText;
    bool m_WasCanceled;
    bool m_HasDoneFocusTransition;
    Event* m_ProcessingEvent;

protected:
    virtual void Append(orrery::String* input);
    virtual void Append(char16_t input);
    EditState KeyPressed(Event* evt);
    bool IsValidChar(char16_t c);
    orrery::String* GetSelectedString();
    bool MayDrag(EventSystems::PointerEventData* eventData);
    // The index in the shown text nearest the local point of the text component.
    int32_t GetCharacterIndexFromPosition(Vector2 pos);
    // The caret index one line up or down in the whole text, at the same x.
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    // The field's own generator over the whole label text, made on first use.
    TextGenerator* get_cachedInputTextGenerator();
    Mesh* get_mesh();
    void UpdateCaretGeometry();
    void FillCaretMesh(Mesh* mesh);
    void GenerateCaret(VertexHelper* vbo, Vector2 roundingOffset);
    void GenerateHighlight(VertexHelper* vbo, Vector2 roundingOffset);
    void SyncCaretTransform();
    void SetCaretVisible();
    void SetCaretActive();
    bool IsSelectionVisible();
    // Moves the shown slice of the label so that it holds the caret index.
    void SetDrawRangeToContainCaretPosition(int32_t caretPos);
    void EnforceContentType();
    void EnforceTextHOverflow();
    void SetToCustom();
    void SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowedContentTypes);

private:
    orrery::String* CompositionString();
    int32_t CompositionLength() { return CompositionString()->GetLength(); }
    int32_t get_caretPositionInternal() { return m_CaretPosition + CompositionLength(); }
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal() { return m_CaretSelectPosition + CompositionLength(); }
    void set_caretSelectPositionInternal(int32_t value);
    bool get_hasSelection() { return get_caretPositionInternal() != get_caretSelectPositionInternal(); }
    int32_t ClampPos(int32_t pos);
    void ActivateInputFieldInternal();
    void UpdateCaretFromKeyboard();
    void Insert(char16_t c);
    void Delete();
    void Backspace();
    void ForwardSpace();
    void SendOnValueChangedAndUpdateLabel();
    // Both ends to the selection's lower or higher end.
    void CollapseSelection(bool toHigherEnd);
    // The moving end to the target; the anchor too unless shift extends the selection.
    void MoveCaretTo(int32_t target, bool shift);
    int32_t FindNextWordBegin();
    int32_t FindPrevWordBegin();
    // The character through the validation delegate or the validation; 0 when refused.
    char16_t Validated(const std::u16string& text, int32_t pos, char16_t ch);
    // The text component as the graphic it draws with; null while it is none.
    Graphic* TextGraphic();
    void RegisterTextCallbacks();
    void UnregisterTextCallbacks();
    Events::FenraAction<>* Callback(const char* method);
    char16_t ValidateNumber(const std::u16string& text, int32_t pos, char16_t ch);
    static char16_t ValidateName(const std::u16string& text, int32_t pos, char16_t ch);
    static char16_t ValidateEmail(const std::u16string& text, int32_t pos, char16_t ch);
    void CreateCursorVerts();
    void CreateCaretObject();
    int32_t GetLineAtHeight(TextGenerator* generator, Vector2 pos);
    static int32_t GetLineOfCharacter(int32_t charIndex, TextGenerator* generator);
    static orrery::Enumerator CaretBlink(InputField* field);
    static orrery::Enumerator MouseDragOutsideRect(InputField* field, EventSystems::PointerEventData* eventData);
};
}
