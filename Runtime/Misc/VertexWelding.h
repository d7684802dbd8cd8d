#pragma once

// Merging vertices of equal position, optionally of equal attributes too: the
// vertex array is compacted in place (first occurrences keep their order),
// the remap gets each input vertex's compacted index and the index array is
// rewritten through it.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

// Four values compared within 1e-6, then four compared bit for bit.
struct WeldAttributes
{
    float near[4] = {0, 0, 0, 0};
    uint32_t exact[4] = {0, 0, 0, 0};
};

// True when at least one vertex was merged; otherwise only the remap changes.
// An empty attribute array compares positions alone.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<WeldAttributes>& attributes,
                  dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);
bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap);
