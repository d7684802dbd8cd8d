/*
 * Turns a single progress value x into staggered positions, alphas, scales, progress texts and
 * colours for arrays of targets. Layout runs the passes whose flags are set; each goes through
 * Pass, which asks GetItemWeight how far the k-th target has come and hands that weight to the
 * pass's own function. The weight is then eased and used to blend between the two ends of a range.
 * Apart from the widget cache, results depend on x and the settings, not on earlier calls, so x
 * may move either way.
 */
#include "Game/UI/UILayoutPage.h"

#include <cmath>

#include "Game/UI/UIPages.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"

namespace Game
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// Any other layoutMode places the targets on a circle.
constexpr int32_t kLineLayout = 0;

// Counts a null array as empty, so an unassigned target list makes its pass do nothing.
template<class T>
int32_t LengthOf(orrery::ArrayOf<T>* array)
{
    return array == nullptr ? 0 : array->GetLength();
}
}

void UILayoutPage::Construct()
{
    SetContentDefaults();
}

// Maps x to a fraction f of the window, then gives each item a slice of length itemDuration, the
// last of n slices ending at 1. With four items, a duration of 0.4 and f at 0.5, the slices start
// at 0, 0.2, 0.4 and 0.6 and the weights are 1, 0.75, 0.25 and 0.
float UILayoutPage::GetItemWeight(float x, int32_t n, int32_t k)
{
    const float step = n > 1 ? (1.0f - itemDuration) / static_cast<float>(n - 1) : 0.0f;
    float f = 1.0f;
    // If both window ends are equal, the division is never reached: f jumps from 0 to 1 just past
    // that point.
    if (x <= windowStart)
        f = 0.0f;
    else if (x <= windowEnd)
        f = (x - windowStart) / (windowEnd - windowStart);
    // Folds f so that it rises to 1 at mid-window and returns to 0: 0.25 and 0.75 both become 0.5,
    // and past the window it stays 0.
    if (pingPong)
    {
        if (x <= windowEnd && f <= 0.5f)
            f = 2.0f * f;
        else if (f >= 0.5f && f != 0.5f)
            f = 1.0f - (f - 0.5f) * 2.0f;
    }
    const float start = step * static_cast<float>(k);
    // This test also covers an itemDuration of 0: once f is past start, the next condition fails
    // and the division is skipped.
    if (f <= start)
        return 0.0f;
    if (f <= start + itemDuration)
        return (f - start) / itemDuration;
    return 1.0f;
}

// Runs on the first position pass only, as the flag then stays set; targets swapped later are not
// looked up again.
void UILayoutPage::CacheWidgets()
{
    const int32_t count = LengthOf(targets);
    cachedWidgets = orrery::ArrayOf<FenraUI::Widget*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        if (FenraEngine::Transform* target = (*targets)[i]; Live(target))
            (*cachedWidgets)[i] = target->GetComponent<FenraUI::Widget>();
    widgetsCached = true;
}

float UILayoutPage::Ease(float weight)
{
    return GameUtil::EaseByKind(easeKind, 0.0f, 1.0f, weight);
}

void UILayoutPage::Layout(float x)
{
    if (!enabled)
        return;
    if (Has(kPositions))
        LayoutPositions(x);
    if (Has(kAlphas))
        LayoutAlphas(x);
    if (Has(kScales))
        LayoutScales(x);
    if (Has(kProgressTexts))
        LayoutProgressTexts(x);
    // LayoutAlphas also writes to colourTargets, so with both flags set the colour pass is the
    // later writer.
    if (Has(kColours))
        LayoutColours(x);
    if (Has(kValues))
        LayoutValues(x);
}

template<class T, class Apply>
void UILayoutPage::Pass(orrery::ArrayOf<T*>* array, float x, int32_t n, bool hideRules, Apply apply)
{
    // k counts the targets applied so far, not array slots, so a dead or inactive entry leaves no
    // gap in the line or in the timing.
    int32_t k = 0;
    for (int32_t i = 0; i < LengthOf(array); ++i)
    {
        T* target = (*array)[i];
        if (!Live(target) || (activeOnly && !target->get_gameObject()->get_activeInHierarchy()))
            continue;
        const float w = GetItemWeight(x, n, k);
        // A skipped target keeps whatever was last written to it.
        if (hideRules && ((hideAtZero && w <= 0.0f) || (hideAtOne && w >= 1.0f)))
            continue;
        apply(target, w, k);
        ++k;
    }
}

