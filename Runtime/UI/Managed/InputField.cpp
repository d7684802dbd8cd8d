/*
 * Handles the settings, validation, focus, editing and caret of a text field. A select, click or
 * submit event asks for activation, and a later LateUpdate carries it out. Without on-screen
 * keyboard support, OnUpdateSelected then feeds key events through KeyPressed, Append and Insert;
 * with it, LateUpdate filters the keyboard's text into the field. Both routes share m_Text and two
 * indices: m_CaretPosition is the anchor of the selection and m_CaretSelectPosition its moving
 * end, the focus. DeactivateInputField ends the edit and puts m_OriginalText back after a cancel.
 */
#include "Runtime/UI/Managed/InputField.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/SystemInfo.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/InputFieldText.h"
#include "Runtime/UI/Managed/InputModules.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;
using input_field_text::FromU16;
using input_field_text::ToU16;

// Never part of a stored text; line breaks are not part of a single-line one.
constexpr char16_t kRemovedFromEveryText = u'\0';
constexpr char16_t kRemovedFromSingleLine[] = {u'\n', u'\r'};
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
// The dot and the at sign are left out because ValidateEmail has rules of its own for them.
constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
constexpr char16_t kWordSeparators[] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
constexpr char kSelectAllCommand[] = "SelectAll";
// Longer texts take no further typed characters.
constexpr int32_t kMaxTypedTextLength = 16381;
constexpr char kKeyboardTypeWarning[] =
    "The keyboard type 8 (alternate default) behaves as the default keyboard on this platform.";

// Letter classes and case over the whole of Unicode, whatever the process's locale.
locale_t UnicodeLocale()
{
    // Made once, on first use, and kept from then on. newlocale returns a null locale when
    // "C.UTF-8" is not available, and plain "C" is tried instead.
    static locale_t s_Locale = [] {
        locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return locale != locale_t(0) ? locale : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return s_Locale;
}
bool IsLetter(char16_t ch) { return iswalpha_l(wint_t(ch), UnicodeLocale()) != 0; }
bool IsUpper(char16_t ch) { return iswupper_l(wint_t(ch), UnicodeLocale()) != 0; }
bool IsLower(char16_t ch) { return iswlower_l(wint_t(ch), UnicodeLocale()) != 0; }
char16_t ToUpper(char16_t ch) { return char16_t(towupper_l(wint_t(ch), UnicodeLocale())); }
char16_t ToLower(char16_t ch) { return char16_t(towlower_l(wint_t(ch), UnicodeLocale())); }
bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsAsciiLetterOrDigit(char16_t ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || IsDigit(ch);
}
bool IsSpaceOrApostrophe(char16_t ch) { return ch == u' ' || ch == kApostrophe; }
bool Contains(const std::u16string& text, char16_t ch) { return text.find(ch) != std::u16string::npos; }
bool IsWordSeparator(char16_t ch) { return std::find(std::begin(kWordSeparators), std::end(kWordSeparators), ch) != std::end(kWordSeparators); }

}

char16_t InputField::OnValidateInput::Invoke(orrery::String* text, int32_t charIndex, char16_t addedChar)
{
    // The reference argument goes in as the pointer itself, the value arguments by their address.
    // The boxed result is unpacked to a character, and callers take 0 to mean that the character
    // is refused.
    void* arguments[] = {text, &charIndex, &addedChar};
    return orrery::Unbox<char16_t>(DynamicInvoke(arguments));
}

void InputField::Construct()
{
    m_ContentType = ContentType::Standard;
    m_InputType = InputType::Standard;
    m_AsteriskChar = u'*';
    m_KeyboardType = TouchScreenKeyboardType::Default;
    m_LineType = LineType::SingleLine;
    m_CharacterValidation = CharacterValidation::None;
    m_CharacterLimit = 0;
    m_OnEndEdit = orrery::New<SubmitEvent>();
    m_OnEndEdit->Construct();
    m_OnValueChanged = orrery::New<OnChangeEvent>();
    m_OnValueChanged->Construct();
    m_CaretColor = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
    m_SelectionColor = Color(168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f);
    // Has to be non-null from here on, since ClampPos and the editing methods call GetLength on it
    // without a test.
    m_Text = orrery::String::New("");
    m_CaretBlinkRate = 0.85f;
    m_CaretWidth = 1;
    m_OriginalText = orrery::String::New("");
    m_ProcessingEvent = orrery::New<Event>();
    m_ProcessingEvent->Construct();
    Selectable::Construct();
    EnforceTextHOverflow();
}

// Settings ---------------------------------------------------------------------------

Graphic* InputField::TextGraphic()
{
    // Gives null for a missing text component as well as for one that is no Graphic, so callers
    // test the result before using it.
    return dynamic_cast<Graphic*>(static_cast<orrery::Object*>(m_TextComponent));
}

