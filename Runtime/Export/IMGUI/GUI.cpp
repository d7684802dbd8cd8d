/*
 * Implements the immediate-mode GUI layer on top of native internal calls: pass setup and
 * teardown, clipping, skins, and controls that react to the current event. BeginGUI stores the
 * skin mode and owner id, resets the skin and may start layout; controls then run, and EndGUI
 * places recorded layout before leaving the native GUI state. A control takes an id, looks at the
 * event's type and either draws or handles input, with the native hot control remembering who owns
 * a mouse press. Windows run their function inside a layout of their own, under a skin that is
 * swapped in and then put back.
 */
#include "Runtime/Export/IMGUI/GUI.h"

#include <chrono>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/IMGUI/Event.h"
#include "Runtime/Export/IMGUI/GUILayout.h"

namespace FenraEngine
{
namespace
{
using orrery::InternalCall;

// Distinct hints of the controls made here.
constexpr int32_t kBoxHint = 0x426f7801;
constexpr int32_t kRepeatButtonHint = 0x52427402;
constexpr int32_t kSliderHint = 0x536c6403;
constexpr int32_t kBeginGroupHint = 0x47727004;
constexpr int32_t kScrollViewHint = 0x53637605;
constexpr int32_t kDragWindowHint = 0x44725706;

bool Contains(const Rect& rect, Vector2 point)
{
    return rect.Contains(point);
}

// Microseconds times ten gives units of 100 nanoseconds, so one second counts as 10,000,000. The
// count starts at the system clock's own epoch, so values are meant to be compared with others
// from this function.
int64_t NowTicks()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() *
           10;
}
}

// WindowFunction ---------------------------------------------------------------------

void WindowFunction::Invoke(int32_t id)
{
    // The argument list holds addresses, not values. It points at this call's own copy of id,
    // which stays alive until DynamicInvoke returns.
    void* arguments[] = {&id};
    DynamicInvoke(arguments);
}

// GUIUtility -------------------------------------------------------------------------

GUIUtility::Statics& GUIUtility::GetStatics()
{
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<GUIUtility>()));
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    static InternalCall<int32_t(int32_t, int32_t)> s_Call(
        "FenraEngine.GUIUtility::GetControlID(System.Int32,FenraEngine.FocusType)");
    return s_Call(hint, static_cast<int32_t>(focus));
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect rect)
{
    static InternalCall<int32_t(int32_t, int32_t, Rect*)> s_Call(
        "FenraEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,FenraEngine.FocusType,"
        "FenraEngine.Rect&)");
    return s_Call(hint, static_cast<int32_t>(focus), &rect);
}

int32_t GUIUtility::get_hotControl()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.GUIUtility::Internal_GetHotControl()");
    return s_Call();
}

void GUIUtility::set_hotControl(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
    s_Call(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.GUIUtility::Internal_GetKeyboardControl()");
    return s_Call();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)");
    s_Call(value);
}

void GUIUtility::set_mouseUsed(bool value)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GUIUtility::set_mouseUsed(System.Boolean)");
    s_Call(value ? 1 : 0);
}

