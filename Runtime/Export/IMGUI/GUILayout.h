#pragma once

// The automatic layout of "FenraEngine.IMGUIModule.dll". In the Layout event
// laid-out calls record a tree of cells (GUILayoutCell) in stacks
// (GUILayoutStack); at its end the tree is measured and placed, widths
// before heights; every later event of the frame hands the placed
// rectangles out again in call order. GUILayoutUtility keeps one record per
// GUI owner; GUILayout holds the laid-out controls.

#include <cstdint>
#include <string>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/IMGUI/GUIStyle.h"

namespace FenraEngine
{
enum class GUILayoutHintKind : int32_t
{
    fixedWidth = 0,
    fixedHeight = 1,
    minWidth = 2,
    maxWidth = 3,
    minHeight = 4,
    maxHeight = 5,
    stretchWidth = 6,
    stretchHeight = 7,
    spacing = 13,
};

// A size hint of a laid-out call. The stretch kinds and spacing read the
// value as a whole number.
class GUILayoutHint : public orrery::Object
{
public:
    GUILayoutHintKind kind;
    float value;

    static GUILayoutHint* Make(GUILayoutHintKind kind, float value);
};
using GUILayoutHints = orrery::ArrayOf<GUILayoutHint*>;

class GUILayoutCell : public orrery::Object
{
public:
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* m_Style;

    void Construct(float minW, float maxW, float minH, float maxH, GUIStyle* style);
    void Construct(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutHints* hints);

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);

    virtual RectOffset* get_margin();
    virtual void ComputeWidth() {}
    virtual void ComputeHeight() {}
    virtual void PlaceHorizontally(float x, float width);
    virtual void PlaceVertically(float y, float height);
    virtual void AdoptStyle(GUIStyle* style);
    virtual void ApplyHints(GUILayoutHints* hints);
    orrery::String* ToString() override;

    struct Statics
    {
        int32_t indent;
    };
    static Statics& GetStatics();

protected:
    // The cell's description line, without indentation.
    std::string DescribeLine();
};

class GUILayoutStack : public GUILayoutCell
{
public:
    orrery::List<GUILayoutCell*>* cells;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool sameSize;
    bool isWindow;
    int32_t windowId;
    int32_t cursor;
    int32_t stretchableCountX;
    int32_t stretchableCountY;
    bool userSpecifiedWidth;
    bool userSpecifiedHeight;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    RectOffset* ownMargin;

    void Construct();

    RectOffset* get_margin() override { return ownMargin; }
    void AdoptStyle(GUIStyle* style) override;
    void ApplyHints(GUILayoutHints* hints) override;
    void ComputeWidth() override;
    void ComputeHeight() override;
    void PlaceHorizontally(float x, float width) override;
    void PlaceVertically(float y, float height) override;
    orrery::String* ToString() override;

    // The next recorded cell of a replaying event; ArgumentException past the last.
    GUILayoutCell* NextCell();
    void Rewind() { cursor = 0; }
    void Append(GUILayoutCell* cell) { cells->Add(cell); }

    // The members one axis of the passes reads and writes.
    struct Axis;

private:
    void ComputeAxis(const Axis& axis);
    void PlaceAxis(const Axis& axis, float position, float size);
};

// The stack of a laid-out scroll view: its content may be larger than the
// view; clientWidth and clientHeight are the content's placed size.
class GUILayoutScrollStack : public GUILayoutStack
{
public:
    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    bool needsVerticalScrollbar;
    GUIStyle* horizontalScrollbar;
    GUIStyle* verticalScrollbar;

    void Construct();
    void ComputeWidth() override;
    void PlaceHorizontally(float x, float width) override;
    void ComputeHeight() override;
    void PlaceVertically(float y, float height) override;
};

// Content whose height depends on its width: measured once its width is placed.
class GUIWrappedTextCell : public GUILayoutCell
{
public:
    GUIContent* content;
    float forcedMinHeight;
    float forcedMaxHeight;