// Finds the method by name and with no parameters, so the strings passed in have to follow a
// renaming of MarkGeometryAsDirty, UpdateLabel or UpdateCaretMaterial.
Events::FenraAction<>* InputField::Callback(const char* method)
{
    return static_cast<Events::FenraAction<>*>(orrery::CreateDelegate(
        orrery::ClassOf<Events::FenraAction<>>(), this, orrery::FindMethodInHierarchy(orrery::ClassOf<InputField>(), method, 0)));
}

void InputField::RegisterTextCallbacks()
{
    if (Graphic* graphic = TextGraphic(); Object::op_Implicit(graphic))
    {
        graphic->RegisterDirtyVerticesCallback(Callback("MarkGeometryAsDirty"));
        graphic->RegisterDirtyVerticesCallback(Callback("UpdateLabel"));
        graphic->RegisterDirtyMaterialCallback(Callback("UpdateCaretMaterial"));
    }
}

void InputField::UnregisterTextCallbacks()
{
    // The delegates are requested again with the same target and method as in
    // RegisterTextCallbacks, as no field keeps the registered ones. The two methods have to list
    // the same callbacks, or one would stay behind on the graphic.
    if (Graphic* graphic = TextGraphic(); Object::op_Implicit(graphic))
    {
        graphic->UnregisterDirtyVerticesCallback(Callback("MarkGeometryAsDirty"));
        graphic->UnregisterDirtyVerticesCallback(Callback("UpdateLabel"));
        graphic->UnregisterDirtyMaterialCallback(Callback("UpdateCaretMaterial"));
    }
}

void InputField::set_textComponent(Text* value)
{
    if (m_TextComponent == value)
        return;
    // Has to come before the assignment: TextGraphic reads m_TextComponent, so afterwards the old
    // graphic could not be reached and would keep its callbacks into this field.
    UnregisterTextCallbacks();
    m_TextComponent = value;
    EnforceTextHOverflow();
    RegisterTextCallbacks();
}

void InputField::set_caretBlinkRate(float value)
{
    if (m_CaretBlinkRate == value)
        return;
    m_CaretBlinkRate = value;
    if (m_AllowInput)
        SetCaretActive();
}

void InputField::set_caretWidth(int32_t value)
{
    if (m_CaretWidth == value)
        return;
    m_CaretWidth = value;
    MarkGeometryAsDirty();
}

Color InputField::get_caretColor()
{
    if (m_CustomCaretColor)
        return m_CaretColor;
    // Without a custom colour the caret follows the text's current colour; m_CaretColor is the
    // fallback when there is no text graphic.
    Graphic* graphic = TextGraphic();
    return Object::op_Implicit(graphic) ? graphic->get_color() : m_CaretColor;
}

void InputField::set_caretColor(Color value)
{
    if (m_CaretColor.r == value.r && m_CaretColor.g == value.g && m_CaretColor.b == value.b && m_CaretColor.a == value.a)
        return;
    m_CaretColor = value;
    MarkGeometryAsDirty();
}

void InputField::set_customCaretColor(bool value)
{
    if (m_CustomCaretColor == value)
        return;
    m_CustomCaretColor = value;
    MarkGeometryAsDirty();
}

void InputField::set_selectionColor(Color value)
{
    const Color& old = m_SelectionColor;
    if (old.r == value.r && old.g == value.g && old.b == value.b && old.a == value.a)
        return;
    m_SelectionColor = value;
    MarkGeometryAsDirty();
}

void InputField::set_characterLimit(int32_t value)
{
    // Negative limits become 0, and 0 means no limit, because the code that applies the limit
    // tests for > 0. This setter does not shorten the stored text.
    value = std::max(0, value);
    if (m_CharacterLimit == value)
        return;
    m_CharacterLimit = value;
    UpdateLabel();
}

void InputField::set_contentType(ContentType value)
{
    if (m_ContentType == value)
        return;
    m_ContentType = value;
    EnforceContentType();
}

void InputField::set_lineType(LineType value)
{
    if (m_LineType == value)
        return;
    m_LineType = value;
    // The presets of Standard and Autocorrected leave the line type open, so these two survive the
    // change; another content type turns into Custom.
    SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
    EnforceTextHOverflow();
}

void InputField::set_inputType(InputType value)
{
    if (m_InputType == value)
        return;
    m_InputType = value;
    // An input type set by itself departs from the content type's preset, so the content type
    // becomes Custom. The keyboard type and the validation setters do the same.
    SetToCustom();
}

void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    // Stands before the equality test, so the warning is logged even when the value does not
    // change.
    if (value == TouchScreenKeyboardType::AlternateDefault)
        Debug::LogWarning(orrery::String::New(kKeyboardTypeWarning));
    if (m_KeyboardType == value)
        return;
    m_KeyboardType = value;
    SetToCustom();
}

void InputField::set_characterValidation(CharacterValidation value)
{
    if (m_CharacterValidation == value)
        return;
    m_CharacterValidation = value;
    SetToCustom();
}

