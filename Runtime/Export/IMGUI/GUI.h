#pragma once

// The immediate-mode GUI's script calls of "FenraEngine.IMGUIModule.dll":
// FenraEngine.GUI (colours, skin, matrix, label, box, button, repeat button,
// texture drawing, windows), FenraEngine.GUIUtility (the GUI pass's start
// and end, control ids, the hot control), FenraEngine.GUIClip and
// FenraEngine.GUITargetAttribute. Drawing calls work only inside OnGUI and
// window functions.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"

namespace FenraEngine
{
class Material;
class Texture;

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};

// A script's window function: takes the window id.
class WindowFunction : public orrery::MulticastDelegate
{
public:
    void Invoke(int32_t id);
};

// A slider's drag, kept per control id.
class GUISliderDragState : public orrery::Object
{
public:
    float dragStartPos;
    float dragStartValue;
    bool isDragging;
};

// A scroll view's area, content and wheel scroll, kept per control id.
class GUIScrollViewState : public orrery::Object
{
public:
    Rect position;
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    // scrollPosition replaces the caller's at the next BeginScrollView.
    bool apply;
};

// Thrown to leave the GUI code of the current event at once.
class ExitGUIException : public orrery::Exception
{
};

class GUIUtility : public orrery::Object
{
public:
    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect rect);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static void set_mouseUsed(bool value);
    static float get_pixelsPerPoint();
    static GUISkin* GetDefaultSkin();
    static void ExitGUI();
    static orrery::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(orrery::String* value);
    static int32_t Internal_GetGUIDepth();
    // The state object of exactly that type kept for the control id.
    static orrery::Object* GetControlState(orrery::ReflectionType* type, int32_t controlID);
    // The GUI matrix times a rotation of angle degrees about the GUI point.
    static void RotateAroundPivot(float angle, Vector2 pivotPoint);

    // The engine's calls around every OnGUI.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(orrery::Object* exception);
    static bool EndContainerGUIFromException(orrery::Object* exception);
    static bool ProcessEvent(int32_t instanceID, void* nativeEventPointer);
    static void TakeCapture();
    static void RemoveCapture();

    struct Statics
    {
        int32_t s_SkinMode;
        // The behaviour whose OnGUI runs now.
        int32_t s_OriginalID;
    };
    static Statics& GetStatics();
};

class GUIClip : public orrery::Object
{
public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    static Vector2 Unclip(Vector2 point);
    static Matrix4x4 GetMatrix();
    static void SetMatrix(Matrix4x4 matrix);
};

// On which displays a behaviour's OnGUI runs (a bit per display).
class GUITargetAttribute : public orrery::Attribute
{
public:
    int32_t displayMask;
    // The mask of the method's attribute, or -1 (every display) without one.
    static int32_t GetGUITargetAttrValue(orrery::ReflectionType* type, orrery::String* methodName);
};

class GUI : public orrery::Object
{
public:
    static Color get_color();
    static void set_color(Color value);
    static void set_contentColor(Color value);
    static void set_changed(bool value);
    static Material* get_blendMaterial();
    static Material* get_blitMaterial();
    static Material* get_roundedRectMaterial();
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();
    static int32_t get_scrollTroughSide();
    static void set_scrollTroughSide(int32_t value);
    // Ticks of the wall clock (100 ns).
    static int64_t get_nextScrollStepTime();
    static void set_nextScrollStepTime(int64_t value);
    static GUISkin* get_skin();
    static void set_skin(GUISkin* value);
    static Matrix4x4 get_matrix();
    static void set_matrix(Matrix4x4 value);

    static void Label(Rect position, orrery::String* text);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void Box(Rect position, orrery::String* text);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, orrery::String* text);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    static bool RepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focus);
    // A thumb of extent size (in value units) between start and end; id 0 takes one.
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, bool horiz, int32_t id);
    // A slider between two arrow buttons; its part styles come from the skin by the style's name.
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* slider,
                          GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton, bool horiz);
    // True when the held arrow takes a step now: at once, then after a pause, then repeating.
    static bool ScrollerArrowButton(int32_t scrollerID, Rect rect, GUIStyle* style);
    static void DrawTexture(Rect position, Texture* image);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                            Color color, float borderWidth, float borderRadius);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                            Color color, Vector4 borderWidths, float borderRadius);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect,
                            Color color, Vector4 borderWidths, Vector4 borderRadiuses);
    // The screen and source rectangles of a texture of the aspect drawn into position.
    static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect* outScreenRect,
                                            Rect* outSourceRect);

    // Later drawing is relative to the group's rectangle and clipped by it.
    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    // Draws the style behind the group unless both content and style are none.
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style, Vector2 scrollOffset);
    static void EndGroup();

    // Content in viewRect seen through position, offset by the scroll position,
    // with scrollbars where it does not fit (or always, when asked).
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    // The wheel over the view scrolls it at the next BeginScrollView.
    static void EndScrollView(bool handleScrollWheel);

    static Rect Window(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* function, GUIContent* title, GUIStyle* style,
                         GUISkin* skin, bool forceRectOnLayout);
    // The engine's call of a window's function, with the window's skin current.
    static void CallWindowDelegate(WindowFunction* function, int32_t id, int32_t ownerID, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);
    // Moves the window being drawn while its title bar (the top 20 points) is dragged.
    static void DragWindow();
    static void DragWindow(Rect position);

    struct Statics
    {
        float scrollStepSize;
        int32_t scrollControlId;
        int32_t boxHint;
        int32_t repeatButtonHint;
        int32_t sliderHint;
        int32_t beginGroupHint;
        int32_t scrollViewHint;
        int32_t scrollTroughSide;
        int64_t nextScrollStepTime;
        GUISkin* s_Skin;
        // The states of the scroll views open now, innermost last.
        orrery::List<GUIScrollViewState*>* scrollViewStates;
        bool initialized;
    };

    // ArgumentException outside OnGUI.
    static void RequireOnGUI();

private:
    static Statics& GetStatics();
    static void DoSetSkin(GUISkin* skin);
};
}

// Makes "FenraEngine.IMGUIModule.dll" known to the managed runtime, once per process.
void RegisterEngineIMGUIModule();
