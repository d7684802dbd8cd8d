/*
 * Settles on the smaller of two stored counts and logs an error when they differ: 5 nodes with 3
 * identifiers give 3.
 */
#include "Runtime/Animation/Director/Skeleton.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace kinetra::skeleton
{
uint32_t AgreeNodeCounts(uint32_t nodeCount, uint32_t idCount)
{
    if (nodeCount != idCount)
        ErrorString(FormatString("Skeleton: %u nodes stored with %u identifiers; keeping the first %u.", nodeCount,
                                 idCount, std::min(nodeCount, idCount)));
    return std::min(nodeCount, idCount);
}
}