void InputField::set_asteriskChar(char16_t value)
{
    if (m_AsteriskChar == value)
        return;
    m_AsteriskChar = value;
    UpdateLabel();
}

bool InputField::get_shouldHideMobileInput()
{
    // On the listed platforms the field's own setting decides; elsewhere the answer is true
    // whatever m_HideMobileInput holds.
    switch (int32_t(Application::get_platform()))
    {
        case 8:
        case 11:
        case 23:
        case 31:
            return m_HideMobileInput;
        default:
            return true;
    }
}

bool InputField::get_shouldActivateOnSelect()
{
    // Where this is false, OnSelect alone does not start editing, and a click or a submit event is
    // needed.
    return int32_t(Application::get_platform()) != 31;
}

// Content types ----------------------------------------------------------------------

void InputField::EnforceContentType()
{
    // Indexed by the numeric value of ContentType, so the rows must keep the order of the enum.
    // Index 3, for example, gives a single line, the NumbersAndPunctuation keyboard and Decimal
    // validation. The first two rows leave m_LineType as it is.
    const struct
    {
        bool singleLine;
        InputType input;
        TouchScreenKeyboardType keyboard;
        CharacterValidation validation;
    } presets[] = {
        {false, InputType::Standard, TouchScreenKeyboardType::Default, CharacterValidation::None},
        {false, InputType::AutoCorrect, TouchScreenKeyboardType::Default, CharacterValidation::None},
        {true, InputType::Standard, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer},
        {true, InputType::Standard, TouchScreenKeyboardType::NumbersAndPunctuation, CharacterValidation::Decimal},
        {true, InputType::Standard, TouchScreenKeyboardType::ASCIICapable, CharacterValidation::Alphanumeric},
        {true, InputType::Standard, TouchScreenKeyboardType::NamePhonePad, CharacterValidation::Name},
        {true, InputType::Standard, TouchScreenKeyboardType::EmailAddress, CharacterValidation::EmailAddress},
        {true, InputType::Password, TouchScreenKeyboardType::Default, CharacterValidation::None},
        {true, InputType::Password, TouchScreenKeyboardType::NumberPad, CharacterValidation::Integer},
    };
    const int32_t index = int32_t(m_ContentType);
    // A content type without a row keeps the current settings, and just the overflow mode below is
    // refreshed.
    if (index >= 0 && index < int32_t(std::size(presets)))
    {
        const auto& preset = presets[index];
        if (preset.singleLine)
            m_LineType = LineType::SingleLine;
        // The fields are written directly: set_inputType and its sister setters would turn the
        // content type being applied into Custom.
        m_InputType = preset.input;
        m_KeyboardType = preset.keyboard;
        m_CharacterValidation = preset.validation;
    }
    EnforceTextHOverflow();
}

// The overflow mode is derived from m_LineType, so this has to run after a change of the line type
// and after a new text component is assigned.
void InputField::EnforceTextHOverflow()
{
    if (Object::op_Implicit(m_TextComponent))
        m_TextComponent->m_FontData->set_horizontalOverflow(m_LineType == LineType::SingleLine ? 1 : 0);
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        set_contentType(ContentType::Custom);
}

void InputField::SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowedContentTypes)
{
    if (m_ContentType == ContentType::Custom)
        return;
    for (ContentType allowed : allowedContentTypes)
        if (m_ContentType == allowed)
            return;
    set_contentType(ContentType::Custom);
}

// The text ----------------------------------------------------------------------------

void InputField::set_text(orrery::String* value)
{
    // An equal text changes nothing and raises no event.
    if (orrery::String::Equal(value, m_Text))
        return;
    std::u16string given = ToU16(value);
    // Characters are removed before the limit applies, so they do not use it up: in a single-line
    // field with a limit of 2, "a\nbc" becomes "abc" and then "ab".
    std::erase(given, kRemovedFromEveryText);
    if (m_LineType == LineType::SingleLine)
        for (char16_t removed : kRemovedFromSingleLine)
            std::erase(given, removed);
    if (m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None)
    {
        m_Text = orrery::String::New("");
        // Parked behind the last character because ValidateNumber reads both indices. For "5-"
        // they are 2, so the dash at position 1 is refused and "5" remains; an index left at 0
        // would let the dash pass as if typed at the start.
        m_CaretPosition = m_CaretSelectPosition = int32_t(given.size());
        // The limit counts the characters offered, not those accepted: "a1b2" with a limit of 2
        // and Integer validation offers 'a' and '1' and yields "1".
        const size_t checked = m_CharacterLimit > 0 ? std::min(size_t(m_CharacterLimit), given.size()) : given.size();
        std::u16string built;
        for (size_t i = 0; i < checked; ++i)
        {
            orrery::String* sofar = FromU16(built);
            const char16_t accepted = m_OnValidateInput != nullptr
                                          ? m_OnValidateInput->Invoke(sofar, int32_t(built.size()), given[i])
                                          : Validate(sofar, int32_t(built.size()), given[i]);
            if (accepted != 0)
                built.push_back(accepted);
        }
        m_Text = FromU16(built);
    }
    else
    {
        if (m_CharacterLimit > 0 && given.size() > size_t(m_CharacterLimit))
            given.resize(size_t(m_CharacterLimit));
        m_Text = FromU16(given);
    }
    // The keyboard holds its own text. If it kept the old one, LateUpdate would see a difference
    // in a focused field and take that text back into m_Text.
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
    // An anchor past the end pulls both indices there, which drops the selection; otherwise just a
    // focus past the end moves. With length 3, anchor 5 and focus 1 become 3 and 3, while 2 and 7
    // become 2 and 3.
    const int32_t length = m_Text->GetLength();
    if (m_CaretPosition > length)
        m_CaretPosition = m_CaretSelectPosition = length;
    else if (m_CaretSelectPosition > length)
        m_CaretSelectPosition = length;
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::SendOnValueChanged()
{
    UISystemProfilerApi::AddMarker(orrery::String::New("InputField.value"), this);
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(m_Text);
}

// Raises m_OnEndEdit. DeactivateInputField calls it after a cancelled edit too, with the restored
// text.
void InputField::SendOnSubmit()
{
    UISystemProfilerApi::AddMarker(orrery::String::New("InputField.onSubmit"), this);
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Text);
}

