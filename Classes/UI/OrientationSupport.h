#pragma once

// Interface orientations (1 portrait, 2 portrait upside down, 3 landscape
// right, 4 landscape left; a value above 4 counts as 1 where clamped), the
// transforms between them, and the orientation a controller is shown in.

#include "Platform/Host/HostView.h"

class FenraViewControllerBase;

// Bit (1 << orientation) per orientation: 2, 4, 8, 16; 30 all four.
inline constexpr int OrientationMaskBit(int orientation)
{
    return 1 << orientation;
}
inline constexpr int ClampOrientation(int orientation)
{
    return orientation > 4 ? 1 : orientation;
}

PlatformHost::AffineTransform TransformForOrientation(int orientation);
PlatformHost::AffineTransform TransformBetweenOrientations(int from, int to);
// The orientation a rotation by `transform` leads to from `orientation`. A
// rotation that is not a multiple of a right angle logs an error and keeps
// the orientation; so does an orientation outside 1..4.
int OrientationAfterTransform(int orientation, const PlatformHost::AffineTransform& transform);
// The orientation the screen shows the controller's interface in (clamped).
int ViewControllerOrientation(const FenraViewControllerBase* controller);
// Turns the view to `orientation` relative to the controller's and resizes its bounds to match.
void ApplyOrientationToView(const FenraViewControllerBase* controller, PlatformHost::HostView& view, int orientation);
