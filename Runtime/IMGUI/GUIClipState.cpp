/*
 * Tracks nested GUI clips and maps the mouse and repaint drawing into the innermost one. An event
 * is bracketed by BeginOnGUI, which saves the absolute mouse, and EndOnGUI, which puts it back
 * into the event. In between, Push, Pop and SetMatrix change the stack or matrix and then call
 * Apply. Apply derives everything else from that state: the visible rectangle, the event's mouse
 * position and delta, the inside flag and, for repaints, the device matrices. Since it starts from
 * the saved absolute mouse each time, repeated calls do not accumulate.
 */
#include "Runtime/IMGUI/GUIClipState.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GUIEventQueue.h"

namespace
{
// Spans -10000 to 30000 on both axes and serves as the practically unbounded clip when nothing is
// pushed.
const Rectf kBaseRect(-10000.0f, -10000.0f, 40000.0f, 40000.0f);

// The mean length of the matrix's x and y axes: scales of 2 and 4 give 3. Taking lengths keeps
// rotation from changing the result.
float MatrixScale(const Matrix4x4f& m)
{
    const auto length = [](float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); };
    return (length(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0)) + length(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1))) * 0.5f;
}

// The bounds of a rectangle's four corners through a matrix.
Rectf TransformedBounds(const Matrix4x4f& matrix, const Rectf& rect)
{
    const Vector2f corners[4] = {
        MultiplyGUIPoint(matrix, Vector2f(rect.x, rect.y)),
        MultiplyGUIPoint(matrix, Vector2f(rect.x + rect.width, rect.y)),
        MultiplyGUIPoint(matrix, Vector2f(rect.x, rect.y + rect.height)),
        MultiplyGUIPoint(matrix, Vector2f(rect.x + rect.width, rect.y + rect.height)),
    };
    // All four corners are needed, since rotation or perspective can make any of them the extreme
    // one.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2f& corner : corners)
    {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}

// The right and bottom edges are excluded, so a point on the edge shared by two adjacent clips
// belongs to one of them only.
bool ContainsHalfOpen(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

bool Overlap(const Rectf& a, const Rectf& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rectf BoundingRect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

// What a repaint draws into: the active render texture, else the display.
void GetTargetSize(int32_t displayIndex, float& width, float& height)
{
    (void)displayIndex;
    width = height = 1.0f;
    if (RenderTexture* target = RenderTexture::GetActive(0))
    {
        width = float(target->GetDataWidth());
        height = float(target->GetDataHeight());
    }
    else if (ScreenManager* screen = GetScreenManager())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    // Apply divides by these sizes, so they are kept at 1 or more.
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
}
}

const GUIClipEntry& GetDefaultGUIClipEntry()
{
    // The scroll offset of 10000 cancels the rectangle's corner at -10000, so the content origin
    // is (0, 0) and coordinates pass through unchanged.
    static const GUIClipEntry kDefault{kBaseRect, kBaseRect, Vector2f(10000.0f, 10000.0f), Vector2f(0.0f, 0.0f),
                                       Vector2f(0.0f, 0.0f)};
    return kDefault;
}

// The point is taken at z = 0, so the matrix's third column plays no part.
Vector2f MultiplyGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    // Both positions are saved before Apply overwrites the event's mouse position and delta with
    // clip-local values.
    absoluteMouse = event.mousePosition;
    previousAbsoluteMouse = event.mousePosition - event.delta;
    matrix = inverseMatrix = Matrix4x4f::identity;
    stack.clear();
    baseRect = kBaseRect;
    Apply(event);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // An ignored or used event may leave entries behind without a report. They stay until the next
    // BeginOnGUI clears the stack.
    if (event.type != kInputEventIgnore && event.type != kInputEventUsed && !stack.empty())
    {
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        stack.clear();
    }
    scale = 1.0f;
    event.mousePosition = absoluteMouse;
    event.delta = absoluteMouse - previousAbsoluteMouse;
}

// Cuts the rectangle to its parent and stores it in absolute GUI coordinates. The sum of
// physicalRect's corner and scrollOffset is the entry's content origin, and cutting must not move
// it. Take a parent at (100, 100) sized 200 x 200 with scroll (0, -50), and push (10, 20, 50, 60).
// The top lands at 70, is cut to 100, and scroll.y becomes -30. The bottom is at 130, so the clip
// is 30 high and its content still starts at 70.
void GUIClipState::Push(InputEvent& event, const Rectf& rect, Vector2f scroll, const Vector2f& renderOffset,
                        bool resetOffset)
{
    float x = rect.x, y = rect.y;
    float xMax = rect.x + rect.width, yMax = rect.y + rect.height;
    Vector2f globalScroll(0.0f, 0.0f), render(0.0f, 0.0f);
    if (!stack.empty())
    {
        const GUIClipEntry& parent = stack.back();
        const Rectf& p = parent.physicalRect;
        // The incoming rectangle is relative to the parent's content origin, not to its visible
        // corner.
        const float ox = p.x + parent.scrollOffset.x, oy = p.y + parent.scrollOffset.y;
        x += ox;
        if (x < p.x)
        {
            scroll.x += x - p.x;
            x = p.x;
        }
        y += oy;
        if (y < p.y)
        {
            scroll.y += y - p.y;
            y = p.y;
        }
        yMax = std::min(yMax + oy, p.y + p.height);
        // The max with the already cut left edge gives a rectangle wholly outside the parent zero
        // width instead of a negative one. The y test below does the same for the height.
        xMax = std::max(x, std::min(xMax + ox, p.x + p.width));
        if (y >= yMax)
            yMax = y;
        globalScroll = parent.globalScrollOffset;
        render = parent.renderOffset;
    }
    const float w = xMax - x, h = yMax - y;
    GUIClipEntry entry;
    entry.screenRect = rect;
    if (!resetOffset)
    {
        entry.physicalRect = Rectf(x, y, w, h);
        entry.scrollOffset = scroll;
        entry.globalScrollOffset = globalScroll + scroll;
        entry.renderOffset = render + renderOffset;
    }
    else
    {
        // The inverse of the matrix's x and y scale; the small term keeps a scale of 0 from
        // dividing by zero. The passed scroll is then replaced by the matrix's translation in
        // unscaled units: a translation of 30 at scale 2 gives about 15.
        const float ix = 1.0f / (matrix.Get(0, 0) + 1e-6f), iy = 1.0f / (matrix.Get(1, 1) + 1e-6f);
        scroll = Vector2f(matrix.Get(0, 3) * ix, matrix.Get(1, 3) * iy);
        // Resizes about the centre: at scale 2, x = 0 and width 100 become about 25 and 50.
        entry.physicalRect = Rectf(x + w * (1.0f - ix) * 0.5f, y + h * (1.0f - iy) * 0.5f, w * ix, h * iy);
        entry.scrollOffset = scroll;
        entry.globalScrollOffset = globalScroll + scroll;
        // The parent's render offset is left out here, unlike in the branch above.
        entry.renderOffset = renderOffset + scroll + Vector2f(entry.physicalRect.x, entry.physicalRect.y);
    }
    stack.push_back(entry);
    Apply(event);
}

void GUIClipState::Pop(InputEvent& event)
{
    if (stack.empty())
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    stack.pop_back();
    Apply(event);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& newMatrix)
{
    // Inverted into a local, so a refused matrix leaves both members as a matching pair.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4(newMatrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    matrix = newMatrix;
    inverseMatrix = inverse;
    Apply(event);
}

Vector2f GUIClipState::Unclip(const Vector2f& point) const
{
    // The matrix comes first, then the top entry's content origin is added. With an empty stack,
    // the matrix alone decides.
    Vector2f result = MultiplyGUIPoint(matrix, point);
    if (!stack.empty())
    {
        const GUIClipEntry& top = stack.back();
        result += top.scrollOffset + Vector2f(top.physicalRect.x, top.physicalRect.y);
    }
    return result;
}

Vector2f GUIClipState::Clip(const Vector2f& point) const
{
    // With the identity matrix and a content origin of (100, 70), the absolute point (120, 90)
    // becomes (20, 20).
    Vector2f result = MultiplyGUIPoint(inverseMatrix, point);
    if (!stack.empty())
    {
        const GUIClipEntry& top = stack.back();
        result -= top.scrollOffset + Vector2f(top.physicalRect.x, top.physicalRect.y);
    }
    return result;
}

// Must run after each change to the stack or matrix, because visibleRect, scale, mouseInside and
// the event's mouse values are all derived here.
void GUIClipState::Apply(InputEvent& event)
{
    scale = MatrixScale(matrix);

    // The base rectangle goes through the inverse matrix so that it can be intersected with the
    // physical rectangle.
    const Rectf bounds = TransformedBounds(inverseMatrix, baseRect);
    if (stack.empty())
    {
        visibleRect = bounds;
    }
    else
    {
        const GUIClipEntry& top = stack.back();
        const Rectf& p = top.physicalRect;
        if (p.width > 1e-5f && p.height > 1e-5f && bounds.width > 1e-5f && bounds.height > 1e-5f)
        {
            // Shifts the bounds into the clip's content coordinates, then intersects them with the
            // clip. A clip at (100, 100) sized 200 x 200 with scroll (0, -50) sees (0, 50, 200,
            // 200).
            const float bx = bounds.x - p.x - top.scrollOffset.x, by = bounds.y - p.y - top.scrollOffset.y;
            visibleRect.x = std::max(-top.scrollOffset.x, bx);
            visibleRect.y = std::max(-top.scrollOffset.y, by);
            visibleRect.width = std::min(bx + bounds.width, p.width - top.scrollOffset.x) - visibleRect.x;
            visibleRect.height = std::min(by + bounds.height, p.height - top.scrollOffset.y) - visibleRect.y;
        }
        else
        {
            visibleRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }

    event.mousePosition = Clip(absoluteMouse);
    // Unlike Clip, this keeps the content origin in, because physicalRect is in absolute
    // coordinates too.
    const Vector2f q = MultiplyGUIPoint(inverseMatrix, absoluteMouse);
    if (!stack.empty())
        mouseInside = ContainsHalfOpen(stack.back().physicalRect, q);
    else if (Overlap(visibleRect, kBaseRect))
        mouseInside = ContainsHalfOpen(BoundingRect(visibleRect, kBaseRect), q);
    else
        mouseInside = ContainsHalfOpen(visibleRect, q);
    // Both positions go through the same Clip, so its offset cancels and the matrix scale remains:
    // 10 units of movement at scale 2 give a delta of 5. A scroll wheel event keeps the delta it
    // came with.
    if (event.type != kInputEventScrollWheel)
        event.delta = event.mousePosition - Clip(previousAbsoluteMouse);

    // The mouse state above is needed for every event, the device state below only for repaints.
    if (event.type != kInputEventRepaint || !IsGfxDeviceCreated())
        return;
    const GUIClipEntry& entry = stack.empty() ? GetDefaultGUIClipEntry() : stack.back();
    float targetWidth, targetHeight;
    GetTargetSize(displayIndex, targetWidth, targetHeight);
    const Rectf& physical = entry.physicalRect;
    // The clip's share of the target. The same factor scales the drawing and the projection
    // origin, so the two cancel out.
    const Vector3f k(std::max(physical.width, 0.0f) / targetWidth, std::max(physical.height, 0.0f) / targetHeight,
                     1.0f);
    const Vector2f f =
        MultiplyGUIPoint(matrix, Vector2f(physical.x - entry.renderOffset.x, physical.y - entry.renderOffset.y));
    Matrix4x4f translation;
    translation.SetTRS(Vector3f(k.x * f.x, k.y * f.y, 0.0f), Quaternionf::identity, k);
    // Points go through the GUI matrix first, then the scale k, then the shift.
    const Matrix4x4f n = translation * matrix;

    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt{0, 0, int32_t(targetWidth), int32_t(targetHeight)});
    const Vector2f u = MultiplyGUIPoint(matrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    const float ppp = pixelsPerPoint;
    Matrix4x4f projection;
    // Bottom is passed larger than top, so y grows downwards. Take an empty stack, the identity
    // matrix, 1 pixel per point and a target 800 wide: k.x is 50, the left edge is -500000 and the
    // right edge -460000. GUI x = 0 maps to -500000 and x = 800 to -460000, so GUI units match
    // pixels. At 2 pixels per point, the range halves and 400 points fill the target.
    projection.SetOrtho(k.x * u.x, k.x * u.x + physical.width / ppp, k.y * u.y + physical.height / ppp, k.y * u.y,
                        -1.0f, 100.0f);
    device.SetProjectionMatrix(projection * n);
    device.SetViewMatrix(Matrix4x4f::identity);
    SetGUIMatrix(matrix);
    SetGUIClipRect(visibleRect);
}
