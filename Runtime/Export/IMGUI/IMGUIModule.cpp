// The classes of "FenraEngine.IMGUIModule.dll": the GUI event, the GUI
// calls with their utility, clip and target classes, and the styles,
// contents and skins they draw with.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUI.h"
#include "Runtime/Export/IMGUI/GUILayout.h"
#include "Runtime/Export/IMGUI/TextEditor.h"
#include "Runtime/Export/TextRendering/Font.h"

namespace FenraEngine
{
// Named, so that its definitions meet no other module's in a unity unit.
namespace imgui_module
{
using orrery::FieldDefinition;
using orrery::kFieldPrivate;
using orrery::kFieldStatic;
using orrery::MethodDefinition;

constexpr uint32_t kSealed = orrery::kTypePublic | orrery::kTypeSealed;
constexpr uint32_t kSerializableClass = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;

template<class T, class... Parameters>
constexpr MethodDefinition PublicConstructor()
{
    return orrery::DefineMethod<static_cast<void (T::*)(Parameters...)>(&T::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName);
}

const FieldDefinition kEventFields[] = {ORRERY_FIELD(Event, m_Ptr, kFieldPrivate)};
const FieldDefinition kEventStaticFields[] = {ORRERY_STATIC_FIELD(Event::Statics, s_Current, kFieldPrivate | kFieldStatic),
                                              ORRERY_STATIC_FIELD(Event::Statics, s_MasterEvent, kFieldPrivate | kFieldStatic)};
const MethodDefinition kEventMethods[] = {
    PublicConstructor<Event>(),
    PublicConstructor<Event, int32_t>(),
    ORRERY_METHOD(Event, Finalize, orrery::kMethodFamily),
    ORRERY_METHOD(Event, get_mousePosition),
    ORRERY_METHOD(Event, get_delta),
    ORRERY_METHOD(Event, get_type),
    ORRERY_METHOD(Event, get_rawType),
    ORRERY_METHOD(Event, GetTypeForControl),
    ORRERY_METHOD(Event, get_modifiers),
    ORRERY_METHOD(Event, get_character),
    ORRERY_METHOD(Event, get_commandName),
    ORRERY_METHOD(Event, get_keyCode),
    ORRERY_METHOD(Event, get_shift),
    ORRERY_METHOD(Event, get_isKey),
    ORRERY_METHOD(Event, get_isMouse),
    ORRERY_METHOD(Event, Use),
    ORRERY_METHOD(Event, PopEvent),
    ORRERY_METHOD(Event, get_current),
    ORRERY_METHOD(Event, set_current),
    ORRERY_METHOD(Event, Internal_MakeMasterEventCurrent, orrery::kMethodPrivate),
    ORRERY_METHOD(Event, GetHashCode),
    ORRERY_METHOD(Event, Equals),
    ORRERY_METHOD(Event, ToString),
};

const FieldDefinition kStyleStateFields[] = {ORRERY_FIELD(GUIStyleState, m_Ptr, kFieldPrivate),
                                             ORRERY_FIELD(GUIStyleState, m_SourceStyle, kFieldPrivate),
                                             ORRERY_FIELD(GUIStyleState, m_Background, kFieldPrivate)};
const MethodDefinition kStyleStateMethods[] = {
    PublicConstructor<GUIStyleState>(),
    ORRERY_METHOD(GUIStyleState, Finalize, orrery::kMethodFamily),
    ORRERY_METHOD(GUIStyleState, get_background),
    ORRERY_METHOD(GUIStyleState, set_background),
    ORRERY_METHOD(GUIStyleState, get_textColor),
    ORRERY_METHOD(GUIStyleState, set_textColor),
    ORRERY_METHOD(GUIStyleState, SetBackgroundInternal),
    ORRERY_METHOD(GUIStyleState, GetBackgroundInternal),
    ORRERY_METHOD(GUIStyleState, GetGUIStyleState, orrery::kMethodAssembly),
};

// The native record comes first: the serializer reads and writes it there.
const FieldDefinition kStyleFields[] = {
    ORRERY_FIELD(GUIStyle, m_Ptr, kFieldPrivate),        ORRERY_FIELD(GUIStyle, m_Normal, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_Hover, kFieldPrivate),      ORRERY_FIELD(GUIStyle, m_Active, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_OnNormal, kFieldPrivate),   ORRERY_FIELD(GUIStyle, m_Border, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_Padding, kFieldPrivate),    ORRERY_FIELD(GUIStyle, m_Margin, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_Focused, kFieldPrivate),    ORRERY_FIELD(GUIStyle, m_OnHover, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_OnActive, kFieldPrivate),   ORRERY_FIELD(GUIStyle, m_OnFocused, kFieldPrivate),
    ORRERY_FIELD(GUIStyle, m_Overflow, kFieldPrivate)};
const FieldDefinition kStyleStaticFields[] = {ORRERY_STATIC_FIELD(GUIStyle::Statics, s_None, kFieldPrivate | kFieldStatic)};
const MethodDefinition kStyleMethods[] = {
    PublicConstructor<GUIStyle>(),
    ORRERY_METHOD(GUIStyle, Finalize, orrery::kMethodFamily),
    ORRERY_METHOD(GUIStyle, get_name),
    ORRERY_METHOD(GUIStyle, set_name),
    ORRERY_METHOD(GUIStyle, get_normal),
    ORRERY_METHOD(GUIStyle, get_hover),
    ORRERY_METHOD(GUIStyle, get_active),
    ORRERY_METHOD(GUIStyle, get_onNormal),
    ORRERY_METHOD(GUIStyle, get_focused),
    ORRERY_METHOD(GUIStyle, get_onHover),
    ORRERY_METHOD(GUIStyle, get_onActive),
    ORRERY_METHOD(GUIStyle, get_onFocused),
    ORRERY_METHOD(GUIStyle, get_overflow),
    ORRERY_METHOD(GUIStyle, CalcSizeWithConstraints),
    ORRERY_METHOD(GUIStyle, get_isHeightDependantOnWidth),
    ORRERY_METHOD(GUIStyle, ToString),
    ORRERY_METHOD(GUIStyle, get_border),
    ORRERY_METHOD(GUIStyle, get_padding),
    ORRERY_METHOD(GUIStyle, get_margin),
    ORRERY_METHOD(GUIStyle, set_margin),
    ORRERY_METHOD(GUIStyle, Internal_DrawWithTarget, orrery::kMethodPrivate),
    ORRERY_METHOD(GUIStyle, get_showKeyboardFocus),
    ORRERY_METHOD(GUIStyle, set_showKeyboardFocus),
    ORRERY_METHOD(GUIStyle, get_imagePosition),
    ORRERY_METHOD(GUIStyle, set_alignment),
    ORRERY_METHOD(GUIStyle, get_wordWrap),
    ORRERY_METHOD(GUIStyle, set_wordWrap),
    ORRERY_METHOD(GUIStyle, get_fixedWidth),
    ORRERY_METHOD(GUIStyle, get_fixedHeight),
    ORRERY_METHOD(GUIStyle, set_fixedHeight),
    ORRERY_METHOD(GUIStyle, get_stretchWidth),
    ORRERY_METHOD(GUIStyle, set_stretchWidth),
    ORRERY_METHOD(GUIStyle, get_stretchHeight),
    ORRERY_METHOD(GUIStyle, set_stretchHeight),
    ORRERY_METHOD(GUIStyle, set_fontSize),
    ORRERY_METHOD(GUIStyle, set_fontStyle),
    ORRERY_METHOD_NAMED("Draw", static_cast<void (GUIStyle::*)(Rect, GUIContent*, int32_t, bool)>(&GUIStyle::Draw)),
    ORRERY_METHOD_NAMED("Draw",
                        static_cast<void (GUIStyle::*)(Rect, GUIContent*, bool, bool, bool, bool)>(&GUIStyle::Draw)),
    ORRERY_METHOD(GUIStyle, CalcSize),
    ORRERY_METHOD(GUIStyle, CalcHeight),
    ORRERY_METHOD(GUIStyle, CalcMinMaxWidth),
    ORRERY_METHOD(GUIStyle, SetDefaultFont),
    ORRERY_METHOD(GUIStyle, get_none),
};

const FieldDefinition kContentFields[] = {ORRERY_FIELD(GUIContent, m_Text, kFieldPrivate),
                                          ORRERY_FIELD(GUIContent, m_Image, kFieldPrivate),
                                          ORRERY_FIELD(GUIContent, m_Tooltip, kFieldPrivate)};
const FieldDefinition kContentStaticFields[] = {
    ORRERY_STATIC_FIELD(GUIContent::Statics, s_Text, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUIContent::Statics, s_Image, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUIContent::Statics, s_TextImage, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUIContent::Statics, s_None, kFieldPrivate | kFieldStatic)};
const MethodDefinition kContentMethods[] = {
    PublicConstructor<GUIContent>(),
    PublicConstructor<GUIContent, orrery::String*>(),
    PublicConstructor<GUIContent, orrery::String*, Texture*, orrery::String*>(),
    ORRERY_METHOD(GUIContent, get_text),
    ORRERY_METHOD(GUIContent, set_text),
    ORRERY_METHOD(GUIContent, get_image),
    ORRERY_METHOD(GUIContent, set_image),
    ORRERY_METHOD(GUIContent, get_tooltip),
    ORRERY_METHOD(GUIContent, set_tooltip),
    ORRERY_METHOD(GUIContent, get_none),
    PublicConstructor<GUIContent, GUIContent*>(),
    ORRERY_METHOD(GUIContent, Temp, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIContent, ClearStaticCache, orrery::kMethodAssembly),
};

const FieldDefinition kSkinFields[] = {
    ORRERY_FIELD(GUISkin, m_Font),   ORRERY_FIELD(GUISkin, m_box),       ORRERY_FIELD(GUISkin, m_button),
    ORRERY_FIELD(GUISkin, m_toggle), ORRERY_FIELD(GUISkin, m_label),     ORRERY_FIELD(GUISkin, m_textField),
    ORRERY_FIELD(GUISkin, m_textArea), ORRERY_FIELD(GUISkin, m_window),
    ORRERY_FIELD(GUISkin, m_horizontalSlider), ORRERY_FIELD(GUISkin, m_horizontalSliderThumb),
    ORRERY_FIELD(GUISkin, m_verticalSlider), ORRERY_FIELD(GUISkin, m_verticalSliderThumb),
    ORRERY_FIELD(GUISkin, m_horizontalScrollbar), ORRERY_FIELD(GUISkin, m_horizontalScrollbarThumb),
    ORRERY_FIELD(GUISkin, m_horizontalScrollbarLeftButton), ORRERY_FIELD(GUISkin, m_horizontalScrollbarRightButton),
    ORRERY_FIELD(GUISkin, m_verticalScrollbar), ORRERY_FIELD(GUISkin, m_verticalScrollbarThumb),
    ORRERY_FIELD(GUISkin, m_verticalScrollbarUpButton), ORRERY_FIELD(GUISkin, m_verticalScrollbarDownButton),
    ORRERY_FIELD(GUISkin, m_ScrollView), ORRERY_FIELD(GUISkin, m_CustomStyles), ORRERY_FIELD(GUISkin, m_Settings),
    ORRERY_FIELD(GUISkin, m_Styles, kFieldPrivate | orrery::kFieldNotSerialized)};
const FieldDefinition kSkinStaticFields[] = {
    ORRERY_STATIC_FIELD(GUISkin::Statics, current, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUISkin::Statics, m_SkinChanged, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUISkin::Statics, ms_Error, kFieldPrivate | kFieldStatic)};
const MethodDefinition kSkinMethods[] = {
    PublicConstructor<GUISkin>(),     ORRERY_METHOD(GUISkin, get_font),  ORRERY_METHOD(GUISkin, get_box),
    ORRERY_METHOD(GUISkin, get_button), ORRERY_METHOD(GUISkin, get_label), ORRERY_METHOD(GUISkin, get_window),
    ORRERY_METHOD(GUISkin, MakeCurrent), ORRERY_METHOD(GUISkin, get_current),
    ORRERY_METHOD(GUISkin, get_horizontalScrollbar), ORRERY_METHOD(GUISkin, get_verticalScrollbar),
    ORRERY_METHOD(GUISkin, get_scrollView), ORRERY_METHOD(GUISkin, get_settings), ORRERY_METHOD(GUISkin, set_label), ORRERY_METHOD(GUISkin, Apply),
    ORRERY_METHOD(GUISkin, BuildStyleCache), ORRERY_METHOD(GUISkin, FindStyle), ORRERY_METHOD(GUISkin, GetStyle),
    ORRERY_METHOD(GUISkin, get_error)};

const FieldDefinition kSkinSettingsFields[] = {
    ORRERY_FIELD(GUISkinSettings, m_DoubleClickSelectsWord, kFieldPrivate),
    ORRERY_FIELD(GUISkinSettings, m_TripleClickSelectsLine, kFieldPrivate),
    ORRERY_FIELD(GUISkinSettings, m_CursorColor, kFieldPrivate),
    ORRERY_FIELD(GUISkinSettings, m_CursorFlashSpeed, kFieldPrivate),
    ORRERY_FIELD(GUISkinSettings, m_SelectionColor, kFieldPrivate)};
const MethodDefinition kSkinSettingsMethods[] = {PublicConstructor<GUISkinSettings>()};

const FieldDefinition kSliderDragStateFields[] = {ORRERY_FIELD(GUISliderDragState, dragStartPos, orrery::kFieldAssembly),
                                                  ORRERY_FIELD(GUISliderDragState, dragStartValue, orrery::kFieldAssembly),
                                                  ORRERY_FIELD(GUISliderDragState, isDragging, orrery::kFieldAssembly)};

const FieldDefinition kScrollViewStateFields[] = {
    ORRERY_FIELD(GUIScrollViewState, position, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIScrollViewState, visibleRect, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIScrollViewState, viewRect, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIScrollViewState, scrollPosition, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIScrollViewState, apply, orrery::kFieldAssembly)};

const FieldDefinition kTextEditorFields[] = {
    ORRERY_FIELD(TextEditor, keyboardOnScreen),       ORRERY_FIELD(TextEditor, controlID),
    ORRERY_FIELD(TextEditor, style),                  ORRERY_FIELD(TextEditor, multiline),
    ORRERY_FIELD(TextEditor, hasHorizontalCursorPos), ORRERY_FIELD(TextEditor, isPasswordField),
    ORRERY_FIELD(TextEditor, m_HasFocus, orrery::kFieldAssembly), ORRERY_FIELD(TextEditor, scrollOffset),
    ORRERY_FIELD(TextEditor, m_Content, kFieldPrivate), ORRERY_FIELD(TextEditor, m_CursorIndex, kFieldPrivate),
    ORRERY_FIELD(TextEditor, m_SelectIndex, kFieldPrivate), ORRERY_FIELD(TextEditor, m_RevealCursor, kFieldPrivate),
    ORRERY_FIELD(TextEditor, graphicalCursorPos),     ORRERY_FIELD(TextEditor, m_iAltCursorPos, kFieldPrivate)};
const MethodDefinition kTextEditorMethods[] = {
    PublicConstructor<TextEditor>(),
    ORRERY_METHOD(TextEditor, get_text),
    ORRERY_METHOD(TextEditor, set_text),
    ORRERY_METHOD(TextEditor, get_cursorIndex),
    ORRERY_METHOD(TextEditor, set_cursorIndex),
    ORRERY_METHOD(TextEditor, get_selectIndex),
    ORRERY_METHOD(TextEditor, set_selectIndex),
    ORRERY_METHOD(TextEditor, ClearCursorPos),
    ORRERY_METHOD(TextEditor, OnFocus),
    ORRERY_METHOD(TextEditor, SelectAll),
    ORRERY_METHOD(TextEditor, DeleteSelection),
    ORRERY_METHOD(TextEditor, ReplaceSelection),
    ORRERY_METHOD(TextEditor, Copy),
    ORRERY_METHOD(TextEditor, Paste),
    ORRERY_METHOD(TextEditor, ReplaceNewlinesWithSpaces, orrery::kMethodAssembly)};

const FieldDefinition kUtilityStaticFields[] = {
    ORRERY_STATIC_FIELD(GUIUtility::Statics, s_SkinMode, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUIUtility::Statics, s_OriginalID, kFieldPrivate | kFieldStatic)};
const MethodDefinition kUtilityMethods[] = {
    ORRERY_METHOD_NAMED("GetControlID", static_cast<int32_t (*)(int32_t, FocusType)>(&GUIUtility::GetControlID)),
    ORRERY_METHOD_NAMED("GetControlID", static_cast<int32_t (*)(int32_t, FocusType, Rect)>(&GUIUtility::GetControlID)),
    ORRERY_METHOD(GUIUtility, get_hotControl),
    ORRERY_METHOD(GUIUtility, set_hotControl),
    ORRERY_METHOD(GUIUtility, get_keyboardControl),
    ORRERY_METHOD(GUIUtility, set_keyboardControl),
    ORRERY_METHOD(GUIUtility, set_mouseUsed),
    ORRERY_METHOD(GUIUtility, get_pixelsPerPoint),
    ORRERY_METHOD(GUIUtility, GetDefaultSkin),
    ORRERY_METHOD(GUIUtility, ExitGUI),
    ORRERY_METHOD(GUIUtility, get_systemCopyBuffer),
    ORRERY_METHOD(GUIUtility, set_systemCopyBuffer),
    ORRERY_METHOD(GUIUtility, Internal_GetGUIDepth),
    ORRERY_METHOD(GUIUtility, GetControlState),
    ORRERY_METHOD(GUIUtility, RotateAroundPivot),
    ORRERY_METHOD(GUIUtility, BeginGUI, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, EndGUI, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, EndGUIFromException, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, EndContainerGUIFromException, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, ProcessEvent, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, TakeCapture, orrery::kMethodAssembly),
    ORRERY_METHOD(GUIUtility, RemoveCapture, orrery::kMethodAssembly),
};

const MethodDefinition kClipMethods[] = {
    ORRERY_METHOD(GUIClip, Push), ORRERY_METHOD(GUIClip, Internal_Push), ORRERY_METHOD(GUIClip, Pop),
    ORRERY_METHOD(GUIClip, Unclip), ORRERY_METHOD(GUIClip, GetMatrix), ORRERY_METHOD(GUIClip, SetMatrix)};

const FieldDefinition kTargetFields[] = {ORRERY_FIELD(GUITargetAttribute, displayMask)};
const MethodDefinition kTargetMethods[] = {ORRERY_METHOD(GUITargetAttribute, GetGUITargetAttrValue, orrery::kMethodPrivate)};

const FieldDefinition kGUIStaticFields[] = {
    ORRERY_STATIC_FIELD(GUI::Statics, scrollStepSize, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, scrollControlId, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, boxHint, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, repeatButtonHint, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, sliderHint, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, beginGroupHint, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, scrollViewHint, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, scrollTroughSide, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, nextScrollStepTime, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, s_Skin, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, scrollViewStates, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUI::Statics, initialized, kFieldPrivate | kFieldStatic)};
const MethodDefinition kGUIMethods[] = {
    ORRERY_METHOD(GUI, get_color),
    ORRERY_METHOD(GUI, set_color),
    ORRERY_METHOD(GUI, set_contentColor),
    ORRERY_METHOD(GUI, set_changed),
    ORRERY_METHOD(GUI, get_blendMaterial),
    ORRERY_METHOD(GUI, get_blitMaterial),
    ORRERY_METHOD(GUI, get_roundedRectMaterial),
    ORRERY_METHOD(GUI, get_usePageScrollbars),
    ORRERY_METHOD(GUI, InternalRepaintEditorWindow, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, get_scrollTroughSide, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, set_scrollTroughSide, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, get_nextScrollStepTime, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, set_nextScrollStepTime, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, get_skin),
    ORRERY_METHOD(GUI, set_skin),
    ORRERY_METHOD(GUI, get_matrix),
    ORRERY_METHOD(GUI, set_matrix),
    ORRERY_METHOD_NAMED("Label", static_cast<void (*)(Rect, orrery::String*)>(&GUI::Label)),
    ORRERY_METHOD_NAMED("Label", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Label)),
    ORRERY_METHOD_NAMED("Box", static_cast<void (*)(Rect, orrery::String*)>(&GUI::Box)),
    ORRERY_METHOD_NAMED("Box", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Box)),
    ORRERY_METHOD_NAMED("Button", static_cast<bool (*)(Rect, orrery::String*)>(&GUI::Button)),
    ORRERY_METHOD_NAMED("Button", static_cast<bool (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::Button)),
    ORRERY_METHOD(GUI, RepeatButton),
    ORRERY_METHOD(GUI, Slider),
    ORRERY_METHOD(GUI, HorizontalScrollbar),
    ORRERY_METHOD(GUI, VerticalScrollbar),
    ORRERY_METHOD(GUI, Scroller, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, ScrollerArrowButton, orrery::kMethodAssembly),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*)>(&GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode)>(&GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode, bool)>(&GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode, bool, float)>(&GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode, bool, float, Color, float, float)>(
                                           &GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode, bool, float, Color, Vector4,
                                                            float)>(&GUI::DrawTexture)),
    ORRERY_METHOD_NAMED("DrawTexture", static_cast<void (*)(Rect, Texture*, ScaleMode, bool, float, Color, Vector4,
                                                            Vector4)>(&GUI::DrawTexture)),
    ORRERY_METHOD(GUI, CalculateScaledTextureRects, orrery::kMethodAssembly),
    ORRERY_METHOD_NAMED("BeginGroup", static_cast<void (*)(Rect)>(&GUI::BeginGroup)),
    ORRERY_METHOD_NAMED("BeginGroup", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUI::BeginGroup)),
    ORRERY_METHOD_NAMED("BeginGroup", static_cast<void (*)(Rect, GUIContent*, GUIStyle*, Vector2)>(&GUI::BeginGroup)),
    ORRERY_METHOD(GUI, EndGroup),
    ORRERY_METHOD(GUI, BeginScrollView),
    ORRERY_METHOD(GUI, EndScrollView),
    ORRERY_METHOD(GUI, Window),
    ORRERY_METHOD(GUI, DoWindow, orrery::kMethodAssembly),
    ORRERY_METHOD(GUI, CallWindowDelegate, orrery::kMethodAssembly),
    ORRERY_METHOD_NAMED("DragWindow", static_cast<void (*)()>(&GUI::DragWindow)),
    ORRERY_METHOD_NAMED("DragWindow", static_cast<void (*)(Rect)>(&GUI::DragWindow)),
};