float GUIUtility::get_pixelsPerPoint()
{
    static InternalCall<float()> s_Call("FenraEngine.GUIUtility::Internal_GetPixelsPerPoint()");
    return s_Call();
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    static InternalCall<GUISkin*(int32_t)> s_Call("FenraEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
    // Uses the mode stored by the latest BeginGUI, so the answer follows the pass that is running.
    return s_Call(GetStatics().s_SkinMode);
}

void GUIUtility::ExitGUI()
{
    // Leaves the GUI code by unwinding the stack. EndGUIFromException recognises this exception
    // class and reports it as handled.
    orrery::ThrowNew<ExitGUIException>("");
}

orrery::String* GUIUtility::get_systemCopyBuffer()
{
    static InternalCall<orrery::String*()> s_Call("FenraEngine.GUIUtility::get_systemCopyBuffer()");
    return s_Call();
}

void GUIUtility::set_systemCopyBuffer(orrery::String* value)
{
    static InternalCall<void(orrery::String*)> s_Call("FenraEngine.GUIUtility::set_systemCopyBuffer(System.String)");
    s_Call(value);
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.GUIUtility::Internal_GetGUIDepth()");
    return s_Call();
}

orrery::Object* GUIUtility::GetControlState(orrery::ReflectionType* type, int32_t controlID)
{
    return GUIStateObjects::GetStateObject(type, controlID);
}

void GUIUtility::RotateAroundPivot(float angle, Vector2 pivotPoint)
{
    // The current matrix is saved and replaced by the identity while the pivot is unclipped, so it
    // has no part in that conversion. The last line installs the combined matrix, which also ends
    // the temporary identity.
    const Matrix4x4 matrix = GUIClip::GetMatrix();
    GUIClip::SetMatrix(Matrix4x4::get_identity());
    const Vector2 pivot = GUIClip::Unclip(pivotPoint);
    const Vector3 one(1.0f, 1.0f, 1.0f);
    // Read from right to left: move the pivot to the origin, rotate about z, move back. With a
    // pivot of (100, 50), that point goes to (0, 0), is unchanged by the rotation and returns to
    // (100, 50), so it stays fixed for whatever angle is given.
    const Matrix4x4 rotation = Matrix4x4::TRS(Vector3(pivot.x, pivot.y, 0.0f), Quaternion::Euler(0.0f, 0.0f, angle), one) *
                               Matrix4x4::TRS(Vector3(-pivot.x, -pivot.y, 0.0f), Quaternion::get_identity(), one);
    // Multiplying on the left applies the rotation after the transform that was already in force,
    // so earlier scaling or rotation is kept.
    GUIClip::SetMatrix(rotation * matrix);
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    Statics& statics = GetStatics();
    // Must be stored before the skin is reset: set_skin(nullptr) falls through to GetDefaultSkin,
    // which reads this mode. The reset also goes through RequireOnGUI, so the native GUI depth has
    // to be above zero by the time this method is called.
    statics.s_SkinMode = skinMode;
    // Kept for the rest of the pass: DoWindow hands it to the engine with each window, and EndGUI
    // uses it to select the layout cache again.
    statics.s_OriginalID = instanceID;
    // The default skin applies in every pass, and nothing has changed yet.
    GUI::set_skin(nullptr);
    GUI::set_changed(false);
    if (useGUILayout != 0)
        GUILayoutUtility::BeginLayout(instanceID);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    static InternalCall<void()> s_Exit("FenraEngine.GUIUtility::Internal_ExitGUI()");
    // The native exit call has to happen on both paths, so the catch block repeats it before
    // rethrowing. Without it a failure in layout would leave the native GUI state entered.
    try
    {
        // The Layout event ends by measuring and placing what it recorded.
        if (Event::get_current()->get_type() == EventType::Layout)
        {
            // Type 1 runs the ordinary layout and type 2 the full-screen one; with other values
            // nothing is placed, but the cache is still selected below.
            if (layoutType == 1)
                GUILayoutUtility::PerformLayout();
            else if (layoutType == 2)
                GUILayoutUtility::PerformFullScreenLayout();
            // CallWindowDelegate switches to a window's cache with the flag true. Selecting the
            // owner's id with false returns to the non-window cache, and this has to wait until
            // the layout above has been performed.
            GUILayoutUtility::SelectCache(GetStatics().s_OriginalID, false);
        }
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        s_Exit();
        throw;
    }
    s_Exit();
}

bool GUIUtility::EndGUIFromException(orrery::Object* exception)
{
    static InternalCall<void()> s_Exit("FenraEngine.GUIUtility::Internal_ExitGUI()");
    // The native state is left first, whatever the exception turns out to be. The result then
    // tells an intended ExitGUI, which gives true, from a null or another exception class, which
    // gives false.
    s_Exit();
    // Calls made here raise their exceptions as they are: none arrives wrapped in an invocation exception.
    return exception != nullptr && exception->GetClass() == orrery::ClassOf<ExitGUIException>();
}

bool GUIUtility::EndContainerGUIFromException(orrery::Object*)
{
    return false;
}

bool GUIUtility::ProcessEvent(int32_t, void*)
{
    return false;
}

void GUIUtility::TakeCapture() {}

void GUIUtility::RemoveCapture() {}

// GUIClip ------------------------------------------------------------------------------

void GUIClip::Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    static InternalCall<void(Rect*, Vector2*, Vector2*, int32_t)> s_Call(
        "FenraEngine.GUIClip::INTERNAL_CALL_Internal_Push(FenraEngine.Rect&,FenraEngine.Vector2&,FenraEngine.Vector2&,"
        "System.Boolean)");
    s_Call(&screenRect, &scrollOffset, &renderOffset, resetOffset ? 1 : 0);
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    Internal_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    static InternalCall<void()> s_Call("FenraEngine.GUIClip::Internal_Pop()");
    s_Call();
}

