#pragma once

// A polyline and its style turned into the vertices of one triangle strip:
// two vertices per point, rounded joins and caps where asked, width from the
// curve, colour from the gradient, u from the texture layout. The strip is
// built in a line space (widened along its X and Y) and written in world
// space through from-line-space. Runs on job workers; reads only its inputs.

#include <cstdint>

#include "Runtime/Graphics/Mesh/LineRenderer/LineParameters.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct Vector2f;

struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == 24);

struct LitLineVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u;
    float v;
    float tangent[4];
};
static_assert(sizeof(LitLineVertex) == 52);

// The per-call work block of the strip generator: the work points in line
// space and what each knows of the segment that ends at it.
struct PolylineWork
{
    float (*points)[4];
    float* segmentLength;
    float* flatRatio;
    float (*normal)[2];
    // One per join (work points 1 to d - 2): the inner edge's offset in half widths.
    float (*miter)[2];
    // Rounded joins: per work point the turn between its normals and the sine
    // and cosine of one corner step (the fourth float pads the row).
    float (*turn)[4];
    int32_t cornerVertices;
    int32_t capVertices;
    int32_t pointCount;
    int32_t facing;
    bool closed;
};

// The vertices of the strip: 2n + 2j(n + L - 2), plus 4k + 8 for open lines with caps.
int EstimateLineVertexCount(int positionCount, bool closed, const LineParameters& parameters);

// Writes the strip at the cursor and advances it. For a closed line n is the
// position count plus one. n is at least 2.
void BuildLineStrip(uint8_t*& cursor, const LineParameters& parameters, const Matrix4x4f& toLineSpace,
                    const Matrix4x4f& fromLineSpace, const Vector3f* positions, int n, bool closed);

// Fills points, lengths, ratios, normals, miters and (with corner vertices)
// turns of a work block whose counts, facing and closed flag are set; the
// total length, at least 1e-6.
float PreparePolyline(PolylineWork& work, const Matrix4x4f& toLineSpace, const Vector3f* positions,
                      float widthMultiplier);

// The gradient at t as four rounded 8-bit channels, by the gradient's mode.
ColorRGBA32 EvaluateLineColor(const Gradient& gradient, float t);

// The fast approximations the generator uses.
float LineAtan2(float y, float x);
void LineSinCos(float angle, float& sine, float& cosine);
float LineReciprocalSqrt(float value);
