/*
 * Connects the managed style, content and skin objects to the engine's native style code. Style
 * properties, drawing and measuring go through native calls bound by signature, while a style's
 * states and offsets are wrapped on first use and then reused. A state wrapped this way holds its
 * style and leaves the native memory to it. Skins gather styles by lower-case name in a cache that
 * is built on demand and rebuilt by Apply, and a failed GetStyle ends in one shared error style.
 * The none and temporary objects are shared too, so callers must not treat them as their own.
 */
#include "Runtime/Export/IMGUI/GUIStyle.h"

#include <string>

#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/TextRendering/Font.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

// Returns a reference into the class's static data, so writes through it are seen by later
// callers. Statics must match the layout that data has, as the cast is not checked.
template<class Statics, class T>
Statics& StaticsOf()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<T>()));
}

// The record the native draw call reads.
struct InternalDrawArguments
{
    // The record is passed by address, so the order and size of its fields are part of the
    // agreement with the native side. The flags take four bytes each, where a bool would usually
    // take one and shift what follows.
    void* style;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};
}

// GUIStyleState ------------------------------------------------------------------

void GUIStyleState::Construct()
{
    // The static is set up at the first call and reused afterwards. The string names the native
    // function by class, method and parameter types, so it has to agree with the call's template
    // signature.
    static InternalCall<void(GUIStyleState*)> s_Call("FenraEngine.GUIStyleState::Init()");
    s_Call(this);
}

// Wraps native memory that belongs to sourceStyle. Construct is not called, as it would have the
// native side set up a state of its own. The reference in m_SourceStyle keeps the owner reachable
// and tells Finalize to leave the pointer alone.
GUIStyleState* GUIStyleState::ProduceGUIStyleStateFromDeserialization(orrery::Object* sourceStyle, void* source)
{
    GUIStyleState* state = orrery::New<GUIStyleState>();
    state->m_SourceStyle = sourceStyle;
    state->m_Ptr = source;
    return state;
}

GUIStyleState* GUIStyleState::GetGUIStyleState(orrery::Object* sourceStyle, void* source)
{
    GUIStyleState* state = ProduceGUIStyleStateFromDeserialization(sourceStyle, source);
    state->m_Background = state->GetBackgroundInternal();
    return state;
}

void GUIStyleState::Finalize()
{
    static InternalCall<void(GUIStyleState*)> s_Call("FenraEngine.GUIStyleState::Cleanup()");
    // Only a state with no source style gives its native memory back. Clearing m_Ptr makes a
    // second run skip the call.
    if (m_SourceStyle == nullptr && m_Ptr != nullptr)
        s_Call(this);
    m_Ptr = nullptr;
    orrery::Object::Finalize();
}

Texture2D* GUIStyleState::GetBackgroundInternal()
{
    static InternalCall<Texture2D*(GUIStyleState*)> s_Call("FenraEngine.GUIStyleState::GetBackgroundInternal()");
    return s_Call(this);
}

void GUIStyleState::SetBackgroundInternal(Texture2D* background)
{
    static InternalCall<void(GUIStyleState*, Texture2D*)> s_Call(
        "FenraEngine.GUIStyleState::SetBackgroundInternal(FenraEngine.Texture2D)");
    s_Call(this, background);
}


void GUIStyleState::set_background(Texture2D* value)
{
    // Both sides are written, so the managed field goes on matching the native state.
    SetBackgroundInternal(value);
    m_Background = value;
}

Color GUIStyleState::get_textColor()
{
    static InternalCall<void(GUIStyleState*, Color*)> s_Call(
        "FenraEngine.GUIStyleState::INTERNAL_get_textColor(FenraEngine.Color&)");
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    s_Call(this, &color);
    return color;
}

void GUIStyleState::set_textColor(Color value)
{
    static InternalCall<void(GUIStyleState*, Color*)> s_Call(
        "FenraEngine.GUIStyleState::INTERNAL_set_textColor(FenraEngine.Color&)");
    s_Call(this, &value);
}

// GUIStyle ---------------------------------------------------------------------------

void GUIStyle::Construct()
{
    static InternalCall<void(GUIStyle*)> s_Call("FenraEngine.GUIStyle::Init()");
    s_Call(this);
}

// Cleans up the native style. States obtained through StateAt carry this style as their source, so
// their own Finalize does not clean up a second time.
void GUIStyle::Finalize()
{
    static InternalCall<void(GUIStyle*)> s_Call("FenraEngine.GUIStyle::Cleanup()");
    if (m_Ptr != nullptr)
        s_Call(this);
    m_Ptr = nullptr;
    orrery::Object::Finalize();
}

