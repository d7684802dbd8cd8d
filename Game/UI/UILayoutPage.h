#pragma once

// One mapping of a tween button's 0..1 value onto many interface elements:
// positions on a line or a circle, scales, alphas, colours and statistic
// fractions, staggered from target to target over a window of the value.

#include <cstdint>

#include "Game/UI/ModeProgressText.h"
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
    enum Channel : int32_t
    {
        kPositions = 1,
        kScales = 2,
        kAlphas = 4,
        kProgressTexts = 8,
        kColours = 16,
        kValues = 32,
    };

    bool enabled;
    float windowStart;
    float windowEnd;
    float itemDuration;
    int32_t channels;
    int32_t easeKind;
    bool pingPong;
    int32_t layoutMode;
    Vector2Range positionRange;
    bool scaleByScreen;
    FenraEngine::Vector2 offset;
    Vector2Range stepRange;
    MinMaxRange radiusRange;
    MinMaxRange angleRange;
    bool rotateItems;
    MinMaxRange radiusStepRange;
    MinMaxRange angleStepRange;
    Vector2Range scaleRange;
    MinMaxRange alphaRange;
    FenraEngine::Color colourFrom;
    FenraEngine::Color colourTo;
    MinMaxRange valueRange;
    orrery::ArrayOf<FenraEngine::Transform*>* targets;
    orrery::ArrayOf<FenraUI::Element*>* alphaTargets;
    orrery::ArrayOf<FenraUI::Widget*>* colourTargets;
    orrery::ArrayOf<FenraUI::Element*>* valueTargets;
    orrery::ArrayOf<ModeProgressText*>* progressTexts;
    bool hideAtZero;
    bool hideAtOne;
    bool activeOnly;
    orrery::ArrayOf<FenraUI::Widget*>* cachedWidgets;
    bool widgetsCached;

    void Construct();
    void Layout(float x);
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
