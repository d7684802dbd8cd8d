#pragma once

// The test a point list passes before it becomes a solver polygon: welded,
// its gift-wrapped hull of at most eight vertices with edges longer than the
// float epsilon and an area above it.

#include <cstddef>

#include "Modules/Physics2D/Solver/SolverMath.h"

bool IsValidConvexPolygon(const b2Vector2D* points, size_t count, float squaredWeldTolerance);
