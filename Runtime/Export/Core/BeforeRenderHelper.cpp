/*
 * Keeps callbacks in one shared list sorted by ascending order and invokes them in that sequence.
 * The list is created on first use, and registering, unregistering and invoking each hold its
 * monitor while they work on it.
 */
#include "Runtime/Export/Core/BeforeRenderHelper.h"

#include "Platform/Orrery/ClassLibrary/Threading.h"
#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
orrery::List<BeforeRenderHelper::OrderBlock>* BeforeRenderHelper::Blocks()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<BeforeRenderHelper>()));
    if (statics->s_OrderBlocks == nullptr)
        statics->s_OrderBlocks = orrery::List<OrderBlock>::New();
    return statics->s_OrderBlocks;
}

void BeforeRenderHelper::RegisterCallback(Events::FenraAction<>* callback, int32_t order)
{
    orrery::List<OrderBlock>* blocks = Blocks();
    orrery::MonitorScope lock(blocks);
    int32_t index = 0;
    // Passing equal orders keeps registration sequence among ties: adding 5 to 0, 5, 10 inserts at
    // index 2.
    while (index < blocks->get_Count() && blocks->get_Item(index).order <= order)
        ++index;
    blocks->Insert(index, {order, callback});
}

void BeforeRenderHelper::UnregisterCallback(Events::FenraAction<>* callback)
{
    orrery::List<OrderBlock>* blocks = Blocks();
    orrery::MonitorScope lock(blocks);
    // Runs backwards so a removal doesn't shift entries still to be checked; every entry with this
    // same pointer goes.
    for (int32_t index = blocks->get_Count(); index-- > 0;)
        if (blocks->get_Item(index).callback == callback)
            blocks->RemoveAt(index);
}

void BeforeRenderHelper::Invoke()
{
    orrery::List<OrderBlock>* blocks = Blocks();
    orrery::MonitorScope lock(blocks);
    for (int32_t index = 0; index < blocks->get_Count(); ++index)
        if (Events::FenraAction<>* callback = blocks->get_Item(index).callback)
            callback->Invoke();
}
}
