#pragma once

// The nested clip rectangles of GUI groups, scroll views and windows, with
// the script's GUI matrix. It keeps the current event's mouse position in
// the innermost clip's coordinates, says whether the mouse is inside what
// can be seen of it, and for a repaint sets the device projection so that
// GUI coordinates land in the clip, and the clip rectangle that masks GUI
// drawing. Main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

struct InputEvent;

struct GUIClipEntry
{
    // Clipped, in absolute GUI coordinates.
    Rectf physicalRect;
    // As pushed.
    Rectf screenRect;
    Vector2f scrollOffset;
    // Of this entry and all below.
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

struct GUIClipState
{
    dynamic_array<GUIClipEntry> stack{kMemDefault};
    float scale = 1.0f;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverseMatrix = Matrix4x4f::identity;
    Vector2f absoluteMouse{0.0f, 0.0f};
    Vector2f previousAbsoluteMouse{0.0f, 0.0f};
    Rectf visibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf baseRect{-10000.0f, -10000.0f, 40000.0f, 40000.0f};
    bool mouseInside = false;
    // Pixels per point of the state the clip belongs to.
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex = 0;

    void BeginOnGUI(InputEvent& event);
    // Reports an unbalanced stack (for events neither ignored nor used) and empties it.
    void EndOnGUI(InputEvent& event);
    void Push(InputEvent& event, const Rectf& rect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    // A matrix without an inverse is refused and the previous one stays.
    void SetMatrix(InputEvent& event, const Matrix4x4f& newMatrix);
    // From the innermost clip's coordinates to absolute GUI coordinates, and back.
    Vector2f Unclip(const Vector2f& point) const;
    Vector2f Clip(const Vector2f& point) const;
    // Empties the stack without checks (after an exception).
    void Clear() { stack.clear_dealloc(); }

    void Apply(InputEvent& event);
};

// The clip entry used in place of the top when the stack is empty.
const GUIClipEntry& GetDefaultGUIClipEntry();
// A point through a matrix as a 2D point with perspective division; (0, 0) when w is about 0.
Vector2f MultiplyGUIPoint(const Matrix4x4f& matrix, const Vector2f& point);