// slot is a reference to the member field, so the wrapper made at the first request is stored
// there and later requests return the same object. index selects the state on the native side.
GUIStyleState* GUIStyle::StateAt(GUIStyleState*& slot, int32_t index)
{
    static InternalCall<void(GUIStyle*, int32_t, void**)> s_Call(
        "FenraEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(FenraEngine.GUIStyle,System.Int32,System.IntPtr&)");
    if (slot == nullptr)
    {
        void* pointer = nullptr;
        s_Call(this, index, &pointer);
        slot = GUIStyleState::GetGUIStyleState(this, pointer);
    }
    return slot;
}

RectOffset* GUIStyle::OffsetAt(RectOffset*& slot, int32_t index)
{
    static InternalCall<void(GUIStyle*, int32_t, void**)> s_Call(
        "FenraEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(FenraEngine.GUIStyle,System.Int32,System.IntPtr&)");
    if (slot == nullptr)
    {
        void* pointer = nullptr;
        s_Call(this, index, &pointer);
        RectOffset* offset = orrery::New<RectOffset>();
        offset->Construct(this, pointer);
        slot = offset;
    }
    return slot;
}

// The numbers follow the native numbering, not the order of these lines: focused is 3 and onNormal
// 4. A wrong one would silently wrap another state.
GUIStyleState* GUIStyle::get_normal() { return StateAt(m_Normal, 0); }
GUIStyleState* GUIStyle::get_hover() { return StateAt(m_Hover, 1); }
GUIStyleState* GUIStyle::get_active() { return StateAt(m_Active, 2); }
GUIStyleState* GUIStyle::get_onNormal() { return StateAt(m_OnNormal, 4); }
GUIStyleState* GUIStyle::get_focused() { return StateAt(m_Focused, 3); }
GUIStyleState* GUIStyle::get_onHover() { return StateAt(m_OnHover, 5); }
GUIStyleState* GUIStyle::get_onActive() { return StateAt(m_OnActive, 6); }
GUIStyleState* GUIStyle::get_onFocused() { return StateAt(m_OnFocused, 7); }
RectOffset* GUIStyle::get_overflow() { return OffsetAt(m_Overflow, 3); }
RectOffset* GUIStyle::get_border() { return OffsetAt(m_Border, 0); }
RectOffset* GUIStyle::get_margin() { return OffsetAt(m_Margin, 1); }
RectOffset* GUIStyle::get_padding() { return OffsetAt(m_Padding, 2); }

void GUIStyle::set_margin(RectOffset* value)
{
    static InternalCall<void(GUIStyle*, int32_t, void*)> s_Call("FenraEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)");
    s_Call(this, 1, orrery::NullCheck(value)->m_Ptr);
}

bool GUIStyle::get_showKeyboardFocus()
{
    Statics& statics = StaticsOf<Statics, GUIStyle>();
    // The flag tells a setting never touched from one set to false, so the default of true is put
    // in place once.
    if (!statics.initialized)
    {
        statics.initialized = true;
        statics.showKeyboardFocus = true;
    }
    return statics.showKeyboardFocus;
}

void GUIStyle::set_showKeyboardFocus(bool value)
{
    // Runs the default first. Otherwise setting false before any read would be lost: the first
    // read would find initialized unset and put true back.
    get_showKeyboardFocus();
    StaticsOf<Statics, GUIStyle>().showKeyboardFocus = value;
}

