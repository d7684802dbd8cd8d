/*
 * Describes the input field to the class library as constant data: the field, method and interface
 * arrays are built first, and one macro then ties them to class definitions that the including
 * code pastes into its own list. Members are named through the C++ class, so a rename there has to
 * be repeated here, while the flags beside each entry carry the visibility and virtual or
 * serialized status that the library is given. Those flags are independent of the C++ access,
 * under which the listed members are public. Parents and interfaces are given as resolver
 * addresses instead of finished classes, so the tables do not need those classes to be set up
 * first.
 */
#pragma once

// The registration tables of the input field. FENRA_UI_INPUT_FIELD_CLASSES
// lists its class definitions (the field, its enumerations, events and the
// validation delegate) for the UI library's assembly.

#include "Platform/Orrery/Registration.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/InputField.h"
#include "Runtime/UI/Managed/LayoutClasses.h"

namespace FenraEngine::UI::input_field_tables
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using layout_tables::kProtectedVirtual;
using layout_tables::kSerialized;
using layout_tables::kVirtual;

// The entries follow the declaration order of the data members in InputField and cover each of
// them. The run from m_TextComponent to m_ReadOnly carries kSerialized: these are the settings and
// the text itself. The keyboard before it and the working state after it, such as the caret
// indices, the drawn range, the coroutines and m_OriginalText, go without the flag because they
// belong to a running edit session. A new setting therefore needs kSerialized, and new session
// state must not have it. kFieldFamily opens a field to derived classes, kFieldPrivate does not.
inline const orrery::FieldDefinition kFields[] = {
    ORRERY_FIELD(InputField, m_Keyboard, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_TextComponent, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_Placeholder, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_ContentType, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_InputType, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_AsteriskChar, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_KeyboardType, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_LineType, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_HideMobileInput, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_CharacterValidation, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_CharacterLimit, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_OnEndEdit, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_OnValueChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_OnValidateInput, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_CaretColor, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_CustomCaretColor, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_SelectionColor, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_Text, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(InputField, m_CaretBlinkRate, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_CaretWidth, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_ReadOnly, kFieldPrivate, kSerialized),
    ORRERY_FIELD(InputField, m_CaretPosition, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_CaretSelectPosition, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_CaretRectTransform, kFieldPrivate),
    ORRERY_FIELD(InputField, m_CursorVerts, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_InputTextCache, kFieldPrivate),
    ORRERY_FIELD(InputField, m_CachedInputRenderer, kFieldPrivate),
    ORRERY_FIELD(InputField, m_PreventFontCallback, kFieldPrivate),
    ORRERY_FIELD(InputField, m_Mesh, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_AllowInput, kFieldPrivate),
    ORRERY_FIELD(InputField, m_ShouldActivateNextUpdate, kFieldPrivate),
    ORRERY_FIELD(InputField, m_UpdateDrag, kFieldPrivate),
    ORRERY_FIELD(InputField, m_DragPositionOutOfBounds, kFieldPrivate),
    ORRERY_FIELD(InputField, m_CaretVisible, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_BlinkCoroutine, kFieldPrivate),
    ORRERY_FIELD(InputField, m_BlinkStartTime, kFieldPrivate),
    ORRERY_FIELD(InputField, m_DrawStart, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_DrawEnd, orrery::kFieldFamily),
    ORRERY_FIELD(InputField, m_DragCoroutine, kFieldPrivate),
    ORRERY_FIELD(InputField, m_OriginalText, kFieldPrivate),
    ORRERY_FIELD(InputField, m_WasCanceled, kFieldPrivate),
    ORRERY_FIELD(InputField, m_HasDoneFocusTransition, kFieldPrivate),
    ORRERY_FIELD(InputField, m_ProcessingEvent, kFieldPrivate)};
// One use yields two entries, so FENRA_INPUT_PROPERTY(text) becomes the entries for get_text and
// set_text. Both accessors must exist under exactly those names, which is why get-only properties
// such as isFocused are written out below. It passes no flags either, so the clipboard pair, which
// is private, is also listed by hand. The expansion has no trailing comma; the table supplies it.
// The name is undefined again after the table so that it does not leak into including files.
#define FENRA_INPUT_PROPERTY(name) ORRERY_METHOD(InputField, get_##name), ORRERY_METHOD(InputField, set_##name)
// Entries without a flag argument take the default of ORRERY_METHOD; the others state how the
// method appears to the library, whatever C++ says. SendOnValueChanged is public in the class but
// private here, and get_minWidth is a plain C++ method but is listed as virtual, since it
// implements a member of an interface from kInterfaces. Methods that answer those interfaces
// should keep kVirtual for that reason. The onValueChange and onValueChanged pairs are separate
// entries over the same field, so setting either replaces the event for both. The table is a
// selection: SelectAll and MoveLeft, for example, have no entry.
inline const orrery::MethodDefinition kMethods[] = {
    ORRERY_CONSTRUCTOR(InputField, Construct),
    FENRA_INPUT_PROPERTY(text),
    FENRA_INPUT_PROPERTY(textComponent),
    FENRA_INPUT_PROPERTY(placeholder),
    FENRA_INPUT_PROPERTY(caretBlinkRate),
    FENRA_INPUT_PROPERTY(caretWidth),
    FENRA_INPUT_PROPERTY(caretColor),
    FENRA_INPUT_PROPERTY(customCaretColor),
    FENRA_INPUT_PROPERTY(selectionColor),
    FENRA_INPUT_PROPERTY(onEndEdit),
    FENRA_INPUT_PROPERTY(onValueChanged),
    FENRA_INPUT_PROPERTY(onValueChange),
    FENRA_INPUT_PROPERTY(onValidateInput),
    FENRA_INPUT_PROPERTY(characterLimit),
    FENRA_INPUT_PROPERTY(contentType),
    FENRA_INPUT_PROPERTY(lineType),
    FENRA_INPUT_PROPERTY(inputType),
    FENRA_INPUT_PROPERTY(keyboardType),
    FENRA_INPUT_PROPERTY(characterValidation),
    FENRA_INPUT_PROPERTY(readOnly),
    FENRA_INPUT_PROPERTY(asteriskChar),
    FENRA_INPUT_PROPERTY(shouldHideMobileInput),
    ORRERY_METHOD(InputField, get_isFocused),
    ORRERY_METHOD(InputField, get_multiLine),
    ORRERY_METHOD(InputField, get_wasCanceled),
    ORRERY_METHOD(InputField, get_shouldActivateOnSelect),
    ORRERY_METHOD(InputField, Validate, orrery::kMethodFamily | orrery::kMethodVirtual),
    ORRERY_METHOD(InputField, SendOnValueChanged, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, SendOnSubmit, orrery::kMethodFamily),
    ORRERY_METHOD(InputField, UpdateLabel, orrery::kMethodFamily),
    ORRERY_METHOD(InputField, ForceLabelUpdate),
    ORRERY_METHOD(InputField, MarkGeometryAsDirty, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, Rebuild, kVirtual),
    ORRERY_METHOD(InputField, LayoutComplete, kVirtual),
    ORRERY_METHOD(InputField, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(InputField, CalculateLayoutInputHorizontal, kVirtual),
    ORRERY_METHOD(InputField, CalculateLayoutInputVertical, kVirtual),
    ORRERY_METHOD(InputField, get_minWidth, kVirtual),
    ORRERY_METHOD(InputField, get_preferredWidth, kVirtual),
    ORRERY_METHOD(InputField, get_flexibleWidth, kVirtual),
    ORRERY_METHOD(InputField, get_minHeight, kVirtual),
    ORRERY_METHOD(InputField, get_preferredHeight, kVirtual),
    ORRERY_METHOD(InputField, get_flexibleHeight, kVirtual),
    ORRERY_METHOD(InputField, get_layoutPriority, kVirtual),
    ORRERY_METHOD(InputField, ScreenToLocal, orrery::kMethodFamily),
    ORRERY_METHOD(InputField, UpdateCaretMaterial, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, get_input, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, GetLineStartPosition, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, GetLineEndPosition, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, ApplyStateTransition, kProtectedVirtual),
    FENRA_INPUT_PROPERTY(caretPosition),
    FENRA_INPUT_PROPERTY(selectionAnchorPosition),
    FENRA_INPUT_PROPERTY(selectionFocusPosition),
    ORRERY_METHOD(InputField, get_InPlaceEditing, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, get_clipboard, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, set_clipboard, orrery::kMethodPrivate),
    ORRERY_METHOD(InputField, ActivateInputField),
    ORRERY_METHOD(InputField, DeactivateInputField),
    ORRERY_METHOD(InputField, OnSelect, kVirtual),
    ORRERY_METHOD(InputField, OnDeselect, kVirtual),
    ORRERY_METHOD(InputField, OnPointerClick, kVirtual),
    ORRERY_METHOD(InputField, OnPointerDown, kVirtual),
    ORRERY_METHOD(InputField, OnSubmit, kVirtual),
    ORRERY_METHOD(InputField, OnBeginDrag, kVirtual),
    ORRERY_METHOD(InputField, OnDrag, kVirtual),
    ORRERY_METHOD(InputField, OnEndDrag, kVirtual),
    ORRERY_METHOD(InputField, OnUpdateSelected, kVirtual),
    ORRERY_METHOD(InputField, ProcessEvent),
    ORRERY_METHOD(InputField, LateUpdate, kProtectedVirtual),
    ORRERY_METHOD(InputField, MoveTextStart),
    ORRERY_METHOD(InputField, MoveTextEnd),
    ORRERY_METHOD(InputField, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(InputField, OnDisable, kProtectedVirtual)};
#undef FENRA_INPUT_PROPERTY
namespace es = EventSystems;
// InputField names only Selectable as its C++ base, so its own link to these interfaces is made
// here and the compiler does not check it against the methods. Each interface relies on entries in
// kMethods: ICanvasElement on Rebuild, LayoutComplete and GraphicUpdateComplete, the three drag
// handlers on OnBeginDrag, OnDrag and OnEndDrag, and ILayoutElement on the size getters and
// get_layoutPriority. Change both tables together.
inline const orrery::ClassResolver kInterfaces[] = {
    &ClassOf<ICanvasElement>,        &ClassOf<es::ISelectHandler>,   &ClassOf<es::IDeselectHandler>,
    &ClassOf<es::IPointerClickHandler>, &ClassOf<es::IPointerDownHandler>, &ClassOf<es::ISubmitHandler>,
    &ClassOf<es::IUpdateSelectedHandler>, &ClassOf<es::IBeginDragHandler>, &ClassOf<es::IDragHandler>,
    &ClassOf<es::IEndDragHandler>, &ClassOf<ILayoutElement>};
// Kept apart from kMethods because Invoke belongs to the nested delegate's own definition. It is
// flagged virtual although the C++ declaration is not, as is usual for the Invoke of a managed
// delegate type.
inline const orrery::MethodDefinition kValidateMethods[] = {
    ORRERY_METHOD(InputField::OnValidateInput, Invoke, orrery::kMethodPublic | orrery::kMethodVirtual)};
}

// Expands to a comma-separated run of initializers without a final comma, meant to sit inside an
// array of class definitions. Names such as InputField, ClassOf and layout_tables are looked up
// where the macro is used, so that place must see them unqualified; the using declarations above
// do not reach outside their namespace. Designated initializers must keep the member order of the
// definition struct, so a new one cannot go just anywhere. The enclosing resolver is what nests
// the events and the delegate in InputField. Both events are marked serializable, matching the
// serialized fields that hold them, and add no members to their shared parent.
#define FENRA_UI_INPUT_FIELD_CLASSES                                                                                   \
    {.namespaceName = layout_tables::kNamespace, .name = "InputField", ORRERY_CLASS(InputField),                      \
     .parent = &ClassOf<Selectable>, .fields = input_field_tables::kFields, .methods = input_field_tables::kMethods,  \
     .interfaces = input_field_tables::kInterfaces},                                                                  \
        FENRA_UI_LAYOUT_NESTED_ENUM(InputField, ContentType), FENRA_UI_LAYOUT_NESTED_ENUM(InputField, LineType),      \
        FENRA_UI_LAYOUT_NESTED_ENUM(InputField, InputType), FENRA_UI_LAYOUT_NESTED_ENUM(InputField, CharacterValidation), \
        FENRA_UI_LAYOUT_NESTED_ENUM(InputField, EditState),                                                           \
        {.namespaceName = layout_tables::kNamespace, .name = "SubmitEvent", ORRERY_CLASS(InputField::SubmitEvent),    \
         .parent = &ClassOf<Events::FenraEvent<orrery::String*>>, .enclosing = &ClassOf<InputField>,                  \
         .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSerializable},                                    \
        {.namespaceName = layout_tables::kNamespace, .name = "OnChangeEvent", ORRERY_CLASS(InputField::OnChangeEvent), \
         .parent = &ClassOf<Events::FenraEvent<orrery::String*>>, .enclosing = &ClassOf<InputField>,                  \
         .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSerializable},                                    \
        {.namespaceName = layout_tables::kNamespace, .name = "OnValidateInput",                                       \
         ORRERY_CLASS(InputField::OnValidateInput), .parent = &ClassOf<orrery::MulticastDelegate>,                    \
         .enclosing = &ClassOf<InputField>, .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSealed,        \
         .methods = input_field_tables::kValidateMethods}
