#include "Runtime/UI/Managed/InputField.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/UI/Canvas.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

// Never part of a stored text; line breaks are not part of a single-line one.
constexpr char16_t kRemovedFromEveryText = u'\0';
constexpr char16_t kRemovedFromSingleLine[] = {u'\n', u'\r'};
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
constexpr char kKeyboardTypeWarning[] =
    "The keyboard type 8 (alternate default) behaves as the default keyboard on this platform.";

std::u16string ToU16(orrery::String* text)
{
    return text != nullptr ? std::u16string(text->GetChars(), size_t(text->GetLength())) : std::u16string();
}

orrery::String* FromU16(const std::u16string& text)
{
    return orrery::String::NewUtf16(text.data(), int32_t(text.size()));
}

// Letter classes and case over the whole of Unicode, whatever the process's locale.
locale_t UnicodeLocale()
{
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
}

char16_t InputField::OnValidateInput::Invoke(orrery::String* text, int32_t charIndex, char16_t addedChar)
{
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
    m_Text = orrery::String::New("");
    m_CaretBlinkRate = 0.85f;
    m_CaretWidth = 1;
    m_OriginalText = orrery::String::New("");
    Selectable::Construct();
    EnforceTextHOverflow();
}

// Settings ---------------------------------------------------------------------------

Graphic* InputField::TextGraphic()
{
    return dynamic_cast<Graphic*>(static_cast<orrery::Object*>(m_TextComponent));
}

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
    }
}

void InputField::UnregisterTextCallbacks()
{
    if (Graphic* graphic = TextGraphic(); Object::op_Implicit(graphic))
    {
        graphic->UnregisterDirtyVerticesCallback(Callback("MarkGeometryAsDirty"));
        graphic->UnregisterDirtyVerticesCallback(Callback("UpdateLabel"));
    }
}

void InputField::set_textComponent(Text* value)
{
    if (m_TextComponent == value)
        return;
    UnregisterTextCallbacks();
    m_TextComponent = value;
    EnforceTextHOverflow();
    RegisterTextCallbacks();
}

void InputField::set_caretBlinkRate(float value)
{
    m_CaretBlinkRate = value;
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
    SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
    EnforceTextHOverflow();
}

void InputField::set_inputType(InputType value)
{
    if (m_InputType == value)
        return;
    m_InputType = value;
    SetToCustom();
}

void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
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
    return int32_t(Application::get_platform()) != 31;
}

// Content types ----------------------------------------------------------------------

void InputField::EnforceContentType()
{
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
    if (index >= 0 && index < int32_t(std::size(presets)))
    {
        const auto& preset = presets[index];
        if (preset.singleLine)
            m_LineType = LineType::SingleLine;
        m_InputType = preset.input;
        m_KeyboardType = preset.keyboard;
        m_CharacterValidation = preset.validation;
    }
    EnforceTextHOverflow();
}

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
    if (orrery::String::Equal(value, m_Text))
        return;
    std::u16string given = ToU16(value);
    std::erase(given, kRemovedFromEveryText);
    if (m_LineType == LineType::SingleLine)
        for (char16_t removed : kRemovedFromSingleLine)
            std::erase(given, removed);
    if (m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None)
    {
        m_Text = orrery::String::New("");
        m_CaretPosition = m_CaretSelectPosition = int32_t(given.size());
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
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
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

void InputField::SendOnSubmit()
{
    UISystemProfilerApi::AddMarker(orrery::String::New("InputField.onSubmit"), this);
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Text);
}

// Validation ---------------------------------------------------------------------------

char16_t InputField::Validate(orrery::String* text, int32_t pos, char16_t ch)
{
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
    const bool dashSelected = startsWithDash && ((caret == 0 && select > 0) || (select == 0 && caret > 0));
    const bool selectionAtStart = caret == 0 || select == 0;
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

char16_t InputField::ValidateName(const std::u16string& text, int32_t pos, char16_t ch)
{
    const int32_t length = int32_t(text.size());
    const bool afterSpaceOrApostrophe = pos > 0 && pos <= length && IsSpaceOrApostrophe(text[size_t(pos - 1)]);
    const bool atSpaceOrApostrophe = pos >= 0 && pos < length && IsSpaceOrApostrophe(text[size_t(pos)]);
    if (IsLetter(ch))
    {
        if (IsLower(ch) && (pos == 0 || (pos <= length && text[size_t(pos - 1)] == u' ')))
            return ToUpper(ch);
        if (IsUpper(ch) && pos > 0 && !afterSpaceOrApostrophe)
            return ToLower(ch);
        return ch;
    }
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
        if (text.empty())
            return ch;
        const int32_t last = int32_t(text.size()) - 1;
        const bool nextToDot = text[size_t(std::clamp(pos, 0, last))] == u'.' || text[size_t(std::clamp(pos + 1, 0, last))] == u'.';
        return nextToDot ? u'\0' : ch;
    }
    return u'\0';
}

// The label ----------------------------------------------------------------------------

void InputField::UpdateLabel()
{
    if (!Object::op_Implicit(m_TextComponent) || !Object::op_Implicit(m_TextComponent->get_font()) || m_PreventFontCallback)
        return;
    m_PreventFontCallback = true;
    const std::u16string fullText = ToU16(m_Text);
    const std::u16string label =
        m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    if (Object::op_Implicit(m_Placeholder))
        m_Placeholder->set_enabled(fullText.empty());
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->GetLength();
    }
    m_TextComponent->set_text(FromU16(label));
    MarkGeometryAsDirty();
    m_PreventFontCallback = false;
}

void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = orrery::String::New("");
    m_DrawStart = 0;
    m_DrawEnd = m_Text->GetLength();
    if (Object::op_Implicit(m_TextComponent))
    {
        RegisterTextCallbacks();
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    UnregisterTextCallbacks();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Selectable::OnDisable();
}
}
