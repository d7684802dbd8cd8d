/*
 * Holds the settings and per-channel passes that spread one value over arrays of interface
 * objects. UITweenButton::SetValue hands its value to Layout on each page it drives, so the value
 * arrives here already between 0 and 1 during a tween. The channels mask records which kinds of
 * change a page makes, and Has reads it. Position and scale settings, alpha, colour and statistic
 * settings stand side by side in one field list.
 */
#pragma once

// One mapping of a tween button's 0..1 value onto many interface elements:
// positions on a line or a circle, scales, alphas, colours and statistic
// fractions, staggered from target to target over a window of the value.

#include <cstdint>

#include "Game/UI/ModeProgressText.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Kits/UIKit/Element.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class UILayoutPage : public orrery::Object
{
public:
    // Each value is a separate bit, so that one integer can switch on several channels at once.
    // For example, positions with alphas is 1 + 4 = 5: testing kAlphas gives 5 & 4 = 4, which is
    // on, while testing kScales gives 5 & 2 = 0, which is off. A new channel needs the next free
    // power of two.
    enum Channel : int32_t
    {
        kPositions = 1,
        kScales = 2,
        kAlphas = 4,
        kProgressTexts = 8,
        kColours = 16,
        kValues = 32,
    };

// Each row gives a type, a member name and its default. With the default mask of 0 no channel is
// on, and the target arrays start as null, so a page needs both a mask and arrays from its content
// before it can change anything.
#define GAME_UI_LAYOUT_PAGE_FIELDS(FIELD)                              \
    FIELD(bool, enabled, true)                                         \
    FIELD(float, windowStart, 0.0f)                                    \
    FIELD(float, windowEnd, 1.0f)                                      \
    FIELD(float, itemDuration, 1.0f)                                   \
    FIELD(int32_t, channels, 0)                                        \
    FIELD(int32_t, easeKind, 1)                                        \
    FIELD(bool, pingPong, false)                                       \
    FIELD(int32_t, layoutMode, 0)                                      \
    FIELD(Vector2Range, positionRange, {})                             \
    FIELD(bool, scaleByScreen, false)                                  \
    FIELD(FenraEngine::Vector2, offset, {})                            \
    FIELD(Vector2Range, stepRange, {})                                 \
    FIELD(MinMaxRange, radiusRange, {})                                \
    FIELD(MinMaxRange, angleRange, {})                                 \
    FIELD(bool, rotateItems, false)                                    \
    FIELD(MinMaxRange, radiusStepRange, {})                            \
    FIELD(MinMaxRange, angleStepRange, {})                             \
    FIELD(Vector2Range, scaleRange, {})                                \
    FIELD(MinMaxRange, alphaRange, {})                                 \
    FIELD(FenraEngine::Color, colourFrom, {})                          \
    FIELD(FenraEngine::Color, colourTo, {})                            \
    FIELD(MinMaxRange, valueRange, (MinMaxRange(0.0f, 1.0f)))          \
    FIELD(orrery::ArrayOf<FenraEngine::Transform*>*, targets, nullptr) \
    FIELD(orrery::ArrayOf<FenraUI::Element*>*, alphaTargets, nullptr)  \
    FIELD(orrery::ArrayOf<FenraUI::Widget*>*, colourTargets, nullptr)  \
    FIELD(orrery::ArrayOf<FenraUI::Element*>*, valueTargets, nullptr)  \
    FIELD(orrery::ArrayOf<ModeProgressText*>*, progressTexts, nullptr) \
    FIELD(bool, hideAtZero, false)                                     \
    FIELD(bool, hideAtOne, false)                                      \
    FIELD(bool, activeOnly, false)
    GAME_CONTENT_FIELDS(UILayoutPage, GAME_UI_LAYOUT_PAGE_FIELDS)
    orrery::ArrayOf<FenraUI::Widget*>* cachedWidgets;
    bool widgetsCached;

    void Construct();
    void Layout(float x);
    // Here k is a place among the targets that are not passed over, not an array index. If the
    // second of three targets is passed over, the third takes the place right after the first, so
    // the stagger has no gap.
    float GetItemWeight(float x, int32_t n, int32_t k);
    void CacheWidgets();

private:
    bool Has(Channel channel) const { return (channels & channel) != 0; }
    // Applies to each target of the array that is not passed over; k counts only those.
    template<class T, class Apply>
    void Pass(orrery::ArrayOf<T*>* array, float x, int32_t n, bool hideRules, Apply apply);
    float Ease(float weight);
    void LayoutPositions(float x);
    void LayoutAlphas(float x);
    void LayoutScales(float x);
    void LayoutProgressTexts(float x);
    void LayoutColours(float x);
    void LayoutValues(float x);
};
}