const FieldDefinition kLayoutHintFields[] = {ORRERY_FIELD(GUILayoutHint, kind, orrery::kFieldAssembly),
                                             ORRERY_FIELD(GUILayoutHint, value, orrery::kFieldAssembly)};
const FieldDefinition kLayoutCellFields[] = {
    ORRERY_FIELD(GUILayoutCell, minWidth),      ORRERY_FIELD(GUILayoutCell, maxWidth),
    ORRERY_FIELD(GUILayoutCell, minHeight),     ORRERY_FIELD(GUILayoutCell, maxHeight),
    ORRERY_FIELD(GUILayoutCell, rect),          ORRERY_FIELD(GUILayoutCell, stretchWidth),
    ORRERY_FIELD(GUILayoutCell, stretchHeight), ORRERY_FIELD(GUILayoutCell, m_Style, kFieldPrivate)};
const FieldDefinition kLayoutCellStaticFields[] = {
    ORRERY_STATIC_FIELD(GUILayoutCell::Statics, indent, orrery::kFieldPublic | kFieldStatic)};
const MethodDefinition kLayoutCellMethods[] = {
    ORRERY_METHOD(GUILayoutCell, get_style), ORRERY_METHOD(GUILayoutCell, set_style),
    ORRERY_METHOD(GUILayoutCell, get_margin), ORRERY_METHOD(GUILayoutCell, ComputeWidth),
    ORRERY_METHOD(GUILayoutCell, ComputeHeight), ORRERY_METHOD(GUILayoutCell, PlaceHorizontally),
    ORRERY_METHOD(GUILayoutCell, PlaceVertically), ORRERY_METHOD(GUILayoutCell, AdoptStyle),
    ORRERY_METHOD(GUILayoutCell, ApplyHints), ORRERY_METHOD(GUILayoutCell, ToString)};