// Validation ---------------------------------------------------------------------------

char16_t InputField::Validate(orrery::String* text, int32_t pos, char16_t ch)
{
    // A disabled component lets characters through unchecked, as validation None does. Otherwise
    // the result is the character to store, possibly in another case, or 0 to refuse it.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const std::u16string current = ToU16(text);
    switch (m_CharacterValidation)
    {
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: return ValidateNumber(current, pos, ch);
        case CharacterValidation::Alphanumeric: return IsAsciiLetterOrDigit(ch) ? ch : u'\0';
        case CharacterValidation::Name: return ValidateName(current, pos, ch);
        case CharacterValidation::EmailAddress: return ValidateEmail(current, pos, ch);
        default: return u'\0';
    }
}

char16_t InputField::ValidateNumber(const std::u16string& text, int32_t pos, char16_t ch)
{
    const bool startsWithDash = !text.empty() && text[0] == u'-';
    const bool beforeDash = pos == 0 && startsWithDash;
    const int32_t caret = m_CaretPosition;
    const int32_t select = m_CaretSelectPosition;
    // True when the selection starts at 0 and so covers the dash; Insert deletes the selection
    // before it adds the new character.
    const bool dashSelected = startsWithDash && ((caret == 0 && select > 0) || (select == 0 && caret > 0));
    const bool selectionAtStart = caret == 0 || select == 0;
    // Nothing may go in front of a dash that stays: a 5 at position 0 of "-12" would give "5-12".
    if (beforeDash && !dashSelected)
        return u'\0';
    if (IsDigit(ch))
        return ch;
    if (ch == u'-')
        return pos == 0 || selectionAtStart ? ch : u'\0';
    if (ch == kDecimalPoint && m_CharacterValidation == CharacterValidation::Decimal && !Contains(text, kDecimalPoint))
        return ch;
    return u'\0';
}

// Corrects the case of letters instead of refusing them. The first letter and one after a space
// become upper case, later ones lower case, so typing "mARY ann" gives "Mary Ann". After an
// apostrophe a letter keeps its case, so both "O'neil" and "O'Neil" can be typed.
char16_t InputField::ValidateName(const std::u16string& text, int32_t pos, char16_t ch)
{
    const int32_t length = int32_t(text.size());
    const bool afterSpaceOrApostrophe = pos > 0 && pos <= length && IsSpaceOrApostrophe(text[size_t(pos - 1)]);
    const bool atSpaceOrApostrophe = pos >= 0 && pos < length && IsSpaceOrApostrophe(text[size_t(pos)]);
    if (IsLetter(ch))
    {
        // Position 0 is tested first, so text[pos - 1] is not read before the start of the text.
        if (IsLower(ch) && (pos == 0 || (pos <= length && text[size_t(pos - 1)] == u' ')))
            return ToUpper(ch);
        if (IsUpper(ch) && pos > 0 && !afterSpaceOrApostrophe)
            return ToLower(ch);
        return ch;
    }
    // A name takes one apostrophe, and neither it nor a space may stand next to another space or
    // apostrophe on either side.
    if (ch == kApostrophe)
        return Contains(text, kApostrophe) || afterSpaceOrApostrophe || atSpaceOrApostrophe ? u'\0' : ch;
    if (ch == u' ')
        return afterSpaceOrApostrophe || atSpaceOrApostrophe ? u'\0' : ch;
    return u'\0';
}