orrery::String* GUIStyle::get_name()
{
    static InternalCall<orrery::String*(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_name()");
    return s_Call(this);
}

void GUIStyle::set_name(orrery::String* value)
{
    static InternalCall<void(GUIStyle*, orrery::String*)> s_Call("FenraEngine.GUIStyle::set_name(System.String)");
    s_Call(this, value);
}

ImagePosition GUIStyle::get_imagePosition()
{
    // Enums and booleans cross to the native side as int32_t and are converted here.
    static InternalCall<int32_t(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_imagePosition()");
    return static_cast<ImagePosition>(s_Call(this));
}

void GUIStyle::set_alignment(TextAnchor value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_alignment(FenraEngine.TextAnchor)");
    s_Call(this, static_cast<int32_t>(value));
}

bool GUIStyle::get_wordWrap()
{
    static InternalCall<int32_t(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_wordWrap()");
    return s_Call(this) != 0;
}

void GUIStyle::set_wordWrap(bool value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_wordWrap(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

float GUIStyle::get_fixedWidth()
{
    static InternalCall<float(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_fixedWidth()");
    return s_Call(this);
}

float GUIStyle::get_fixedHeight()
{
    static InternalCall<float(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_fixedHeight()");
    return s_Call(this);
}

void GUIStyle::set_fixedHeight(float value)
{
    static InternalCall<void(GUIStyle*, float)> s_Call("FenraEngine.GUIStyle::set_fixedHeight(System.Single)");
    s_Call(this, value);
}

bool GUIStyle::get_stretchWidth()
{
    static InternalCall<int32_t(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_stretchWidth()");
    return s_Call(this) != 0;
}

void GUIStyle::set_stretchWidth(bool value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_stretchWidth(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

bool GUIStyle::get_stretchHeight()
{
    static InternalCall<int32_t(GUIStyle*)> s_Call("FenraEngine.GUIStyle::get_stretchHeight()");
    return s_Call(this) != 0;
}

void GUIStyle::set_stretchHeight(bool value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_stretchHeight(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

void GUIStyle::set_fontSize(int32_t value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_fontSize(System.Int32)");
    s_Call(this, value);
}

void GUIStyle::set_fontStyle(int32_t value)
{
    static InternalCall<void(GUIStyle*, int32_t)> s_Call("FenraEngine.GUIStyle::set_fontStyle(FenraEngine.FontStyle)");
    s_Call(this, value);
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    static InternalCall<void(void*, Rect*, GUIContent*, int32_t, int32_t)> s_Call(
        "FenraEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,FenraEngine.Rect&,FenraEngine.GUIContent,"
        "System.Int32,System.Boolean)");
    s_Call(m_Ptr, &position, content, controlID, on ? 1 : 0);
}

void GUIStyle::Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_DrawWithTarget(m_Ptr, position, content, isHover, isActive, on, hasKeyboardFocus);
}

// target is the native style to draw with and may differ from m_Ptr; the method reads nothing from
// this object.
void GUIStyle::Internal_DrawWithTarget(void* target, Rect position, GUIContent* content, bool isHover, bool isActive,
                                       bool on, bool hasKeyboardFocus)
{
    static InternalCall<void(GUIContent*, InternalDrawArguments*)> s_Call(
        "FenraEngine.GUIStyle::Internal_Draw(FenraEngine.GUIContent,FenraEngine.Internal_DrawArguments&)");
    InternalDrawArguments arguments{target, position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0,
                                    hasKeyboardFocus ? 1 : 0};
    s_Call(content, &arguments);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    return CalcSizeWithConstraints(content, Vector2{0.0f, 0.0f});
}

Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    static InternalCall<void(void*, GUIContent*, Vector2*, Vector2*)> s_Call(
        "FenraEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,FenraEngine.GUIContent,"
        "FenraEngine.Vector2&,FenraEngine.Vector2&)");
    Vector2 size{0.0f, 0.0f};
    s_Call(m_Ptr, content, &constraints, &size);
    return size;
}

bool GUIStyle::get_isHeightDependantOnWidth()
{
    // Height follows width only if no fixed height is set, text wraps and there is more than an
    // image to show. The tests stop at the first that fails.
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

orrery::String* GUIStyle::ToString()
{
    orrery::String* name = get_name();
    return orrery::String::New(("GUIStyle '" + (name != nullptr ? name->ToUtf8() : std::string()) + "'").c_str());
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    static InternalCall<float(void*, GUIContent*, float)> s_Call(
        "FenraEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,FenraEngine.GUIContent,System.Single)");
    return s_Call(m_Ptr, content, width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth)
{
    static InternalCall<void(void*, GUIContent*, float*, float*)> s_Call(
        "FenraEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,FenraEngine.GUIContent,System.Single&,"
        "System.Single&)");
    s_Call(m_Ptr, content, minWidth, maxWidth);
}

void GUIStyle::SetDefaultFont(Font* font)
{
    static InternalCall<void(Font*)> s_Call("FenraEngine.GUIStyle::SetDefaultFont(FenraEngine.Font)");
    s_Call(font);
}

// Made at the first request and shared from then on. Callers compare pointers with it, as
// GUI::BeginScrollView does to see whether a bar is wanted, so it must stay one single object.
GUIStyle* GUIStyle::get_none()
{
    Statics& statics = StaticsOf<Statics, GUIStyle>();
    if (statics.s_None == nullptr)
    {
        GUIStyle* none = orrery::New<GUIStyle>();
        none->Construct();
        statics.s_None = none;
    }
    return statics.s_None;
}

// GUIContent -------------------------------------------------------------------------

void GUIContent::Construct()
{
    m_Text = orrery::String::New("");
    m_Tooltip = orrery::String::New("");
    m_Image = nullptr;
}

void GUIContent::Construct(orrery::String* text)
{
    Construct(text, nullptr, orrery::String::New(""));
}

void GUIContent::Construct(orrery::String* text, Texture* image, orrery::String* tooltip)
{
    m_Text = text;
    m_Image = image;
    m_Tooltip = tooltip;
}

// Copies the references only, so both contents share the same strings and image. The check comes
// first because the next step reads from source.
void GUIContent::Construct(GUIContent* source)
{
    orrery::NullCheck(source);
    Construct(source->m_Text, source->m_Image, source->m_Tooltip);
}

// Keeps the shared objects for reuse but drops the texts and images they refer to, so the cache
// does not keep those alive. An object that was never requested is skipped.
void GUIContent::ClearStaticCache()
{
    Statics& statics = StaticsOf<Statics, GUIContent>();
    orrery::String* empty = orrery::String::New("");
    if (statics.s_Text != nullptr)
    {
        statics.s_Text->m_Text = nullptr;
        statics.s_Text->m_Tooltip = empty;
    }
    if (statics.s_Image != nullptr)
    {
        statics.s_Image->m_Image = nullptr;
        statics.s_Image->m_Tooltip = empty;
    }
    if (statics.s_TextImage != nullptr)
    {
        statics.s_TextImage->m_Text = nullptr;
        statics.s_TextImage->m_Image = nullptr;
    }
}

GUIContent* GUIContent::get_none()
{
    Statics& statics = StaticsOf<Statics, GUIContent>();
    if (statics.s_None == nullptr)
    {
        GUIContent* none = orrery::New<GUIContent>();
        none->Construct(orrery::String::New(""));
        statics.s_None = none;
    }
    return statics.s_None;
}

// Returns the same object at each call with the text replaced, which avoids an allocation per use.
// The result holds only until the next Temp: with Temp(a) kept and Temp(b) called, both read b.
// The tooltip is reset in case an earlier user left one.
GUIContent* GUIContent::Temp(orrery::String* text)
{
    Statics& statics = StaticsOf<Statics, GUIContent>();
    if (statics.s_Text == nullptr)
    {
        GUIContent* temporary = orrery::New<GUIContent>();
        temporary->Construct();
        statics.s_Text = temporary;
    }
    statics.s_Text->m_Text = text;
    statics.s_Text->m_Tooltip = orrery::String::New("");
    return statics.s_Text;
}

// GUISkin ----------------------------------------------------------------------------

void GUISkin::SkinChangedDelegate::Invoke()
{
    void* arguments[] = {nullptr};
    DynamicInvoke(arguments);
}

namespace
{
// The names of the built-in slots; the scrollbars find their parts by their
// trough style's name followed by "thumb", "leftbutton", "rightbutton",
// "upbutton" or "downbutton".
constexpr const char* kBuiltinStyleNames[] = {
    "box", "button", "toggle", "label", "textfield", "textarea", "window", "horizontalslider",
    "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
    "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
    "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton", "verticalscrollbardownbutton",
    "scrollview"};
// Taken from the array, so a name added above changes it too. BuiltinSlot then fails to compile
// until it has one more slot, but the order of the two lists has to be kept equal by hand.
constexpr int kBuiltinStyleCount = int(sizeof(kBuiltinStyleNames) / sizeof(kBuiltinStyleNames[0]));

// Names are looked up ignoring letter case.
orrery::String* StyleKey(orrery::String* name)
{
    // Lower-cases only A to Z: "HorizontalScrollbar" becomes "horizontalscrollbar", while other
    // letters such as accented capitals stay as they are. A new string is returned and name is
    // left unchanged; it must not be null.
    std::u16string key(name->GetChars(), size_t(name->GetLength()));
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return orrery::String::NewUtf16(key.data(), int32_t(key.size()));
}
}

void GUISkinSettings::Construct()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
}

void GUISkin::Construct()
{
    ScriptableObject::Construct();
    // Nothing fills the one entry here, and BuildStyleCache passes over null entries. The name
    // cache is not built yet; the first FindStyle or Apply does that.
    m_CustomStyles = orrery::ArrayOf<GUIStyle*>::New(1);
    m_Settings = orrery::New<GUISkinSettings>();
    m_Settings->Construct();
}

// Returns the address of the field, so the caller can fill an empty slot as well as read it. index
// is not checked and must be from 0 to 19.
GUIStyle** GUISkin::BuiltinSlot(int index)
{
    GUIStyle** slots[] = {&m_box, &m_button, &m_toggle, &m_label, &m_textField, &m_textArea, &m_window,
                          &m_horizontalSlider, &m_horizontalSliderThumb, &m_verticalSlider, &m_verticalSliderThumb,
                          &m_horizontalScrollbar, &m_horizontalScrollbarThumb, &m_horizontalScrollbarLeftButton,
                          &m_horizontalScrollbarRightButton, &m_verticalScrollbar, &m_verticalScrollbarThumb,
                          &m_verticalScrollbarUpButton, &m_verticalScrollbarDownButton, &m_ScrollView};
    static_assert(sizeof(slots) / sizeof(slots[0]) == kBuiltinStyleCount);
    return slots[index];
}

void GUISkin::set_label(GUIStyle* value)
{
    m_label = value;
    Apply();
}

// Needed after styles are replaced or renamed, as FindStyle searches the cache and not the fields.
// Missing custom styles are only logged; the built-in ones are still entered.
void GUISkin::Apply()
{
    if (m_CustomStyles == nullptr)
        Debug::Log(orrery::String::New("The skin has no custom styles; only its built-in styles can be found by name."));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    auto* styles = orrery::Dictionary<orrery::String*, GUIStyle*>::New();
    for (int i = 0; i < kBuiltinStyleCount; ++i)
    {
        GUIStyle** slot = BuiltinSlot(i);
        if (*slot == nullptr)
        {
            *slot = orrery::New<GUIStyle>();
            (*slot)->Construct();
        }
        // The built-in names are already lower case and so serve as keys without StyleKey.
        // set_name overwrites whatever name the style in the slot had.
        orrery::String* name = orrery::String::New(kBuiltinStyleNames[i]);
        (*slot)->set_name(name);
        styles->set_Item(name, *slot);
    }
    // Custom styles go in last, so one named "Button" replaces the built-in entry "button" in
    // lookups, while m_button keeps its own style. Among equal custom names the last wins. Null
    // entries and unnamed styles are left out.
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->GetLength(); ++i)
            if (GUIStyle* custom = (*m_CustomStyles)[i]; custom != nullptr && custom->get_name() != nullptr)
                styles->set_Item(StyleKey(custom->get_name()), custom);
    m_Styles = styles;
    // The error style is shared by all skins; its red text makes a failed lookup visible on
    // screen.
    GUIStyle* error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// Returns null for an unknown name. The cache is built here if there is none yet, so a skin can be
// searched without a call to Apply first.
GUIStyle* GUISkin::FindStyle(orrery::String* styleName)
{
    if (!FenraEngine::Object::op_Implicit(this))
    {
        Debug::LogError(orrery::String::New("The skin is destroyed: it has no styles to find."));
        return nullptr;
    }
    if (m_Styles == nullptr)
        BuildStyleCache();
    GUIStyle* style = nullptr;
    m_Styles->TryGetValue(StyleKey(orrery::NullCheck(styleName)), &style);
    return style;
}

// Unlike FindStyle it turns an unknown name into a logged warning and the shared error style, so
// callers can use the result directly. With no current event the message shows type -1.
GUIStyle* GUISkin::GetStyle(orrery::String* styleName)
{
    if (GUIStyle* style = FindStyle(styleName))
        return style;
    Event* current = Event::get_current();
    const std::string message = "Unable to find style '" + orrery::NullCheck(styleName)->ToUtf8() + "' in skin '" +
                                get_name()->ToUtf8() + "' during event type " +
                                std::to_string(current != nullptr ? int(current->get_type()) : -1);
    Debug::LogWarning(orrery::String::New(message.c_str()));
    return get_error();
}

GUIStyle* GUISkin::get_error()
{
    Statics& statics = StaticsOf<Statics, GUISkin>();
    if (statics.ms_Error == nullptr)
    {
        GUIStyle* error = orrery::New<GUIStyle>();
        error->Construct();
        statics.ms_Error = error;
    }
    return statics.ms_Error;
}

GUISkin* GUISkin::get_current()
{
    return StaticsOf<Statics, GUISkin>().current;
}

// The current skin and the default font are in place before the listeners run, so a listener that
// asks for the skin gets the new one. Having no listener is a normal case.
void GUISkin::MakeCurrent()
{
    Statics& statics = StaticsOf<Statics, GUISkin>();
    statics.current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (statics.m_SkinChanged != nullptr)
        statics.m_SkinChanged->Invoke();
}
}
