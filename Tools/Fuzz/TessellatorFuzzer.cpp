// Feeds arbitrary contours to the polygon tessellator under every winding
// rule and element type: every input must tessellate or fail, never crash or
// hang. The first bytes pick the rule, element type and polygon size; then
// each contour is a count byte and that many points of two 16-bit
// coordinates on a small grid, so that coincident points, shared edges and
// crossings are common.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/2D/Geometry/Tessellator.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int windingRule = data[0] % 6;
    const int elementType = data[1] % 3;
    const int polySize = 3 + data[2] % 6;
    size_t offset = 3;

    Tessellator* tess = Tessellator::Create(nullptr);
    if (tess == nullptr)
        return 0;
    std::vector<float> points;
    while (offset < size)
    {
        const int count = data[offset++] % 64;
        points.clear();
        for (int i = 0; i < count && offset + 4 <= size; ++i, offset += 4)
        {
            int16_t x, y;
            std::memcpy(&x, data + offset, 2);
            std::memcpy(&y, data + offset + 2, 2);
            // Mostly a coarse grid, sometimes fine values.
            const float scale = (x & 1) != 0 ? 1.0f / 256.0f : 1.0f;
            points.push_back(float(x >> 1) * scale);
            points.push_back(float(y % 64) * scale);
        }
        tess->AddContour(2, points.data(), 2 * sizeof(float), int(points.size() / 2));
    }
    if (tess->Tessellate(windingRule, elementType, polySize, 2, nullptr) == 1)
    {
        // Every element refers to vertices (and neighbours) that exist.
        const int* elements = tess->GetElements();
        const int vertexCount = tess->GetVertexCount();
        const int elementCount = tess->GetElementCount();
        for (int e = 0; e < elementCount; ++e)
        {
            if (elementType == kTessBoundaryContours)
            {
                if (elements[2 * e] < 0 || elements[2 * e + 1] < 0 || elements[2 * e] + elements[2 * e + 1] > vertexCount)
                    __builtin_trap();
                continue;
            }
            const int* polygon = elements + e * polySize * (elementType == kTessConnectedPolygons ? 2 : 1);
            for (int i = 0; i < polySize; ++i)
            {
                if (polygon[i] < -1 || polygon[i] >= vertexCount)
                    __builtin_trap();
                if (elementType == kTessConnectedPolygons && (polygon[polySize + i] < -1 || polygon[polySize + i] >= elementCount))
                    __builtin_trap();
            }
        }
    }
    Tessellator::Destroy(tess);
    return 0;
}
