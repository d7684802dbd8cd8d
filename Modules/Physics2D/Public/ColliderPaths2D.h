#pragma once

// The path helpers of colliders built from outlines: point paths go to
// integer paths (coordinates scaled by 10000000), are united with non-zero
// fill and cleaned, and come back as point paths.

#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

using PointPaths2D = dynamic_array<dynamic_array<Vector2f>>;
using IntegerPath2D = dynamic_array<std::pair<int64_t, int64_t>>;
using IntegerPaths2D = dynamic_array<IntegerPath2D>;

inline constexpr double kIntegerPathScale = 10000000.0;
inline constexpr float kIntegerPathInverseScale = 0.0000001f;

// Each point becomes (point + offset) through the matrix's x and y rows, scaled and truncated toward zero.
void PathsToIntegerPaths(const PointPaths2D& paths, IntegerPaths2D& out, const Matrix4x4f& matrix, const Vector2f& offset);
// The union of the paths as closed polygons, non-zero fill, cleaned with distance 1.415.
void UnionIntegerPaths(const IntegerPaths2D& in, IntegerPaths2D& out);
void IntegerPathsToPaths(const IntegerPaths2D& in, PointPaths2D& out, float scale);
