#pragma once

// An attribute class that carries no data: only its presence counts.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

#define FENRA_MARKER_ATTRIBUTE(Name)            \
    class Name : public orrery::Attribute       \
    {                                           \
    public:                                     \
        void Construct() {}                     \
    }
