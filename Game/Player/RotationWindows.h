#pragma once

// The rotation windows of the board angle (degrees, bounds strict): 180..200
// arms, 160..180 counts, 70..90 re-arms. A rotation counts when the angle
// passes from the arming window into the counting one.

#include <cstdint>

namespace Game::rotation_windows
{
// The next phase (0, 1 or 2) for the angle; counted is set when this step counts a rotation.
inline int32_t Step(int32_t phase, float angle, bool& counted)
{
    counted = false;
    if (angle > 180.0f && angle < 200.0f && phase == 0)
        return 1;
    if (angle > 160.0f && angle < 180.0f && phase == 1)
    {
        counted = true;
        return 2;
    }
    if (angle > 70.0f && angle < 90.0f && phase == 2)
        return 0;
    return phase;
}
}