char16_t InputField::ValidateEmail(const std::u16string& text, int32_t pos, char16_t ch)
{
    if (IsAsciiLetterOrDigit(ch))
        return ch;
    if (ch == u'@')
        return Contains(text, u'@') ? u'\0' : ch;
    if (kEmailSpecialCharacters.find(ch) != std::u16string_view::npos)
        return ch;
    if (ch == u'.')
    {
        // An empty text has to leave here: last would be -1, and std::clamp requires an upper
        // bound that is not below the lower one.
        if (text.empty())
            return ch;
        const int32_t last = int32_t(text.size()) - 1;
        // Clamping maps a position behind the text to its last character. Typing a dot at the end
        // of "a." has pos 2, which becomes index 1, finds the dot there and is refused.
        const bool nextToDot = text[size_t(std::clamp(pos, 0, last))] == u'.' || text[size_t(std::clamp(pos + 1, 0, last))] == u'.';
        return nextToDot ? u'\0' : ch;
    }
    return u'\0';
}

void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}
}

// Caret indices ------------------------------------------------------------------------

namespace FenraEngine::UI
{
orrery::String* InputField::CompositionString()
{
    EventSystems::BaseInput* input = get_input();
    orrery::String* composition = input != nullptr ? input->get_compositionString() : Input::get_compositionString();
    // Null is replaced by a string object, so callers can use the result without a null test.
    return composition != nullptr ? composition : orrery::String::New("");
}

int32_t InputField::ClampPos(int32_t pos)
{
    // The length itself is a valid position, behind the last character: "abc" allows 0 to 3.
    return std::clamp(pos, 0, m_Text->GetLength());
}

void InputField::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = ClampPos(value);
}

void InputField::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = ClampPos(value);
}

// Puts both ends on the same index, so nothing is selected. While a composition is under way both
// setters ignore the call, unlike the Internal setters that the editing code uses.
void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

void InputField::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = ClampPos(value);
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = ClampPos(value);
}

bool InputField::get_InPlaceEditing()
{
    return !TouchScreenKeyboard::get_isSupported();
}

orrery::String* InputField::get_clipboard()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_clipboard(orrery::String* value)
{
    GUIUtility::set_systemCopyBuffer(value);
}

// Focus --------------------------------------------------------------------------------

