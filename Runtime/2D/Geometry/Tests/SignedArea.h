#pragma once

// The signed area of a closed path of points with x and y (positive when it
// runs counter-clockwise, y up).

#include <cstddef>

template<typename Points>
double SignedArea(const Points& path)
{
    double area = 0;
    const size_t count = path.size();
    for (size_t i = 0; i < count; ++i)
    {
        const auto& a = path[i];
        const auto& b = path[(i + 1) % count];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area / 2;
}
