#pragma once

// The UI module's interface object (its canvas manager), set while the
// module runs.

#include "Runtime/Objects/ModuleInterfaces.h"

class IUISystem
{
public:
    virtual void Reserved() {}
    virtual ~IUISystem() = default;
};
