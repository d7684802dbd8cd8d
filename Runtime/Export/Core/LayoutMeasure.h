#pragma once

// The managed side of the layout library's measure callback (namespace
// FenraEngine.CSSLayout): native layout code asks the measure function
// registered for a node for its size through Native.CSSNodeMeasureInvoke.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace FenraEngine::CSSLayout
{
enum class CSSMeasureMode : int32_t
{
    Undefined = 0,
    Exactly = 1,
    AtMost = 2,
};

struct MeasuredSize
{
    float width, height;
};

// (node, width, width mode, height, height mode) -> MeasuredSize.
class MeasureFunction : public orrery::MulticastDelegate
{
};

class Native : public orrery::Object
{
public:
    // Node pointer to a weak handle of its MeasureFunction; whoever gives a
    // node a measure function stores a weak handle here.
    static orrery::Dictionary<void*, uint32_t>* GetMeasureFunctions();
    // Writes the measured width and height at result, or nothing when the
    // node has no live MeasureFunction.
    static void CSSNodeMeasureInvoke(void* node, float width, CSSMeasureMode widthMode, float height,
                                     CSSMeasureMode heightMode, void* result);

    // The class's static block.
    struct Statics
    {
        orrery::Dictionary<void*, uint32_t>* s_MeasureFunctions;
    };
};
}
