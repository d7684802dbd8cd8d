// Ray and Plane text, and the layout measure callback.
#include "Runtime/Export/Core/Geometry.h"

#include <cstring>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/LayoutMeasure.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
// Both vectors go in whole as two format arguments, origin first, so the text depends on that
// order matching kRayFormat.
orrery::String* Ray::ToString() const
{
    return FormatValues(texts::kRayFormat, {m_Origin, m_Direction});
}

// Unlike Ray, the normal is split into its components, giving four float arguments with the
// distance last.
orrery::String* Plane::ToString() const
{
    return FormatValues(texts::kPlaneFormat, {m_Normal.x, m_Normal.y, m_Normal.z, m_Distance});
}

namespace CSSLayout
{
orrery::Dictionary<void*, uint32_t>* Native::GetMeasureFunctions()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Native>()));
    // The table is made on the first request and kept in the class's static block, so registration
    // and lookup share one dictionary.
    if (statics->s_MeasureFunctions == nullptr)
        statics->s_MeasureFunctions = orrery::Dictionary<void*, uint32_t>::New();
    return statics->s_MeasureFunctions;
}

void Native::CSSNodeMeasureInvoke(void* node, float width, CSSMeasureMode widthMode, float height,
                                  CSSMeasureMode heightMode, void* result)
{
    uint32_t handle = 0;
    if (!GetMeasureFunctions()->TryGetValue(node, &handle))
        return;
    // The handle is weak, so a node can still be listed after its delegate is gone; the target is
    // then null and result stays unwritten.
    orrery::Object* target = orrery_api_handle_target(handle);
    if (target == nullptr || target->GetClass() != orrery::ClassOf<MeasureFunction>())
        return;
    // DynamicInvoke receives the addresses of the parameters, in MeasureFunction's argument order;
    // they point into this frame and are valid only during the call.
    void* arguments[] = {&node, &width, &widthMode, &height, &heightMode};
    orrery::Object* size = static_cast<MeasureFunction*>(target)->DynamicInvoke(arguments);
    // The size comes back boxed; its two floats, 8 bytes, are copied out, so result must have room
    // for both.
    if (size != nullptr)
        std::memcpy(result, orrery::UnboxAddress(size), sizeof(MeasuredSize));
}
}
}