Vector2 GUIClip::Unclip(Vector2 point)
{
    static InternalCall<void(Vector2*)> s_Call("FenraEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2(FenraEngine.Vector2&)");
    // The point is both input and output: the engine overwrites this local copy, and the caller's
    // vector is untouched.
    s_Call(&point);
    return point;
}

Matrix4x4 GUIClip::GetMatrix()
{
    static InternalCall<void(Matrix4x4*)> s_Call("FenraEngine.GUIClip::INTERNAL_CALL_GetMatrix(FenraEngine.Matrix4x4&)");
    Matrix4x4 matrix = Matrix4x4::get_identity();
    s_Call(&matrix);
    return matrix;
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    static InternalCall<void(Matrix4x4*)> s_Call("FenraEngine.GUIClip::INTERNAL_CALL_SetMatrix(FenraEngine.Matrix4x4&)");
    s_Call(&matrix);
}

// GUITargetAttribute ---------------------------------------------------------------------

int32_t GUITargetAttribute::GetGUITargetAttrValue(orrery::ReflectionType* type, orrery::String* methodName)
{
    // Null arguments are rejected here, whereas a method that cannot be found is an ordinary
    // outcome with the result -1.
    orrery::Class* klass = orrery_api_class_of_reflection_type(orrery::NullCheck(type));
    const std::string name = orrery::NullCheck(methodName)->ToUtf8();
    // The flags accept public and non-public instance methods, so a private handler is found as
    // well, while a static one is not asked for.
    const orrery::Method* method = orrery::FindMethodWithFlags(
        klass, name, orrery::kBindingInstance | orrery::kBindingPublic | orrery::kBindingNonPublic, {});
    if (method == nullptr)
        return -1;
    orrery::Array* attributes = orrery::GetCustomAttributes(method, orrery::ClassOf<orrery::Attribute>(), true);
    // A missing attribute array is treated as an empty one, so the loop is skipped and the result
    // is -1.
    const int32_t count = attributes != nullptr ? attributes->GetLength() : 0;
    auto** items = attributes != nullptr ? static_cast<orrery::Object**>(attributes->GetData()) : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        // Compares the exact class, so an attribute derived from GUITargetAttribute is passed
        // over. The first match decides.
        if (items[i] != nullptr && items[i]->GetClass() == orrery::ClassOf<GUITargetAttribute>())
            return static_cast<GUITargetAttribute*>(items[i])->displayMask;
    }
    return -1;
}

// GUI ------------------------------------------------------------------------------------------

GUI::Statics& GUI::GetStatics()
{
    auto& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<GUI>()));
    // The defaults are filled in on first access rather than at class load, and this relies on the
    // flag starting as false in the static storage. The skin and the trough side are not set here,
    // so they keep the values the storage already has.
    if (!statics.initialized)
    {
        statics.initialized = true;
        statics.scrollStepSize = 10.0f;
        statics.boxHint = kBoxHint;
        statics.repeatButtonHint = kRepeatButtonHint;
        statics.sliderHint = kSliderHint;
        statics.beginGroupHint = kBeginGroupHint;
        statics.scrollViewHint = kScrollViewHint;
        // Starting at the present moment means that a later clock reading is already past the
        // first step time.
        statics.nextScrollStepTime = NowTicks();
        statics.scrollViewStates = orrery::List<GUIScrollViewState*>::New();
    }
    return statics;
}

