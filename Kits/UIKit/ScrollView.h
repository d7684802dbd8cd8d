#pragma once

// FenraUI.ScrollView: moves a clipping panel's content under its clip
// region as pointers drag it (the panel's transform moves one way, its clip
// offset the other, so the region stays on screen). Released, the content
// glides on with its momentum; dragged or glided beyond its bounds, it is
// pulled back inside by a spring (SpringPanel). Content smaller than the
// region rests at the content pivot's side. Objects under the view that
// take pointers forward their drags with FenraUI.DragScrollView.
//
// FenraUI.SpringPanel: eases a panel's object toward a local position,
// strength per second, then runs its finished callbacks and stops.

#include <cstdint>

#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Panel.h"

namespace FenraUI
{
enum class ScrollMovement : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Unrestricted = 2,
};

enum class DragEffect : int32_t
{
    None = 0,
    Momentum = 1,
    MomentumAndSpring = 2,
};

class ScrollView : public FenraEngine::ScriptBehaviour
{
public:
    int32_t movement;
    int32_t dragEffect;
    bool restrictWithinPanel;
    // Share of the drag speed kept as momentum, per cent.
    float momentumAmount;
    // Pivot (Widget.h's numbering) the content rests at when it is smaller than the region.
    int32_t contentPivot;
    ScrollBar* horizontalScrollBar;
    ScrollBar* verticalScrollBar;
    EventCallbackList* onDragFinished;
    // The first movement of a drag; the content coming to rest after a drag or its glide.
    EventCallbackList* onDragStarted;
    EventCallbackList* onStoppedMoving;

    void Construct();
    void Start();
    void Update();
    void OnPress(bool pressed) { Press(pressed); }
    void OnDrag(FenraEngine::Vector2 delta) { Drag(delta); }

    void Press(bool pressed);
    // A pointer's movement in screen pixels.
    void Drag(FenraEngine::Vector2 delta);
    // Moves the content by the offset in the panel's space.
    void MoveRelative(FenraEngine::Vector3 offset);
    // Brings the content inside the region, at once or by the spring; false when it was inside.
    bool RestrictWithinBounds(bool instant);
    // Puts the content at its start: its content-pivot side on the region's.
    void ResetPosition();
    bool get_isDragging() { return m_Pressed && m_Dragged; }
    FenraEngine::Vector3 get_momentum() { return m_Momentum; }
    // The content's rectangle in the panel's space (x0, y0, x1, y1).
    FenraEngine::Vector4 get_bounds();
    Panel* get_panel();
    void UpdateScrollbars();

    Panel* m_Panel;
    FenraEngine::Vector3 m_Momentum;
    bool m_Pressed;
    bool m_Dragged;

private:
    // The move that brings the content inside the region; `align` rests smaller content at the pivot always.
    FenraEngine::Vector3 ConstrainOffset(bool align);
    FenraEngine::Vector3 Filter(FenraEngine::Vector3 offset);
};

class DragScrollView : public FenraEngine::ScriptBehaviour
{
public:
    ScrollView* scrollView;

    void Start();
    void OnPress(bool pressed);
    void OnDrag(FenraEngine::Vector2 delta);
};

class SpringPanel : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Vector3 target;
    float strength;
    EventCallbackList* onFinished;

    void Construct();
    void Update();
    // Starts (or redirects) the object's spring toward the local position.
    static SpringPanel* Begin(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 position, float strength);
    static void Stop(FenraEngine::GameObject* gameObject);
};
}
