#pragma once

// The GI meta pass: the albedo or emission of the renderers of one realtime
// GI system, drawn with each material's meta pass over the renderers'
// lightmap UVs into a temporary target, read back, and cleaned up: texels no
// triangle covered are filled from their covered neighbours (of the same
// chart when a chart map is given), then the image is halved down to the
// solver's resolution. Main thread with the graphics device.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector4.h"

class Material;
class Object;
struct ClassTypeRecord;

enum MetaPassFlags : uint32_t
{
    kMetaAlbedo = 1,
    kMetaRealtimeEmission = 2,
    kMetaBakedEmission = 4,
    kMetaBakedUVs = 8,
};

// One renderer to draw, its lightmap UVs mapped into the system image by uvScaleOffset.
struct MetaPassObject
{
    int32_t renderer = 0;
    Vector4f uvScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f terrainChunkScaleOffset = Vector4f(1, 1, 0, 0);
};

// The chart of each texel of a system image (label "GI"); no texels when width x height is 0 or less.
struct GIChartMap
{
    int32_t width = 0;
    int32_t height = 0;
    dynamic_array<int32_t> chartIDs{kMemGI};

    bool HasTexels() const { return int64_t(width) * int64_t(height) > 0; }
};

// The live object of exactly that class (no subclass, nothing loaded), or null.
Object* FindLiveObjectOfExactClass(int32_t instanceID, const ClassTypeRecord& classRecord);

// The last meta pass of the active sub-shader of the material's shader, or -1.
int FindMetaPassIndex(const Material& material);

// Draws every object's sub-meshes with their meta passes into the current target.
void DrawMetaPassObjects(uint32_t flags, const MetaPassObject* objects, size_t count, bool isEmission);

// RGBA bytes: (width >> downsampleCount) x (height >> downsampleCount) with
// postProcess, else width x height unprocessed. False without a usable
// device (logged) or a temporary target.
bool RenderAlbedo(int width, int height, const MetaPassObject* objects, size_t count, dynamic_array<uint8_t>& output,
                  int downsampleCount, int dilationPasses, uint32_t flags, bool postProcess, const GIChartMap* chartMap);
// The same in RGBA half floats (four 16-bit values per texel).
bool RenderEmission(int width, int height, const MetaPassObject* objects, size_t count,
                    dynamic_array<uint16_t>& output, int downsampleCount, int dilationPasses, uint32_t flags,
                    bool postProcess, const GIChartMap* chartMap);

// One dilation pass from input into output (both width x height RGBA).
void DilateRGBA8(const uint8_t* input, uint8_t* output, int width, int height, const GIChartMap* chartMap);
void DilateRGBAHalf(const uint16_t* input, uint16_t* output, int width, int height, const GIChartMap* chartMap);
// Halves the image in place (each side rounded down), each texel the mean of four.
void HalveRGBA8(uint8_t* image, int& width, int& height);
void HalveRGBAHalf(uint16_t* image, int& width, int& height);

// The draw of RenderMetaPassToImage (Runtime/Graphics/RenderTexture/MetaPassRender.h); installed with the GI classes.
void InstallMetaPassDrawing(bool install);
