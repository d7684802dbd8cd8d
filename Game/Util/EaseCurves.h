#pragma once

// The tweening kit's easing curves by the classic easing equations, each from
// start (t = 0) to end (t = 1); the three quadratic curves take the change
// (end - start) in place of the end. Nothing clamps t except in the spring.
// The exponential in and out curves do not snap to their ends. Elastic curves
// swing with overshoot 1 and period 0.3; back curves overshoot with 1.70158.

namespace Game::ease_curves
{
float Linear(float start, float end, float t);
float OutQuad(float start, float change, float t);
float InQuad(float start, float change, float t);
float InOutQuad(float start, float change, float t);
float InCubic(float start, float end, float t);
float OutCubic(float start, float end, float t);
float InOutCubic(float start, float end, float t);
float InQuart(float start, float end, float t);
float OutQuart(float start, float end, float t);
float InOutQuart(float start, float end, float t);
float InQuint(float start, float end, float t);
float OutQuint(float start, float end, float t);
float InOutQuint(float start, float end, float t);
float InSine(float start, float end, float t);
float OutSine(float start, float end, float t);
float InOutSine(float start, float end, float t);
float InExpo(float start, float end, float t);
float OutExpo(float start, float end, float t);
float InOutExpo(float start, float end, float t);
float InCirc(float start, float end, float t);
float OutCirc(float start, float end, float t);
float InOutCirc(float start, float end, float t);
float InBounce(float start, float end, float t);
// Parabolas split at 1/2.75, 2/2.75 and 2.5/2.75, factor 7.5625.
float OutBounce(float start, float end, float t);
float InOutBounce(float start, float end, float t);
float InBack(float start, float end, float t);
float OutBack(float start, float end, float t);
float InElastic(float start, float end, float t);
float OutElastic(float start, float end, float t);
float InOutElastic(float start, float end, float t);
// t clamped to 0..1: start + change (1 + 1.2 v)(u + v^2.2 sin(pi u (0.2 + 2.5 u^3))), v = 1 - u.
float Spring(float start, float end, float t);
}