const FieldDefinition kLayoutStackFields[] = {
    ORRERY_FIELD(GUILayoutStack, cells),              ORRERY_FIELD(GUILayoutStack, isVertical),
    ORRERY_FIELD(GUILayoutStack, resetCoords),        ORRERY_FIELD(GUILayoutStack, spacing),
    ORRERY_FIELD(GUILayoutStack, sameSize),           ORRERY_FIELD(GUILayoutStack, isWindow),
    ORRERY_FIELD(GUILayoutStack, windowId),           ORRERY_FIELD(GUILayoutStack, cursor),
    ORRERY_FIELD(GUILayoutStack, stretchableCountX),  ORRERY_FIELD(GUILayoutStack, stretchableCountY),
    ORRERY_FIELD(GUILayoutStack, userSpecifiedWidth), ORRERY_FIELD(GUILayoutStack, userSpecifiedHeight),
    ORRERY_FIELD(GUILayoutStack, childMinWidth),      ORRERY_FIELD(GUILayoutStack, childMaxWidth),
    ORRERY_FIELD(GUILayoutStack, childMinHeight),     ORRERY_FIELD(GUILayoutStack, childMaxHeight),
    ORRERY_FIELD(GUILayoutStack, ownMargin)};
const MethodDefinition kLayoutStackMethods[] = {
    PublicConstructor<GUILayoutStack>(), ORRERY_METHOD(GUILayoutStack, NextCell),
    ORRERY_METHOD(GUILayoutStack, Rewind), ORRERY_METHOD(GUILayoutStack, Append)};
