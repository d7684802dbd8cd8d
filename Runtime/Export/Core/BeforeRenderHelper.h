#pragma once

// FenraEngine.BeforeRenderHelper: the callbacks run once a frame before
// rendering (Application.InvokeOnBeforeRender), in ascending order. The list
// object is also the lock that guards it.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace FenraEngine
{
class BeforeRenderHelper : public orrery::Object
{
public:
    struct OrderBlock
    {
        int32_t order;
        Events::FenraAction<>* callback;
    };

    // Runs after the callbacks of lower or equal order that were added before it.
    static void RegisterCallback(Events::FenraAction<>* callback, int32_t order = 0);
    // Removes the callback's blocks.
    static void UnregisterCallback(Events::FenraAction<>* callback);
    // Runs each block's callback by index while the index is below the count
    // (a block without callback is skipped), holding the list's lock, which
    // a throwing callback releases too.
    static void Invoke();

    struct Statics
    {
        orrery::List<OrderBlock>* s_OrderBlocks;
    };

private:
    static orrery::List<OrderBlock>* Blocks();
};
}