void GUI::RequireOnGUI()
{
    // The depth is above zero only between entering and leaving a native GUI pass. Public entry
    // points call this before touching GUI state, so misuse ends in an ArgumentException.
    if (GUIUtility::Internal_GetGUIDepth() <= 0)
        orrery::ThrowNew<orrery::ArgumentException>("You can only call GUI functions from inside OnGUI.");
}

Color GUI::get_color()
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.GUI::INTERNAL_get_color(FenraEngine.Color&)");
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    s_Call(&color);
    return color;
}

void GUI::set_color(Color value)
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.GUI::INTERNAL_set_color(FenraEngine.Color&)");
    s_Call(&value);
}

void GUI::set_contentColor(Color value)
{
    static InternalCall<void(Color*)> s_Call("FenraEngine.GUI::INTERNAL_set_contentColor(FenraEngine.Color&)");
    s_Call(&value);
}

void GUI::set_changed(bool value)
{
    static InternalCall<void(int32_t)> s_Call("FenraEngine.GUI::set_changed(System.Boolean)");
    s_Call(value ? 1 : 0);
}

Material* GUI::get_blendMaterial()
{
    static InternalCall<Material*()> s_Call("FenraEngine.GUI::get_blendMaterial()");
    return s_Call();
}

Material* GUI::get_blitMaterial()
{
    static InternalCall<Material*()> s_Call("FenraEngine.GUI::get_blitMaterial()");
    return s_Call();
}

Material* GUI::get_roundedRectMaterial()
{
    static InternalCall<Material*()> s_Call("FenraEngine.GUI::get_roundedRectMaterial()");
    return s_Call();
}

bool GUI::get_usePageScrollbars()
{
    static InternalCall<int32_t()> s_Call("FenraEngine.GUI::get_usePageScrollbars()");
    return s_Call() != 0;
}

void GUI::InternalRepaintEditorWindow()
{
    static InternalCall<void()> s_Call("FenraEngine.GUI::InternalRepaintEditorWindow()");
    s_Call();
}

int32_t GUI::get_scrollTroughSide()
{
    return GetStatics().scrollTroughSide;
}

void GUI::set_scrollTroughSide(int32_t value)
{
    GetStatics().scrollTroughSide = value;
}

int64_t GUI::get_nextScrollStepTime()
{
    return GetStatics().nextScrollStepTime;
}

void GUI::set_nextScrollStepTime(int64_t value)
{
    GetStatics().nextScrollStepTime = value;
}

GUISkin* GUI::get_skin()
{
    RequireOnGUI();
    return GetStatics().s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    RequireOnGUI();
    DoSetSkin(value);
}

void GUI::DoSetSkin(GUISkin* skin)
{
    // A skin that tests false is replaced by the default for the current skin mode. No depth check
    // is made here, unlike in set_skin, so CallWindowDelegate can swap skins directly.
    if (!FenraEngine::Object::op_Implicit(skin))
        skin = GUIUtility::GetDefaultSkin();
    GetStatics().s_Skin = skin;
    // Tested a second time because the default lookup may also yield nothing. The static then
    // holds that empty value and no skin is made current.
    if (FenraEngine::Object::op_Implicit(skin))
        skin->MakeCurrent();
}

Matrix4x4 GUI::get_matrix()
{
    return GUIClip::GetMatrix();
}

void GUI::set_matrix(Matrix4x4 value)
{
    GUIClip::SetMatrix(value);
}

void GUI::Label(Rect position, orrery::String* text)
{
    Label(position, GUIContent::Temp(text), orrery::NullCheck(get_skin())->get_label());
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    static InternalCall<void(Rect*, GUIContent*, void*)> s_Call(
        "FenraEngine.GUI::INTERNAL_CALL_DoLabel(FenraEngine.Rect&,FenraEngine.GUIContent,System.IntPtr)");
    RequireOnGUI();
    // The engine receives the style's native pointer, not the managed object, so a null style has
    // to be caught here before m_Ptr is read.
    s_Call(&position, content, orrery::NullCheck(style)->m_Ptr);
}

void GUI::Box(Rect position, orrery::String* text)
{
    Box(position, GUIContent::Temp(text), orrery::NullCheck(get_skin())->get_box());
}