const FieldDefinition kScrollStackFields[] = {
    ORRERY_FIELD(GUILayoutScrollStack, calcMinWidth),           ORRERY_FIELD(GUILayoutScrollStack, calcMaxWidth),
    ORRERY_FIELD(GUILayoutScrollStack, calcMinHeight),          ORRERY_FIELD(GUILayoutScrollStack, calcMaxHeight),
    ORRERY_FIELD(GUILayoutScrollStack, clientWidth),            ORRERY_FIELD(GUILayoutScrollStack, clientHeight),
    ORRERY_FIELD(GUILayoutScrollStack, allowHorizontalScroll),  ORRERY_FIELD(GUILayoutScrollStack, allowVerticalScroll),
    ORRERY_FIELD(GUILayoutScrollStack, needsHorizontalScrollbar), ORRERY_FIELD(GUILayoutScrollStack, needsVerticalScrollbar),
    ORRERY_FIELD(GUILayoutScrollStack, horizontalScrollbar),    ORRERY_FIELD(GUILayoutScrollStack, verticalScrollbar)};
const MethodDefinition kScrollStackMethods[] = {PublicConstructor<GUILayoutScrollStack>()};
const FieldDefinition kWrappedTextCellFields[] = {ORRERY_FIELD(GUIWrappedTextCell, content),
                                                  ORRERY_FIELD(GUIWrappedTextCell, forcedMinHeight),
                                                  ORRERY_FIELD(GUIWrappedTextCell, forcedMaxHeight)};
