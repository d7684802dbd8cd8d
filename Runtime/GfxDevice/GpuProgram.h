#pragma once

// Base of the back ends' compiled GPU programs.

#include <cstdint>

class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    virtual bool IsSupported() const { return !m_NotSupported; }

protected:
    // The back end's kind of program; -1 until a back end sets it.
    int32_t m_ImplementationKind = -1;
    bool m_NotSupported = false;
};
