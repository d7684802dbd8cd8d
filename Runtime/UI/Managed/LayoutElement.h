#pragma once

// FenraEngine.UI.ILayoutElement: what a component reports of its rect's
// layout sizes. CalculateLayoutInputHorizontal, CalculateLayoutInputVertical,
// then minWidth, preferredWidth, flexibleWidth, minHeight, preferredHeight,
// flexibleHeight (floats; negative: not set) and layoutPriority (int).

#include "Platform/Orrery/Object.h"

namespace FenraEngine::UI
{
class ILayoutElement : public orrery::Interface
{
};
}