const FieldDefinition kLayoutCacheFields[] = {ORRERY_FIELD(GUILayoutCache, root, orrery::kFieldAssembly),
                                              ORRERY_FIELD(GUILayoutCache, openStacks, orrery::kFieldAssembly),
                                              ORRERY_FIELD(GUILayoutCache, floating, orrery::kFieldAssembly)};
const FieldDefinition kLayoutUtilityStaticFields[] = {
    ORRERY_STATIC_FIELD(GUILayoutUtility::Statics, storedLayouts, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUILayoutUtility::Statics, storedWindows, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUILayoutUtility::Statics, current, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUILayoutUtility::Statics, placeholderRect, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GUILayoutUtility::Statics, spaceStyle, kFieldPrivate | kFieldStatic)};
const MethodDefinition kLayoutUtilityMethods[] = {
    ORRERY_METHOD(GUILayoutUtility, SelectCache, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, BeginLayout, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, PerformLayout, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, PerformFullScreenLayout, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, LayoutRootStack, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, LayoutFloatingStacks, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, CreateStackOfType, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, BeginStack, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, EndStack, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, BeginAreaStack, orrery::kMethodAssembly),
    ORRERY_METHOD_NAMED("GetRect", static_cast<Rect (*)(GUIContent*, GUIStyle*, GUILayoutHints*)>(
                                       &GUILayoutUtility::GetRect)),
    ORRERY_METHOD_NAMED("GetRect", static_cast<Rect (*)(float, float, GUIStyle*, GUILayoutHints*)>(
                                       &GUILayoutUtility::GetRect)),
    ORRERY_METHOD(GUILayoutUtility, get_spaceStyle, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, BeginWindowLayout, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, Internal_GetWindowRect, orrery::kMethodAssembly),
    ORRERY_METHOD(GUILayoutUtility, Internal_MoveWindow, orrery::kMethodAssembly)};
