/*
 * Turns a label into a printable name through a table built at compile time from the label list.
 */
#include "Runtime/Core/Allocator/MemoryLabels.h"

namespace
{
struct LabelNameTable
{
    const char* names[kMemLabelCount];

    constexpr LabelNameTable() : names{}
    {
        // Filled first, so ids missing from the list, such as 105 to 125, keep this name.
        for (int i = 0; i < kMemLabelCount; ++i)
            names[i] = "Reserved";
#define FENRA_SET_LABEL_NAME(name, id) names[id] = #name;
        FENRA_BUILTIN_MEMORY_LABELS(FENRA_SET_LABEL_NAME)
#undef FENRA_SET_LABEL_NAME
    }
};

constexpr LabelNameTable kLabelNames;
}

const char* GetMemLabelName(MemLabelId label)
{
    if (label.identifier < 0)
        return "Invalid";
    if (label.identifier >= kMemLabelCount)
        return "Custom";
    return kLabelNames.names[label.identifier];
}
