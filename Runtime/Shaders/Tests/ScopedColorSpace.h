#pragma once

// Makes the project's colour space the given one while it lives.

#include "Runtime/Math/ColorSpace.h"

class ScopedColorSpace
{
public:
    explicit ScopedColorSpace(ColorSpace space) : m_Previous(GetActiveColorSpace()) { SetActiveColorSpace(space); }
    ~ScopedColorSpace() { SetActiveColorSpace(m_Previous); }
    ScopedColorSpace(const ScopedColorSpace&) = delete;
    ScopedColorSpace& operator=(const ScopedColorSpace&) = delete;

private:
    ColorSpace m_Previous;
};