void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    RequireOnGUI();
    // The id is requested for each event type, although only Repaint uses it. Ids depend on the
    // order of requests, so skipping one in some passes would shift the ids of the controls that
    // follow.
    const int32_t id = GUIUtility::GetControlID(GetStatics().boxHint, FocusType::Passive);
    if (Event::get_current()->get_type() == EventType::Repaint)
        orrery::NullCheck(style)->Draw(position, content, id, false);
}

bool GUI::Button(Rect position, orrery::String* text)
{
    return Button(position, GUIContent::Temp(text), orrery::NullCheck(get_skin())->get_button());
}

bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    static InternalCall<int32_t(Rect*, GUIContent*, void*)> s_Call(
        "FenraEngine.GUI::INTERNAL_CALL_DoButton(FenraEngine.Rect&,FenraEngine.GUIContent,System.IntPtr)");
    RequireOnGUI();
    return s_Call(&position, content, orrery::NullCheck(style)->m_Ptr) != 0;
}

bool GUI::RepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus)
{
    RequireOnGUI();
    const int32_t id = GUIUtility::GetControlID(GetStatics().repeatButtonHint, focus, position);
    Event* current = Event::get_current();
    // Taken once, before the switch, and shared by the press, release and repaint cases.
    const bool inside = Contains(position, current->get_mousePosition());
    // The type is asked for this control's id rather than read with get_type, so the engine can
    // filter the event according to which control holds the mouse.
    switch (current->GetTypeForControl(id))
    {
        case EventType::MouseDown:
            if (inside)
            {
                // Claims the mouse for this control, so the later release and repaint cases can
                // tell that the press began here. The press itself still returns false; true first
                // comes with a repaint or the release.
                GUIUtility::set_hotControl(id);
                current->Use();
            }
            return false;
        case EventType::MouseUp:
            // A release belongs to the control that took the press. Others leave the event unused,
            // so its owner can still receive it.
            if (GUIUtility::get_hotControl() != id)
                return false;
            // Ownership is given up even if the pointer has left the rectangle; only the return
            // value depends on being inside.
            GUIUtility::set_hotControl(0);
            current->Use();
            return inside;
        case EventType::Repaint:
            orrery::NullCheck(style)->Draw(position, content, id, false);
            // This is what makes the button repeat: each repaint returns true while the press is
            // held and the pointer is over it. Dragging off gives false, and dragging back gives
            // true again, because the hot control has not changed.
            return id == GUIUtility::get_hotControl() && inside;
        default: return false;
    }
}

void GUI::DrawTexture(Rect position, Texture* image)
{
    DrawTexture(position, image, ScaleMode::StretchToFill);
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode)
{
    DrawTexture(position, image, scaleMode, true);
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend)
{
    // An aspect of zero is a marker for the texture's own width divided by height, resolved in the
    // last overload.
    DrawTexture(position, image, scaleMode, alphaBlend, 0.0f);
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    // The current GUI colour is read at this point, so callers of the shorter overloads get the
    // tint in force at the time of the call. Zero borders and radii select the plain materials.
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, get_color(), 0.0f, 0.0f);
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                      Color color, float borderWidth, float borderRadius)
{
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, color,
                Vector4{borderWidth, borderWidth, borderWidth, borderWidth}, borderRadius);
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                      Color color, Vector4 borderWidths, float borderRadius)
{
    DrawTexture(position, image, scaleMode, alphaBlend, imageAspect, color, borderWidths,
                Vector4{borderRadius, borderRadius, borderRadius, borderRadius});
}

