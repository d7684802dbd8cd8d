#pragma once

// The game's own easing curves, by kind, over an elapsed time of a duration:
// the terrain's height query and its surface and mesh builders shape slopes
// with them. Nothing clamps the elapsed time: values outside 0 to duration
// extrapolate (the circular kinds give NaN outside their domain).
//
//   0 sine in-out      1 sine in         2 sine out
//   3 circular in-out  4 circular in     5 circular out
//   6 exponential in-out  7 exponential in  8 exponential out
//   9 sine there and back (start + change at half the duration, start again at its end)
//  10 linear           any other kind: start

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class Easing : public orrery::Object
{
public:
    static float Evaluate(int32_t kind, float start, float change, float elapsed, float duration);
};
}