    void Construct(GUIStyle* style, GUIContent* content, GUILayoutHints* hints);
    void ComputeWidth() override;
    void ComputeHeight() override;
};

class GUILayoutCache : public orrery::Object
{
public:
    GUILayoutStack* root;
    orrery::List<GUILayoutStack*>* openStacks;
    GUILayoutStack* floating;

    void Construct();
    // A fresh root, pushed as the only open stack, and a fresh floating stack.
    void Reset();
};

class GUILayoutUtility : public orrery::Object
{
public:
    static GUILayoutCache* SelectCache(int32_t id, bool isWindow);
    static void BeginLayout(int32_t ownerId);
    static void BeginWindowLayout(int32_t windowId, GUIStyle* style, GUILayoutHints* hints);
    static void PerformLayout();
    static void PerformFullScreenLayout();
    static void LayoutRootStack(GUILayoutStack* stack);
    static void LayoutFloatingStacks(GUILayoutStack* floating);
    // A new stack of the type (a GUILayoutStack kind; ArgumentException otherwise).
    static GUILayoutStack* CreateStackOfType(orrery::ReflectionType* type);
    static GUILayoutStack* BeginStack(GUIStyle* style, GUILayoutHints* hints, orrery::ReflectionType* type);
    // As BeginStack, among the floating stacks that are laid out on their own.
    static GUILayoutStack* BeginAreaStack(GUIStyle* style, orrery::ReflectionType* type);
    static void EndStack();
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static Rect GetRect(float width, float height, GUIStyle* style, GUILayoutHints* hints);
    static GUIStyle* get_spaceStyle();
    // The rectangle the window list keeps for the window id, and its change.
    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect rect);

    struct Statics
    {
        orrery::Dictionary<int32_t, GUILayoutCache*>* storedLayouts;
        orrery::Dictionary<int32_t, GUILayoutCache*>* storedWindows;
        GUILayoutCache* current;
        Rect placeholderRect;
        GUIStyle* spaceStyle;
    };
    static Statics& GetStatics();

private:
    static GUILayoutCache* Current();
    // Records a new stack into root, or replays root's next one, and makes it the innermost.
    static GUILayoutStack* OpenStack(GUILayoutStack* root, GUIStyle* style, GUILayoutHints* hints,
                                     orrery::ReflectionType* type);
    static void LayoutScreen(bool limitToRoot);
};

class WindowFunction;

// The laid-out window's own window function: sets up the window's root
// stack, then calls the script's function.
class GUIWindowLayoutCall : public orrery::Object
{
public:
    WindowFunction* func;
    Rect screenRect;
    GUILayoutHints* hints;
    GUIStyle* style;

    void Construct(WindowFunction* function, Rect rect, GUIContent* content, GUILayoutHints* options, GUIStyle* windowStyle);
    void DoWindow(int32_t windowId);
};

class GUILayout : public orrery::Object
{
public:
    static void Label(orrery::String* text);
    static void Label(orrery::String* text, GUILayoutHints* hints);
    static bool Button(orrery::String* text);
    static bool Button(orrery::String* text, GUILayoutHints* hints);
    static void Space(float pixels);
    static void BeginVertical(GUILayoutHints* hints);
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static void EndVertical();
    static void BeginHorizontal(GUILayoutHints* hints);
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static void EndHorizontal();
    // A stack laid out to exactly the screen rectangle, drawn in a group there.
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void EndArea();
    // A view onto laid-out content that may be larger than it, with the skin's scrollbars.
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutHints* hints);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background,
                                   GUILayoutHints* hints);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);
    static Rect Window(int32_t id, Rect screenRect, WindowFunction* func, orrery::String* text, GUILayoutHints* hints);
    static Rect DoWindow(int32_t id, Rect screenRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
                         GUILayoutHints* hints);
    static GUILayoutHint* Width(float width);
    static GUILayoutHint* Height(float height);
};
}
