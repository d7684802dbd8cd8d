#pragma once

// The data classes of "FenraEngine.IMGUIModule.dll" that GUI calls take:
// FenraEngine.GUIStyle and FenraEngine.GUIStyleState over their native
// records, FenraEngine.GUIContent (text, image, tooltip) and
// FenraEngine.GUISkin, the set of styles GUI code draws with.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/ScriptableObject.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
class Font;
class Texture;
class Texture2D;
class GUIContent;

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

class GUIStyleState : public orrery::Object
{
public:
    void* m_Ptr;
    // The style whose state this is (kept alive with it); none for a standalone state.
    orrery::Object* m_SourceStyle;
    Texture2D* m_Background;

    // A standalone state: no background, black text.
    void Construct();
    // A state of a style's native record.
    static GUIStyleState* ProduceGUIStyleStateFromDeserialization(orrery::Object* sourceStyle, void* source);
    // The same, with the background read once into the wrapper.
    static GUIStyleState* GetGUIStyleState(orrery::Object* sourceStyle, void* source);
    void Finalize() override;

    // The background last read or set through this wrapper.
    Texture2D* get_background() { return m_Background; }
    void set_background(Texture2D* value);
    Color get_textColor();
    void set_textColor(Color value);
    void SetBackgroundInternal(Texture2D* background);
    Texture2D* GetBackgroundInternal();
};

class GUIStyle : public orrery::Object
{
public:
    void* m_Ptr;
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_OnNormal;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Overflow;

    // A native style with the defaults.
    void Construct();
    void Finalize() override;

    orrery::String* get_name();
    void set_name(orrery::String* value);
    GUIStyleState* get_normal();
    GUIStyleState* get_hover();
    GUIStyleState* get_active();
    GUIStyleState* get_onNormal();
    GUIStyleState* get_focused();
    GUIStyleState* get_onHover();
    GUIStyleState* get_onActive();
    GUIStyleState* get_onFocused();
    RectOffset* get_overflow();
    RectOffset* get_border();
    RectOffset* get_padding();
    RectOffset* get_margin();
    // Copies the offset into the native style's margin; a null offset is a null-reference failure.
    void set_margin(RectOffset* value);
    ImagePosition get_imagePosition();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    float get_fixedWidth();
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(int32_t value);

    // Draws the content with the state the control id's interaction asks for.
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // Draws the content with the native style at target, in the given state.
    static void Internal_DrawWithTarget(void* target, Rect position, GUIContent* content, bool isHover, bool isActive,
                                        bool on, bool hasKeyboardFocus);
    Vector2 CalcSize(GUIContent* content);
    // The size, with the width and height limited by the constraints that are not 0.
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    // Wrapped text without a fixed height: its height follows its width.
    bool get_isHeightDependantOnWidth();
    orrery::String* ToString() override;
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth);

    // The styles' font where they name none (the current skin's).
    static void SetDefaultFont(Font* font);
    // A shared default style.
    static GUIStyle* get_none();

    // Whether controls show which one has the keyboard; on from the start.
    static bool get_showKeyboardFocus();
    static void set_showKeyboardFocus(bool value);

    struct Statics
    {
        GUIStyle* s_None;
        bool showKeyboardFocus;
        bool initialized;
    };

private:
    GUIStyleState* StateAt(GUIStyleState*& slot, int32_t index);
    RectOffset* OffsetAt(RectOffset*& slot, int32_t index);
};

class GUIContent : public orrery::Object
{
public:
    orrery::String* m_Text;
    Texture* m_Image;
    orrery::String* m_Tooltip;

    void Construct();
    void Construct(orrery::String* text);
    void Construct(orrery::String* text, Texture* image, orrery::String* tooltip);
    void Construct(GUIContent* source);

    orrery::String* get_text() { return m_Text; }
    void set_text(orrery::String* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    orrery::String* get_tooltip() { return m_Tooltip; }
    void set_tooltip(orrery::String* value) { m_Tooltip = value; }

    static GUIContent* get_none();
    // The shared temporary with the text and no tooltip (its image is left as it is).
    static GUIContent* Temp(orrery::String* text);
    // Empties the shared temporaries at the end of every GUI pass.
    static void ClearStaticCache();

    struct Statics
    {
        GUIContent* s_Text;
        GUIContent* s_Image;
        GUIContent* s_TextImage;
        GUIContent* s_None;
    };
};

// How the text fields of a skin select and show their cursor.
class GUISkinSettings : public orrery::Object
{
public:
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;

    void Construct();
};

class GUISkin : public ScriptableObject
{
public:
    // The skin-changed callbacks.
    class SkinChangedDelegate : public orrery::MulticastDelegate
    {
    public:
        void Invoke();
    };

    Font* m_Font;
    GUIStyle* m_box;
    GUIStyle* m_button;
    GUIStyle* m_toggle;
    GUIStyle* m_label;
    GUIStyle* m_textField;
    GUIStyle* m_textArea;
    GUIStyle* m_window;
    GUIStyle* m_horizontalSlider;
    GUIStyle* m_horizontalSliderThumb;
    GUIStyle* m_verticalSlider;
    GUIStyle* m_verticalSliderThumb;
    GUIStyle* m_horizontalScrollbar;
    GUIStyle* m_horizontalScrollbarThumb;
    GUIStyle* m_horizontalScrollbarLeftButton;
    GUIStyle* m_horizontalScrollbarRightButton;
    GUIStyle* m_verticalScrollbar;
    GUIStyle* m_verticalScrollbarThumb;
    GUIStyle* m_verticalScrollbarUpButton;
    GUIStyle* m_verticalScrollbarDownButton;
    GUIStyle* m_ScrollView;
    orrery::ArrayOf<GUIStyle*>* m_CustomStyles;
    GUISkinSettings* m_Settings;
    // Styles by lower-cased name; built at the first lookup or by Apply.
    orrery::Dictionary<orrery::String*, GUIStyle*>* m_Styles;

    void Construct();
    Font* get_font() { return m_Font; }
    GUIStyle* get_box() { return m_box; }
    GUIStyle* get_button() { return m_button; }
    GUIStyle* get_label() { return m_label; }
    GUIStyle* get_window() { return m_window; }
    GUIStyle* get_horizontalScrollbar() { return m_horizontalScrollbar; }
    GUIStyle* get_verticalScrollbar() { return m_verticalScrollbar; }
    GUIStyle* get_scrollView() { return m_ScrollView; }
    GUISkinSettings* get_settings() { return m_Settings; }
    void set_label(GUIStyle* value);
    void Apply();
    void BuildStyleCache();
    // The style of that name in any letter case, or none.
    GUIStyle* FindStyle(orrery::String* styleName);
    // As FindStyle; a name not found warns and gives the red error style.
    GUIStyle* GetStyle(orrery::String* styleName);
    static GUIStyle* get_error();
    // Becomes the current skin; its font becomes the styles' default font.
    void MakeCurrent();
    static GUISkin* get_current();

    struct Statics
    {
        GUISkin* current;
        SkinChangedDelegate* m_SkinChanged;
        GUIStyle* ms_Error;
    };

private:
    // The twenty built-in slots in their order.
    GUIStyle** BuiltinSlot(int index);
};
}
