#pragma once

// Adding a skinning record's weighted blend-shape channels to vertices: to a
// whole vertex buffer, or to four chosen vertices held as x, y and z arrays.

#include <cstdint>

struct MeshBlendShape;
struct BlendShapeData;
struct SkinMeshInfo;

// Weights at or below this add nothing.
inline constexpr float kBlendShapeWeightEpsilon = 0.0001f;

// Copies the record's source vertices to destination (stride x count bytes)
// and adds each channel's frames by the channel weights. Offsets of vertices
// past the vertex count, frames past the offsets and channels past the
// frames are skipped.
void ApplyBlendShapes(const SkinMeshInfo& info, void* destination);
// Adds one frame by weight (capped at 1) to the vertices at destination.
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const SkinMeshInfo& info,
                          void* destination, float weight);
// positions and normals are 12 floats each: four x, four y, four z.
void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t (&vertexIndices)[4], float* positions,
                                    float* normals);
