#pragma once

// System.GC: a full collection on request.

#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/Registration.h"

namespace orrery
{
class GC : public Object
{
public:
    static void Collect() { CollectGarbage(); }
};
}