void UILayoutPage::LayoutPositions(float x)
{
    if (!widgetsCached)
        CacheWidgets();
    const int32_t n = LengthOf(targets);
    Pass(targets, x, n, true, [&](FenraEngine::Transform* target, float w, int32_t k) {
        const float e = Ease(w);
        const float index = static_cast<float>(k);
        Vector2 p;
        if (layoutMode == kLineLayout)
        {
            Vector2 base = positionRange.Lerp(e);
            // Only the base is treated as a share of the virtual screen: 0.5 on a width of 1280
            // gives 640. The offset and the step stay in plain units.
            if (scaleByScreen)
                if (UIPages* pages = UIPages::get_Instance(); Live(pages))
                    base = Vector2(base.x * static_cast<float>(pages->virtualWidth),
                                   base.y * static_cast<float>(pages->virtualHeight));
            p = base + offset + stepRange.Lerp(e) * index;
        }
        else
        {
            // The unclamped blends let an ease that overshoots carry the radius and angle beyond
            // their end values.
            const float r = radiusRange.LerpUnclamped(e) + radiusStepRange.LerpUnclamped(e) * index;
            const float a = angleRange.LerpUnclamped(e) + angleStepRange.LerpUnclamped(e) * index;
            Vector2 onCircle(r * std::cos(a * FenraEngine::Mathf::Deg2Rad), r * std::sin(a * FenraEngine::Mathf::Deg2Rad));
            // Rounds only at the two rest states, so items settle on whole units but move smoothly
            // in between.
            if (e == 0.0f || e == 1.0f)
                onCircle = Vector2(std::nearbyint(onCircle.x), std::nearbyint(onCircle.y));
            p = onCircle + positionRange.Lerp(e);
            // An item at 90 degrees, the top of the circle, stays upright; one at 0 degrees is
            // turned by -90.
            if (rotateItems)
                target->set_localRotation(FenraEngine::Quaternion::Euler(0.0f, 0.0f, a - 90.0f));
        }
        // The interface kit has no anchored widgets: every target takes the plain local position.
        target->set_localPosition(Vector3(p.x, p.y, 0.0f));
    });
}

void UILayoutPage::LayoutAlphas(float x)
{
    const auto setAlpha = [&](FenraUI::Element* target, float w, int32_t) {
        target->set_alpha(GameUtil::EaseByKind(easeKind, alphaRange.min, alphaRange.max, w));
    };
    Pass(alphaTargets, x, LengthOf(alphaTargets), true, setAlpha);
    // Passes false for the hide rules, so these targets still get their alpha at weights 0 and 1.
    Pass(colourTargets, x, LengthOf(colourTargets), false, setAlpha);
}

void UILayoutPage::LayoutScales(float x)
{
    Pass(targets, x, LengthOf(targets), true, [&](FenraEngine::Transform* target, float w, int32_t) {
        const Vector2 s = scaleRange.Lerp(Ease(w));
        target->set_localScale(Vector3(s.x, s.y, 1.0f));
    });
}

void UILayoutPage::LayoutProgressTexts(float x)
{
    Pass(progressTexts, x, LengthOf(progressTexts), true, [&](ModeProgressText* target, float w, int32_t) {
        // The fraction has to be stored before Refresh, which takes no argument.
        target->fraction = Ease(w);
        target->Refresh();
    });
}

void UILayoutPage::LayoutColours(float x)
{
    Pass(colourTargets, x, LengthOf(targets), true, [&](FenraUI::Widget* target, float w, int32_t) {
        target->set_color(FenraEngine::Color::Lerp(colourFrom, colourTo, Ease(w)));
    });
}

// Also ends in set_alpha, but with valueRange and a target list of its own, so it can fade
// differently from LayoutAlphas.
void UILayoutPage::LayoutValues(float x)
{
    Pass(valueTargets, x, LengthOf(targets), true, [&](FenraUI::Element* target, float w, int32_t) {
        target->set_alpha(GameUtil::EaseByKind(easeKind, valueRange.min, valueRange.max, w));
    });
}

}