void InputField::ActivateInputField()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_TextComponent->get_font()) || !IsActive() ||
        !get_interactable())
        return;
    // A focused field whose keyboard has gone inactive gets it back with the current text.
    // LateUpdate then drops the request made below, because the field has the focus already.
    if (get_isFocused() && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    // This is just a request; LateUpdate does the activation.
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    EventSystems::EventSystem* system = EventSystems::EventSystem::get_current();
    if (!Object::op_Implicit(system))
        return;
    if (system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelectedGameObject(get_gameObject());
    EventSystems::BaseInput* input = get_input();
    if (TouchScreenKeyboard::get_isSupported())
    {
        if (input != nullptr && input->get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        const bool password = m_InputType == InputType::Password;
        m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, !password && m_InputType == InputType::AutoCorrect,
                                               get_multiLine(), password);
        MoveTextEnd(false);
    }
    else
    {
        if (input != nullptr)
            input->set_imeCompositionMode(IMECompositionMode::On);
        // With the whole text selected, the first typed character replaces it. The keyboard route
        // puts the caret at the end instead.
        SelectAll();
    }
    m_AllowInput = true;
    // Keeping the pointer is enough to undo a cancelled edit, because the editing methods assign a
    // new string to m_Text rather than change this one.
    m_OriginalText = m_Text;
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // Lets the method be called twice: after a key has ended the edit, a following OnDeselect does
    // not raise the end event again. The flag is cleared before events go out, so a listener that
    // calls back in also returns here.
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(m_Text->GetLength() == 0);
    if (Object::op_Implicit(m_TextComponent) && get_interactable())
    {
        // Restored before SendOnSubmit, so listeners receive the original text and not the
        // abandoned one.
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (m_Keyboard != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        if (EventSystems::BaseInput* input = get_input())
            input->set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void InputField::OnSelect(EventSystems::BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    if (get_shouldActivateOnSelect())
        ActivateInputField();
}

void InputField::OnDeselect(EventSystems::BaseEventData* eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button == EventSystems::InputButton::Left)
        ActivateInputField();
}

// The submit event starts an edit here; it does not end one. Ending by key goes through
// KeyPressed, which returns Finish.
void InputField::OnSubmit(EventSystems::BaseEventData*)
{
    if (IsActive() && get_interactable() && !get_isFocused())
        m_ShouldActivateNextUpdate = true;
}

// The on-screen keyboard -----------------------------------------------------------------

char16_t InputField::Validated(const std::u16string& text, int32_t pos, char16_t ch)
{
    // A custom validator takes the place of the built-in rules; the two are not chained.
    if (m_OnValidateInput != nullptr)
        return m_OnValidateInput->Invoke(FromU16(text), pos, ch);
    if (m_CharacterValidation != CharacterValidation::None)
        return Validate(FromU16(text), pos, ch);
    return ch;
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        // Cleared before the activation, so a request made while it runs survives until the next
        // call.
        m_ShouldActivateNextUpdate = false;
        if (!get_isFocused())
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    // In-place editing gets its text from OnUpdateSelected; the rest of this method serves the
    // on-screen keyboard.
    if (get_InPlaceEditing() || !get_isFocused())
        return;
    SyncCaretTransform();
    if (m_Keyboard == nullptr)
    {
        OnDeselect(nullptr);
        return;
    }
    if (m_Keyboard->get_done())
    {
        // A writable field takes the keyboard's last text even on a cancel; m_WasCanceled then
        // makes DeactivateInputField put m_OriginalText back.
        if (!m_ReadOnly)
            set_text(m_Keyboard->get_text());
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    orrery::String* typed = m_Keyboard->get_text();
    if (orrery::String::Equal(typed, m_Text))
    {
        if (TouchScreenKeyboard::get_canGetSelection())
            UpdateCaretFromKeyboard();
    }
    else if (m_ReadOnly)
        m_Keyboard->set_text(m_Text);
    else
    {
        // The keyboard hands over its whole text and not single keystrokes, so the text is rebuilt
        // from the start, each character being validated against those accepted before it.
        std::u16string built;
        for (char16_t c : ToU16(typed))
        {
            // Converted before validation, so validators and the submit test below have just the
            // newline to deal with.
            if (c == u'\r' || c == 3)
                c = u'\n';
            c = Validated(built, int32_t(built.size()), c);
            // A newline ends the edit for this line type. The text before it is kept and the rest
            // dropped: "ab\ncd" leaves "ab".
            if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
            {
                m_Text = FromU16(built);
                m_Keyboard->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            if (c != 0)
                built.push_back(c);
        }
        if (m_CharacterLimit > 0 && built.size() > size_t(m_CharacterLimit))
            built.resize(size_t(m_CharacterLimit));
        m_Text = FromU16(built);
        // A keyboard that reports its selection decides where the caret goes; otherwise the caret
        // moves behind the last character.
        if (TouchScreenKeyboard::get_canGetSelection())
            UpdateCaretFromKeyboard();
        else
            m_CaretPosition = m_CaretSelectPosition = m_Text->GetLength();
        // Validation or the limit may have altered the text. Unless the result is sent back, the
        // next call would find the two different again and repeat the work.
        if (!orrery::String::Equal(m_Text, typed))
            m_Keyboard->set_text(m_Text);
        SendOnValueChangedAndUpdateLabel();
    }
    // Asked again because the keyboard may have finished since the test above.
    if (m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

void InputField::UpdateCaretFromKeyboard()
{
    // The start of the keyboard's range becomes the anchor and its end the focus. The blink time
    // and the label are touched just when one of them has moved.
    const RangeInt selection = TouchScreenKeyboard::get_selection();
    const int32_t start = selection.start;
    const int32_t end = selection.get_end();
    bool changed = false;
    if (get_caretPositionInternal() != start)
    {
        changed = true;
        set_caretPositionInternal(start);
    }
    if (get_caretSelectPositionInternal() != end)
    {
        changed = true;
        set_caretSelectPositionInternal(end);
    }
    if (changed)
    {
        m_BlinkStartTime = Time::get_unscaledTime();
        UpdateLabel();
    }
}

// Key events -------------------------------------------------------------------------------

void InputField::OnUpdateSelected(EventSystems::BaseEventData* eventData)
{
    if (!get_isFocused())
        return;
    bool consumed = false;
    // Empties the event queue, so several keys pressed within one frame are handled in order
    // before the label is refreshed. Events behind the one that finishes the edit stay in the
    // queue.
    while (Event::PopEvent(m_ProcessingEvent))
    {
        const EventType type = m_ProcessingEvent->get_rawType();
        if (type == EventType::KeyDown)
        {
            consumed = true;
            if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
            {
                DeactivateInputField();
                break;
            }
        }
        else if ((type == EventType::ValidateCommand || type == EventType::ExecuteCommand) &&
                 m_ProcessingEvent->get_commandName()->ToUtf8() == kSelectAllCommand)
        {
            SelectAll();
            consumed = true;
        }
    }
    if (consumed)
        UpdateLabel();
    eventData->Use();
}

InputField::EditState InputField::KeyPressed(Event* evt)
{
    // Bits 1, 4 and 2 are read as shift, alt and ctrl; on operating system family 1, bit 8
    // replaces bit 2. The shortcuts ask for ctrl alone: where bit 2 counts, a value of 3 includes
    // shift, so key 97 selects nothing and goes on to the character handling below.
    const int32_t modifiers = int32_t(evt->get_modifiers());
    const bool shift = (modifiers & 1) != 0;
    const bool alt = (modifiers & 4) != 0;
    const bool ctrl = int32_t(SystemInfo::get_operatingSystemFamily()) == 1 ? (modifiers & 8) != 0 : (modifiers & 2) != 0;
    const bool ctrlOnly = ctrl && !alt && !shift;
    // GetSelectedString is not called for a password field, so copy and cut do not put its
    // characters on the clipboard.
    auto copySelection = [this] {
        set_clipboard(m_InputType != InputType::Password ? GetSelectedString() : orrery::String::New(""));
    };
    switch (evt->get_keyCode())
    {
        case 8: Backspace(); return EditState::Continue;
        case 127: ForwardSpace(); return EditState::Continue;
        case 278: MoveTextStart(shift); return EditState::Continue;
        case 279: MoveTextEnd(shift); return EditState::Continue;
        case 276: MoveLeft(shift, ctrl); return EditState::Continue;
        case 275: MoveRight(shift, ctrl); return EditState::Continue;
        case 273: MoveUp(shift); return EditState::Continue;
        case 274: MoveDown(shift); return EditState::Continue;
        // Finish makes OnUpdateSelected deactivate the field, and the flag makes the deactivation
        // restore the original text.
        case 27: m_WasCanceled = true; return EditState::Finish;
        case 97:
            if (ctrlOnly)
            {
                SelectAll();
                return EditState::Continue;
            }
            break;
        case 99:
            if (ctrlOnly)
            {
                copySelection();
                return EditState::Continue;
            }
            break;
        case 118:
            if (ctrlOnly)
            {
                Append(get_clipboard());
                return EditState::Continue;
            }
            break;
        case 120:
            if (ctrlOnly)
            {
                // The copy has to come first, since Delete removes the selection it reads.
                copySelection();
                Delete();
                SendOnValueChangedAndUpdateLabel();
                return EditState::Continue;
            }
            break;
        case 13:
        case 271:
            // In a MultiLineNewline field the key goes on to the character handling below and can
            // add a line break; for other line types it ends the edit and keeps the text.
            if (m_LineType != LineType::MultiLineNewline)
                return EditState::Finish;
            break;
        default: break;
    }
    char16_t c = evt->get_character();
    if (!get_multiLine() && (c == u'\t' || c == u'\r' || c == u'\n'))
        return EditState::Continue;
    if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    // No character has arrived but a composition is under way, so m_Text stays as it is and just
    // the label is refreshed.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    // Tab and newline are accepted without asking the font; other characters have to be known to
    // it.
    if (c == u'\t' || c == u'\n')
        return true;
    return Object::op_Implicit(m_TextComponent) && Object::op_Implicit(m_TextComponent->get_font()) &&
           m_TextComponent->get_font()->HasCharacter(c);
}

// Editing ----------------------------------------------------------------------------------

void InputField::Append(orrery::String* input)
{
    if (m_ReadOnly || !get_InPlaceEditing() || input == nullptr)
        return;
    // Pasted text goes in one character at a time, so validation and limit apply to each, and each
    // accepted one raises its own event. "a1b2" pasted into an empty Integer field gives "12" and
    // two events. Control characters other than tab and the line breaks are skipped.
    for (char16_t c : ToU16(input))
        if (c >= u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            Append(c);
}

void InputField::Append(char16_t input)
{
    // The comparison is strict: a text of 16381 characters still takes one more, a text of 16382
    // takes none.
    if (m_ReadOnly || m_Text->GetLength() > kMaxTypedTextLength || !get_InPlaceEditing())
        return;
    // The lower end is where the character will land, because Insert deletes the selection first.
    const int32_t insertAt = std::min(get_selectionFocusPosition(), get_selectionAnchorPosition());
    const char16_t accepted = Validated(ToU16(m_Text), insertAt, input);
    if (accepted != 0)
        Insert(accepted);
}

void InputField::Insert(char16_t c)
{
    if (m_ReadOnly)
        return;
    // Deleting first makes room under the limit: with a limit of 5, five characters of which two
    // are selected shrink to three and then grow to four. Without a selection the full text would
    // stay as it is.
    Delete();
    if (m_CharacterLimit > 0 && m_Text->GetLength() >= m_CharacterLimit)
        return;
    std::u16string text = ToU16(m_Text);
    // Read after Delete has moved it. With 1 to 3 selected in "abcd", an x finds "ad" and caret 1,
    // and leaves "axd" with both indices at 2.
    const int32_t caret = get_caretPositionInternal();
    text.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(text.size()))), 1, c);
    m_Text = FromU16(text);
    set_caretPositionInternal(caret + 1);
    set_caretSelectPositionInternal(caret + 1);
    // The label is left to the caller; for typed keys OnUpdateSelected refreshes it after its
    // loop.
    SendOnValueChanged();
}

// Raises no event and leaves the label alone, so callers have to follow up with whatever
// notification they need.
void InputField::Delete()
{
    if (m_ReadOnly || !get_hasSelection())
        return;
    const int32_t anchor = get_caretPositionInternal();
    const int32_t focus = get_caretSelectPositionInternal();
    const int32_t low = std::min(anchor, focus);
    const int32_t high = std::max(anchor, focus);
    std::u16string text = ToU16(m_Text);
    text.erase(size_t(low), size_t(high - low));
    m_Text = FromU16(text);
    // Just the higher end has to move, as the other one is at low already: anchor 3 and focus 1
    // both end up at 1.
    if (anchor < focus)
        set_caretSelectPositionInternal(low);
    else
        set_caretPositionInternal(low);
}

void InputField::Backspace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
    {
        Delete();
        SendOnValueChangedAndUpdateLabel();
        return;
    }
    const int32_t caret = get_caretPositionInternal();
    // Nothing stands before the caret at 0, so the key ends here without an event.
    if (caret <= 0)
        return;
    std::u16string text = ToU16(m_Text);
    text.erase(size_t(caret - 1), 1);
    m_Text = FromU16(text);
    set_caretPositionInternal(caret - 1);
    set_caretSelectPositionInternal(caret - 1);
    SendOnValueChangedAndUpdateLabel();
}

void InputField::ForwardSpace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
        Delete();
    else
    {
        // The caret stays where it is and the following text moves up to it. At the end of the
        // text there is nothing to remove, and no event is raised.
        const int32_t caret = get_caretPositionInternal();
        if (caret >= m_Text->GetLength())
            return;
        std::u16string text = ToU16(m_Text);
        text.erase(size_t(caret), 1);
        m_Text = FromU16(text);
    }
    SendOnValueChangedAndUpdateLabel();
}

void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

orrery::String* InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return orrery::String::New("");
    // The ends have to be put in order because the anchor may lie behind the focus, as it does
    // after SelectAll.
    const int32_t low = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
    const int32_t high = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
    return FromU16(ToU16(m_Text).substr(size_t(low), size_t(high - low)));
}

// Caret movement ---------------------------------------------------------------------------

void InputField::SelectAll()
{
    // Anchor at the end, focus at the start. The label is not refreshed here; the callers do that
    // afterwards.
    set_caretPositionInternal(m_Text->GetLength());
    set_caretSelectPositionInternal(0);
}

void InputField::MoveTextStart(bool shift)
{
    set_caretSelectPositionInternal(0);
    // With shift the anchor stays where it is, so the selection now reaches from there to the
    // start.
    if (!shift)
        set_caretPositionInternal(0);
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = m_Text->GetLength();
    set_caretSelectPositionInternal(length);
    if (!shift)
        set_caretPositionInternal(length);
    UpdateLabel();
}

int32_t InputField::FindNextWordBegin()
{
    const std::u16string text = ToU16(m_Text);
    // The search starts one past the focus and returns the index behind the first separator found.
    // In "ab cd" focus 0 finds the space at 2 and gives 3; from 3 there is no separator left, so
    // the result is the length, 5.
    const int32_t from = get_caretSelectPositionInternal() + 1;
    if (from >= int32_t(text.size()))
        return int32_t(text.size());
    for (size_t i = size_t(from); i < text.size(); ++i)
        if (IsWordSeparator(text[i]))
            return int32_t(i) + 1;
    return int32_t(text.size());
}

int32_t InputField::FindPrevWordBegin()
{
    const std::u16string text = ToU16(m_Text);
    // The character just before the focus is skipped, or a caret at the start of a word would find
    // the separator there and not move. In "ab cd" focus 5 starts at 3, finds the space at 2 and
    // gives 3; focus 3 starts at 1, finds none and gives 0.
    const int32_t from = get_caretSelectPositionInternal() - 2;
    if (from < 0)
        return 0;
    for (int32_t i = std::min(from, int32_t(text.size()) - 1); i >= 0; --i)
        if (IsWordSeparator(text[size_t(i)]))
            return i + 1;
    return 0;
}

void InputField::CollapseSelection(bool toHigherEnd)
{
    const int32_t anchor = get_caretPositionInternal();
    const int32_t focus = get_caretSelectPositionInternal();
    const int32_t end = toHigherEnd ? std::max(anchor, focus) : std::min(anchor, focus);
    set_caretPositionInternal(end);
    set_caretSelectPositionInternal(end);
}

// Targets one step outside the text are fine, because the setters clamp: -1 becomes 0. With shift
// the anchor stays and the selection grows or shrinks.
void InputField::MoveCaretTo(int32_t target, bool shift)
{
    set_caretSelectPositionInternal(target);
    if (!shift)
        set_caretPositionInternal(target);
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    // Without shift an existing selection is just collapsed to its lower end, with no further
    // step: 1 to 4 leaves the caret at 1, even when ctrl is held.
    if (get_hasSelection() && !shift)
    {
        CollapseSelection(false);
        return;
    }
    MoveCaretTo(ctrl ? FindPrevWordBegin() : get_caretSelectPositionInternal() - 1, shift);
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    // The mirror case of MoveLeft: a selection from 1 to 4 leaves the caret at 4.
    if (get_hasSelection() && !shift)
    {
        CollapseSelection(true);
        return;
    }
    MoveCaretTo(ctrl ? FindNextWordBegin() : get_caretSelectPositionInternal() + 1, shift);
}
}
