/*
 * Evaluates one easing formula chosen by number, from a start s, a change c, an elapsed time t and
 * a duration d. Kinds with two halves work on f, the time in half durations, and many others on g,
 * the fraction elapsed.
 */
#include "Game/Util/Easing.h"

#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
}

float Easing::Evaluate(int32_t kind, float s, float c, float t, float d)
{
    const float f = t / (d * 0.5f);
    const float g = t / d;
    switch (kind)
    {
        case 0: return s + c * -0.5f * (Mathf::Cos(kPi * t / d) - 1.0f);
        case 1: return s + (c - c * Mathf::Cos(g * kHalfPi));
        case 2: return s + c * Mathf::Sin(g * kHalfPi);
        case 3:
        {
            if (f < 1.0f)
                return s + c * -0.5f * (Mathf::Sqrt(1.0f - f * f) - 1.0f);
            const float h = f - 2.0f;
            return s + c * 0.5f * (Mathf::Sqrt(1.0f - h * h) + 1.0f);
        }
        case 4: return s + -c * (Mathf::Sqrt(1.0f - g * g) - 1.0f);
        case 5:
        {
            const float h = g - 1.0f;
            return s + c * Mathf::Sqrt(1.0f - h * h);
        }
        case 6:
            // The powers of two never reach zero, so both ends are returned exactly here;
            // otherwise t = 0 would give s + c/2048.
            if (t == 0.0f)
                return s;
            if (t == d)
                return s + c;
            if (f < 1.0f)
                return s + c * 0.5f * Mathf::Pow(2.0f, 10.0f * (f - 1.0f));
            return s + c * 0.5f * (2.0f - Mathf::Pow(2.0f, -10.0f * (f - 1.0f)));
        case 7: return t == 0.0f ? s : s + c * Mathf::Pow(2.0f, 10.0f * (g - 1.0f));
        case 8: return t == d ? s + c : s + c * (1.0f - Mathf::Pow(2.0f, -10.0f * t / d));
        case 9:
        {
            // Time folds back at half the duration: with d = 2, t = 1.5 counts as 1 and gives
            // sin(pi/4), about 0.71 of the change.
            const float there = t < d * 0.5f ? 2.0f * t : (d - t) * 2.0f;
            return s + c * Mathf::Sin(there / d * kHalfPi);
        }
        case 10: return s + c * t / d;
        default: return s;
    }
}
}