bool GUI::CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect* outScreenRect,
                                      Rect* outSourceRect)
{
    // Both aspects are width over height. The examples below use a 200 x 100 target, so its aspect
    // is 2.
    const float destAspect = position.m_Width / position.m_Height;
    const float a = imageAspect;
    switch (scaleMode)
    {
        case ScaleMode::StretchToFill:
            *outScreenRect = position;
            *outSourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
            return true;
        case ScaleMode::ScaleAndCrop:
            *outScreenRect = position;
            // The image is relatively taller than the target, so its top and bottom are cropped.
            // An image aspect of 1 gives height 0.5 and the source rectangle (0, 0.25, 1, 0.5),
            // the middle half of the texture.
            if (a < destAspect)
            {
                const float height = a / destAspect;
                *outSourceRect = Rect(0.0f, (1.0f - height) * 0.5f, 1.0f, height);
            }
            else
            {
                // The image is relatively wider, so its sides are cropped: an aspect of 4 gives
                // width 0.5 and the source (0.25, 0, 0.5, 1). Equal aspects also come here, with a
                // width of 1, so nothing is cropped.
                const float width = destAspect / a;
                *outSourceRect = Rect(0.5f - width * 0.5f, 0.0f, width, 1.0f);
            }
            return true;
        case ScaleMode::ScaleToFit:
            *outSourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
            if (a < destAspect)
            {
                // Full height, narrower and centred: an image aspect of 1 gives ratio 0.5, so x
                // moves by 0.5 * 200 * 0.5 = 50 and the width becomes 100.
                const float ratio = a / destAspect;
                *outScreenRect = Rect(position.m_XMin + (1.0f - ratio) * position.m_Width * 0.5f, position.m_YMin,
                                      ratio * position.m_Width, position.m_Height);
            }
            else
            {
                // Full width, lower and centred: an image aspect of 4 gives ratio 0.5, so y moves
                // by 0.5 * 100 * 0.5 = 25 and the height becomes 50.
                const float ratio = destAspect / a;
                *outScreenRect = Rect(position.m_XMin, position.m_YMin + (1.0f - ratio) * position.m_Height * 0.5f, position.m_Width,
                                      ratio * position.m_Height);
            }
            return true;
        // For another mode neither output is written, so the caller's rectangles keep what they
        // held.
        default: return false;
    }
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                      Color color, Vector4 borderWidths, Vector4 borderRadiuses)
{
    RequireOnGUI();
    // Drawing happens only in Repaint. The test comes before the texture check, so a missing
    // texture logs its warning once per repaint and not for other events.
    if (Event::get_current()->get_type() != EventType::Repaint)
        return;
    if (!FenraEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning(orrery::String::New("null texture passed to GUI.DrawTexture"));
        return;
    }
    // The sizes are integers, so they are converted before dividing; an integer division would
    // turn 100 / 200 into 0 instead of 0.5.
    if (imageAspect == 0.0f)
        imageAspect = float(image->get_width()) / float(image->get_height());
    // One non-zero border width or corner radius is enough to need the rounded material.
    const bool rounded = borderWidths.x != 0.0f || borderWidths.y != 0.0f || borderWidths.z != 0.0f ||
                         borderWidths.w != 0.0f || borderRadiuses.x != 0.0f || borderRadiuses.y != 0.0f ||
                         borderRadiuses.z != 0.0f || borderRadiuses.w != 0.0f;
    // The rounded material takes precedence, and alphaBlend then has no influence on the choice.
    // Otherwise it decides between blending and a plain blit.
    Material* material = rounded ? get_roundedRectMaterial() : alphaBlend ? get_blendMaterial() : get_blitMaterial();
    Internal_DrawTextureArguments arguments{};
    CalculateScaledTextureRects(position, scaleMode, imageAspect, &arguments.screenRect, &arguments.sourceRect);
    arguments.color = Color32(color);
    arguments.borderWidths = borderWidths;
    arguments.cornerRadiuses = borderRadiuses;
    arguments.pass = -1;
    arguments.texture = image;
    arguments.mat = material;
    Graphics::Internal_DrawTexture(arguments);
}

void GUI::BeginGroup(Rect position)
{
    BeginGroup(position, GUIContent::get_none(), GUIStyle::get_none(), Vector2{0.0f, 0.0f});
}

void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    BeginGroup(position, content, style, Vector2{0.0f, 0.0f});
}

