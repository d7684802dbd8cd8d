#pragma once

// FenraTween.Easing: the kit's easing curves. Each curve runs from start (at
// t = 0) to end (at t = 1) by the classic easing equations; the three
// quadratic curves take the change (end - start) in place of the end. Nothing
// clamps t: values outside 0 to 1 extrapolate (the circular curves give NaN
// outside their domain). The exponential in and out curves do not snap to
// their ends; their in-out form does.
//
// Ease kinds, the numbers tweens and the game pass (EaseKind):
//    1 linear          2 out quad        3 in quad         4 in-out quad
//    5 in cubic        6 out cubic       7 in-out cubic    8 in quart
//    9 out quart      10 in-out quart   11 in quint       12 out quint
//   13 in-out quint   14 in sine        15 out sine       16 in-out sine
//   17 in expo        18 out expo       19 in-out expo    20 in circ
//   21 out circ       22 in-out circ    23 in bounce      24 out bounce
//   25 in-out bounce  26 in back        27 out back       28 in-out back
//   29 in elastic     30 out elastic    31 in-out elastic 32 spring
//   34 punch (out to the full change and back to the start)
// Kind 0 means no ease chosen and eases linearly.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraTween
{
enum class EaseKind : int32_t
{
    None = 0,
    Linear = 1,
    OutQuad = 2,
    InQuad = 3,
    InOutQuad = 4,
    InCubic = 5,
    OutCubic = 6,
    InOutCubic = 7,
    InQuart = 8,
    OutQuart = 9,
    InOutQuart = 10,
    InQuint = 11,
    OutQuint = 12,
    InOutQuint = 13,
    InSine = 14,
    OutSine = 15,
    InOutSine = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InBounce = 23,
    OutBounce = 24,
    InOutBounce = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InElastic = 29,
    OutElastic = 30,
    InOutElastic = 31,
    Spring = 32,
    Punch = 34,
};

class Easing : public orrery::Object
{
public:
    static float Linear(float start, float end, float t);
    static float OutQuad(float start, float change, float t);
    static float InQuad(float start, float change, float t);
    static float InOutQuad(float start, float change, float t);
    static float InCubic(float start, float end, float t);
    static float OutCubic(float start, float end, float t);
    static float InOutCubic(float start, float end, float t);
    static float InQuart(float start, float end, float t);
    static float OutQuart(float start, float end, float t);
    static float InOutQuart(float start, float end, float t);
    static float InQuint(float start, float end, float t);
    static float OutQuint(float start, float end, float t);
    static float InOutQuint(float start, float end, float t);
    static float InSine(float start, float end, float t);
    static float OutSine(float start, float end, float t);
    static float InOutSine(float start, float end, float t);
    static float InExpo(float start, float end, float t);
    static float OutExpo(float start, float end, float t);
    static float InOutExpo(float start, float end, float t);
    static float InCirc(float start, float end, float t);
    static float OutCirc(float start, float end, float t);
    static float InOutCirc(float start, float end, float t);
    static float InBounce(float start, float end, float t);
    // Parabolas split at 1/2.75, 2/2.75 and 2.5/2.75, factor 7.5625.
    static float OutBounce(float start, float end, float t);
    static float InOutBounce(float start, float end, float t);
    // Overshoot 1: the back constant 1.70158 (1.525 times that for in-out).
    static float InBack(float start, float end, float t);
    static float OutBack(float start, float end, float t);
    static float InOutBack(float start, float end, float t);
    // Overshoot 1 (the amplitude is the change), period 0.3.
    static float InElastic(float start, float end, float t);
    static float OutElastic(float start, float end, float t);
    static float InOutElastic(float start, float end, float t);
    // t clamped to 0..1: start + change (1 + 1.2 v)(u + v^2.2 sin(pi u (0.2 + 2.5 u^3))), v = 1 - u.
    static float Spring(float start, float end, float t);
    // t clamped to 0..1: a damped swing, at the full change near t = 0.09, back at start at t = 1.
    static float Punch(float start, float end, float t);

    // The eased fraction of a kind at t (from 0 to 1 for most kinds); kind 0
    // and kinds not listed above are linear.
    static float Evaluate(int32_t kind, float t);
    // Whether kind is 0 or one of the kinds above.
    static bool IsKnownKind(int32_t kind);
};
}