const FieldDefinition kWindowLayoutCallFields[] = {
    ORRERY_FIELD(GUIWindowLayoutCall, func, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIWindowLayoutCall, screenRect, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIWindowLayoutCall, hints, orrery::kFieldAssembly),
    ORRERY_FIELD(GUIWindowLayoutCall, style, orrery::kFieldAssembly)};
const MethodDefinition kWindowLayoutCallMethods[] = {ORRERY_METHOD(GUIWindowLayoutCall, DoWindow)};
const MethodDefinition kLayoutMethods[] = {
    ORRERY_METHOD_NAMED("Label", static_cast<void (*)(orrery::String*)>(&GUILayout::Label)),
    ORRERY_METHOD_NAMED("Label", static_cast<void (*)(orrery::String*, GUILayoutHints*)>(&GUILayout::Label)),
    ORRERY_METHOD_NAMED("Button", static_cast<bool (*)(orrery::String*)>(&GUILayout::Button)),
    ORRERY_METHOD_NAMED("Button", static_cast<bool (*)(orrery::String*, GUILayoutHints*)>(&GUILayout::Button)),
    ORRERY_METHOD(GUILayout, Space),
    ORRERY_METHOD_NAMED("BeginVertical", static_cast<void (*)(GUILayoutHints*)>(&GUILayout::BeginVertical)),
    ORRERY_METHOD_NAMED("BeginVertical",
                        static_cast<void (*)(GUIContent*, GUIStyle*, GUILayoutHints*)>(&GUILayout::BeginVertical)),
    ORRERY_METHOD(GUILayout, EndVertical),
    ORRERY_METHOD_NAMED("BeginHorizontal", static_cast<void (*)(GUILayoutHints*)>(&GUILayout::BeginHorizontal)),
    ORRERY_METHOD_NAMED("BeginHorizontal",
                        static_cast<void (*)(GUIContent*, GUIStyle*, GUILayoutHints*)>(&GUILayout::BeginHorizontal)),
    ORRERY_METHOD(GUILayout, EndHorizontal),
    ORRERY_METHOD_NAMED("BeginArea", static_cast<void (*)(Rect)>(&GUILayout::BeginArea)),
    ORRERY_METHOD_NAMED("BeginArea", static_cast<void (*)(Rect, GUIContent*, GUIStyle*)>(&GUILayout::BeginArea)),
    ORRERY_METHOD(GUILayout, EndArea),
    ORRERY_METHOD_NAMED("BeginScrollView", static_cast<Vector2 (*)(Vector2, GUILayoutHints*)>(&GUILayout::BeginScrollView)),
    ORRERY_METHOD_NAMED("BeginScrollView",
                        static_cast<Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, GUILayoutHints*)>(
                            &GUILayout::BeginScrollView)),
    ORRERY_METHOD_NAMED("EndScrollView", static_cast<void (*)()>(&GUILayout::EndScrollView)),
    ORRERY_METHOD_NAMED("EndScrollView", static_cast<void (*)(bool)>(&GUILayout::EndScrollView)),
    ORRERY_METHOD(GUILayout, Window),
    ORRERY_METHOD(GUILayout, DoWindow),
    ORRERY_METHOD(GUILayout, Width),
    ORRERY_METHOD(GUILayout, Height)};

