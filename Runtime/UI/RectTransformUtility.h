#pragma once

// Screen-point tests against a rect transform's rectangle and the snapping
// of points and rects to the pixel grid of a pixel-perfect screen-space canvas.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

namespace RectTransformUtility
{
bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, Camera* camera);
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
}

float DistanceToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// 0 inside the quad (even-odd crossings), else the distance to its nearest edge.
float DistanceToQuad(const Vector3f (&corners)[4], const Vector2f& point);
}
