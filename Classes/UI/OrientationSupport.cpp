/*
 * Converts between orientation numbers and rotations. The turn between two orientations comes from
 * their transforms, and OrientationAfterTransform goes the other way, from an angle through lookup
 * tables to a number. ViewControllerOrientation reads the present orientation from the screen's
 * origin, and ApplyOrientationToView uses it to turn and resize a view.
 */
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>

#include "Classes/PlatformStartup.h"
#include "Platform/Host/HostScreen.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansToDegrees = 57.29577951308232;

bool IsZero(double value)
{
    // The tolerance, about 0.00000012, lets tiny rounding remainders count as zero.
    return std::fabs(value) < std::ldexp(1.0, -23);
}
}

PlatformHost::AffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
        case 2: return PlatformHost::AffineTransform::Rotation(kPi);
        case 3: return PlatformHost::AffineTransform::Rotation(kPi / 2.0);
        case 4: return PlatformHost::AffineTransform::Rotation(-kPi / 2.0);
        default: return PlatformHost::AffineTransform{};
    }
}

PlatformHost::AffineTransform TransformBetweenOrientations(int from, int to)
{
    // Undoes the first rotation, then applies the second: from 3 to 2 is -90 + 180 = 90 degrees.
    return TransformForOrientation(from).Inverted().Then(TransformForOrientation(to));
}

int OrientationAfterTransform(int orientation, const PlatformHost::AffineTransform& transform)
{
    const float radians = std::atan2(static_cast<float>(transform.b), static_cast<float>(transform.a));
    // Rounding to whole degrees absorbs float error. A half turn can come out as 180 or -180, so
    // both are accepted below.
    const int degrees = static_cast<int>(std::lround(radians * kRadiansToDegrees));
    if (degrees == 0)
        return orientation;
    // Rotations come from outside (the system's transition): any other angle is refused, not trusted.
    if (degrees != 90 && degrees != -90 && degrees != 180 && degrees != -180)
    {
        ErrorString(FormatString("Interface rotation by %d degrees is not a right angle; the orientation stays %d",
                           degrees, orientation));
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", degrees);
        std::fflush(stdout);
        return orientation;
    }
    // Indexed by orientation, with slot 0 as filler. A turn of 90 degrees takes 1 to 3, and -90
    // takes 3 back to 1.
    static const int kQuarterLeft[5] = {0, 3, 4, 2, 1};
    static const int kQuarterRight[5] = {0, 4, 3, 1, 2};
    static const int kHalf[5] = {0, 2, 1, 4, 3};
    if (degrees == 90)
        return kQuarterLeft[orientation];
    if (degrees == -90)
        return kQuarterRight[orientation];
    return kHalf[orientation];
}

int ViewControllerOrientation(const FenraViewControllerBase*)
{
    // Every controller's view is in the main screen's window on this host.
    double x = 0.0, y = 0.0;
    PlatformHost::GetOriginInFixedCoordinateSpace(PlatformHost::GetMainScreen(), x, y);
    // The corner where the origin lies decides: both zero is 1, only x zero is 4, only y zero is
    // 3, neither is 2.
    if (IsZero(x) && IsZero(y))
        return 1;
    if (IsZero(x))
        return 4;
    if (IsZero(y))
        return 3;
    return 2;
}

void ApplyOrientationToView(const FenraViewControllerBase* controller, PlatformHost::HostView& view, int orientation)
{
    const PlatformHost::AffineTransform t = IsSystemVersionAtLeast(kSystemVersion8_0)
                                                ? TransformBetweenOrientations(ViewControllerOrientation(controller), orientation)
                                                : TransformForOrientation(orientation);
    // The change from the view's present transform, so it must be computed before setTransform.
    // For a quarter turn a and d are 0, and 400 by 800 becomes 800 by 400; fabs removes the sign
    // the rotation brings.
    const PlatformHost::AffineTransform m = view.transform().Inverted().Then(t);
    const double w = view.width();
    const double h = view.height();
    view.setTransform(t);
    view.setBounds(std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d));
}