const orrery::ClassDefinition kIMGUIModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "EventType", ORRERY_CLASS(EventType), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<EventType>},
    {.namespaceName = "FenraEngine", .name = "EventModifiers", ORRERY_CLASS(EventModifiers),
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = kSealed, .fields = orrery::kEnumValueField<EventModifiers>},
    {.namespaceName = "FenraEngine", .name = "FocusType", ORRERY_CLASS(FocusType), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<FocusType>},
    {.namespaceName = "FenraEngine", .name = "ScaleMode", ORRERY_CLASS(ScaleMode), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<ScaleMode>},
    {.namespaceName = "FenraEngine", .name = "TextAnchor", ORRERY_CLASS(TextAnchor), .parent = &orrery::ClassOf<orrery::Enum>,
     .typeAttributes = kSealed, .fields = orrery::kEnumValueField<TextAnchor>},
    {.namespaceName = "FenraEngine", .name = "ImagePosition", ORRERY_CLASS(ImagePosition),
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = kSealed, .fields = orrery::kEnumValueField<ImagePosition>},
    {.namespaceName = "FenraEngine", .name = "Event", ORRERY_CLASS(Event), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSealed, .flags = orrery::kClassHasFinalizer, .fields = kEventFields, .methods = kEventMethods,
     .staticSize = sizeof(Event::Statics), .staticFields = kEventStaticFields},
    {.namespaceName = "FenraEngine", .name = "GUIStyleState", ORRERY_CLASS(GUIStyleState),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSerializableClass, .flags = orrery::kClassHasFinalizer,
     .fields = kStyleStateFields, .methods = kStyleStateMethods},
    {.namespaceName = "FenraEngine", .name = "GUIStyle", ORRERY_CLASS(GUIStyle), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSerializableClass, .flags = orrery::kClassHasFinalizer, .fields = kStyleFields,
     .methods = kStyleMethods, .staticSize = sizeof(GUIStyle::Statics), .staticFields = kStyleStaticFields},
    {.namespaceName = "FenraEngine", .name = "GUIContent", ORRERY_CLASS(GUIContent), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSerializableClass, .fields = kContentFields, .methods = kContentMethods,
     .staticSize = sizeof(GUIContent::Statics), .staticFields = kContentStaticFields},
    {.namespaceName = "FenraEngine", .name = "GUISkinSettings", ORRERY_CLASS(GUISkinSettings),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSerializableClass, .fields = kSkinSettingsFields,
     .methods = kSkinSettingsMethods},
    {.namespaceName = "FenraEngine", .name = "GUISkin", ORRERY_CLASS(GUISkin), .parent = &orrery::ClassOf<ScriptableObject>,
     .typeAttributes = kSealed, .fields = kSkinFields, .methods = kSkinMethods, .staticSize = sizeof(GUISkin::Statics),
     .staticFields = kSkinStaticFields},
    {.namespaceName = "FenraEngine", .name = "SkinChangedDelegate", ORRERY_CLASS(GUISkin::SkinChangedDelegate),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<GUISkin>,
     .typeAttributes = orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "GUIUtility", ORRERY_CLASS(GUIUtility), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSealed, .methods = kUtilityMethods, .staticSize = sizeof(GUIUtility::Statics),
     .staticFields = kUtilityStaticFields},
    {.namespaceName = "FenraEngine", .name = "ExitGUIException", ORRERY_CLASS(ExitGUIException),
     .parent = &orrery::ClassOf<orrery::Exception>, .typeAttributes = kSealed},
    {.namespaceName = "FenraEngine", .name = "GUISliderDragState", ORRERY_CLASS(GUISliderDragState),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kSliderDragStateFields},
    {.namespaceName = "FenraEngine", .name = "GUIScrollViewState", ORRERY_CLASS(GUIScrollViewState),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kScrollViewStateFields},
    {.namespaceName = "FenraEngine", .name = "TextEditor", ORRERY_CLASS(TextEditor),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic, .fields = kTextEditorFields,
     .methods = kTextEditorMethods},
    {.namespaceName = "FenraEngine", .name = "GUIClip", ORRERY_CLASS(GUIClip), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSealed, .methods = kClipMethods},
    {.namespaceName = "FenraEngine", .name = "GUITargetAttribute", ORRERY_CLASS(GUITargetAttribute),
     .parent = &orrery::ClassOf<orrery::Attribute>, .typeAttributes = kSealed, .fields = kTargetFields,
     .methods = kTargetMethods},
    {.namespaceName = "FenraEngine", .name = "GUI", ORRERY_CLASS(GUI), .parent = &orrery::ClassOf<orrery::Object>,
     .typeAttributes = kSealed, .methods = kGUIMethods, .staticSize = sizeof(GUI::Statics),
     .staticFields = kGUIStaticFields},
    {.namespaceName = "FenraEngine", .name = "WindowFunction", ORRERY_CLASS(WindowFunction),
     .parent = &orrery::ClassOf<orrery::MulticastDelegate>, .enclosing = &orrery::ClassOf<GUI>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed},
    {.namespaceName = "FenraEngine", .name = "GUILayoutHintKind", ORRERY_CLASS(GUILayoutHintKind),
     .parent = &orrery::ClassOf<orrery::Enum>, .typeAttributes = kSealed,
     .fields = orrery::kEnumValueField<GUILayoutHintKind>},
    {.namespaceName = "FenraEngine", .name = "GUILayoutHint", ORRERY_CLASS(GUILayoutHint),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kLayoutHintFields},
    {.namespaceName = "FenraEngine", .name = "GUILayoutCell", ORRERY_CLASS(GUILayoutCell),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic, .fields = kLayoutCellFields,
     .methods = kLayoutCellMethods, .staticSize = sizeof(GUILayoutCell::Statics),
     .staticFields = kLayoutCellStaticFields},
    {.namespaceName = "FenraEngine", .name = "GUILayoutStack", ORRERY_CLASS(GUILayoutStack),
     .parent = &orrery::ClassOf<GUILayoutCell>, .typeAttributes = orrery::kTypePublic, .fields = kLayoutStackFields,
     .methods = kLayoutStackMethods},
    {.namespaceName = "FenraEngine", .name = "GUILayoutScrollStack", ORRERY_CLASS(GUILayoutScrollStack),
     .parent = &orrery::ClassOf<GUILayoutStack>, .typeAttributes = kSealed, .fields = kScrollStackFields,
     .methods = kScrollStackMethods},
    {.namespaceName = "FenraEngine", .name = "GUIWrappedTextCell", ORRERY_CLASS(GUIWrappedTextCell),
     .parent = &orrery::ClassOf<GUILayoutCell>, .typeAttributes = kSealed, .fields = kWrappedTextCellFields},
    {.namespaceName = "FenraEngine", .name = "GUILayoutCache", ORRERY_CLASS(GUILayoutCache),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kLayoutCacheFields},
    {.namespaceName = "FenraEngine", .name = "GUILayoutUtility", ORRERY_CLASS(GUILayoutUtility),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .methods = kLayoutUtilityMethods,
     .staticSize = sizeof(GUILayoutUtility::Statics), .staticFields = kLayoutUtilityStaticFields},
    {.namespaceName = "FenraEngine", .name = "GUIWindowLayoutCall", ORRERY_CLASS(GUIWindowLayoutCall),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .fields = kWindowLayoutCallFields,
     .methods = kWindowLayoutCallMethods},
    {.namespaceName = "FenraEngine", .name = "GUILayout", ORRERY_CLASS(GUILayout),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = kSealed, .methods = kLayoutMethods},
};

const orrery::AssemblyDefinition kIMGUIModuleAssembly{"FenraEngine.IMGUIModule", kIMGUIModuleClasses};
}
}

void RegisterEngineIMGUIModule()
{
    static const bool s_Registered = (orrery::RegisterAssembly(FenraEngine::imgui_module::kIMGUIModuleAssembly), true);
    (void)s_Registered;
}