void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style, Vector2 scrollOffset)
{
    RequireOnGUI();
    // Requested even when nothing will be drawn, so a group without a background uses up an id
    // just like one with it.
    const int32_t id = GUIUtility::GetControlID(GetStatics().beginGroupHint, FocusType::Passive);
    // Compares pointers with the shared none objects. A group with both of them has no visual part
    // and skips drawing and mouse handling; a different content or style is enough to enter.
    if (content != GUIContent::get_none() || style != GUIStyle::get_none())
    {
        Event* current = Event::get_current();
        if (current->get_type() == EventType::Repaint)
            orrery::NullCheck(style)->Draw(position, content, id, false);
        else if (position.Contains(current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // The clip is pushed for each event type, because input needs the group's coordinates as much
    // as drawing does. Each call has to be balanced by one EndGroup, or later controls stay inside
    // this clip.
    GUIClip::Push(position, scrollOffset, Vector2{0.0f, 0.0f}, false);
}

void GUI::EndGroup()
{
    RequireOnGUI();
    GUIClip::Pop();
}

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style)
{
    RequireOnGUI();
    return DoWindow(id, clientRect, function, title, style, get_skin(), true);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style,
                   GUISkin* skin, bool forceRectOnLayout)
{
    static InternalCall<void(int32_t, int32_t, Rect*, WindowFunction*, GUIContent*, GUIStyle*, GUISkin*, int32_t,
                             Rect*)>
        s_Call("FenraEngine.GUI::INTERNAL_CALL_Internal_DoWindow(System.Int32,System.Int32,FenraEngine.Rect&,"
               "FenraEngine.GUI/WindowFunction,FenraEngine.GUIContent,FenraEngine.GUIStyle,FenraEngine.GUISkin,"
               "System.Boolean,FenraEngine.Rect&)");
    Rect result(0.0f, 0.0f, 0.0f, 0.0f);
    // The owner id from BeginGUI goes along with the window id, so the engine knows which pass the
    // window came from. The resulting rectangle is written to the last argument.
    s_Call(id, GUIUtility::GetStatics().s_OriginalID, &clientRect, function, title, style, skin,
           forceRectOnLayout ? 1 : 0, &result);
    return result;
}

void GUI::CallWindowDelegate(WindowFunction* function, int32_t id, int32_t, GUISkin* skin, int32_t forceRect,
                             float width, float height, GUIStyle* style)
{
    // Selects the window's own cache, so its layout entries stay apart from those of the
    // surrounding GUI. This has to precede the BeginWindowLayout calls.
    GUILayoutUtility::SelectCache(id, true);
    // Read straight from the statics so it can be put back after the window function has run under
    // its own skin.
    GUISkin* remembered = GetStatics().s_Skin;
    // Read once before the window function runs, so the start and the end of this method take the
    // same branch even if the function changes the current event.
    const bool layout = Event::get_current()->get_type() == EventType::Layout;
    if (!layout)
    {
        GUILayoutUtility::BeginWindowLayout(id, GUIStyle::get_none(), nullptr);
    }
    else if (forceRect != 0)
    {
        // Fixed width and height hints pin the layout to the given size: 300 and 200 make a 300 x
        // 200 window regardless of its content. Without forceRect the style and content are left
        // to determine it.
        GUILayoutHints* size = GUILayoutHints::New(2);
        size->Data()[0] = GUILayout::Width(width);
        size->Data()[1] = GUILayout::Height(height);
        GUILayoutUtility::BeginWindowLayout(id, style, size);
    }
    else
    {
        GUILayoutUtility::BeginWindowLayout(id, style, nullptr);
    }
    DoSetSkin(skin);
    orrery::NullCheck(function)->Invoke(id);
    // Sizes can be computed only after the function has recorded its controls, so this follows the
    // call. Other events use the results of the Layout pass.
    if (layout)
        GUILayoutUtility::PerformLayout();
    DoSetSkin(remembered);
}

void GUI::DragWindow()
{
    // The default handle is a strip 20 units high along the top, made 10000 wide so that it spans
    // windows of ordinary width without asking for their size.
    DragWindow(Rect(0.0f, 0.0f, 10000.0f, 20.0f));
}

void GUI::DragWindow(Rect position)
{
    static InternalCall<void(Rect*)> s_Call("FenraEngine.GUI::INTERNAL_CALL_DragWindow(FenraEngine.Rect&)");
    RequireOnGUI();
    (void)kDragWindowHint;
    s_Call(&position);
}
}
