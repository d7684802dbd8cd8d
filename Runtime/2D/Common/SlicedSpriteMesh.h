#pragma once

// Nine-slice layouts of a sprite's border and the sliced or tiled meshes
// drawn from them: the corners keep their size, the edges stretch (sliced)
// or repeat (tiled) along one axis and the centre along both, so that the
// mesh fills a renderer's size. The layout and the tile rules also place
// tiled collider outlines.
//
//   JobWaitHandle handle;
//   if (BuildSlicedSpriteMesh(handle, renderData.AcquireWritableSharedMeshData(), size, 2, false, sprite, 0.5f))
//       WaitForJob(handle); // before the mesh is read or uploaded

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/Vector2.h"

class Sprite;
struct SharedMeshData;

// Draw modes of a sprite renderer.
enum SpriteDrawMode : int32_t
{
    kSpriteDrawModeSimple = 0,
    kSpriteDrawModeSliced = 1,
    kSpriteDrawModeTiled = 2,
};

// One used region of a nine-slice layout, in units.
struct SliceRect
{
    // row * 3 + column; row 0 bottom, column 0 left.
    int32_t region = 0;
    // Bottom-left inside the sprite rectangle, from its bottom-left corner.
    Vector2f sourcePosition{0.0f, 0.0f};
    Vector2f sourceSize{0.0f, 0.0f};
    // Bottom-left in the mesh, around the pivot.
    Vector2f targetPosition{0.0f, 0.0f};
    // Always positive.
    Vector2f targetSize{0.0f, 0.0f};
};

inline constexpr int kMaxSliceRects = 9;

// border: left, bottom, right, top. Writes the used regions, left to right
// and bottom to top, into out and their number into count. Borders that do
// not fit the size shrink together; a negative size covers the mirrored
// area from origin + size to origin, the slices keeping their order.
void ComputeSliceLayout(const float border[4], const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                        SliceRect out[kMaxSliceRects], int& count);

// The tiles of one slice along one axis.
struct SliceTiles
{
    // How far the tile loop runs (j < count): unrounded in continuous tiling,
    // where the last tile may be a fraction.
    double count = 1.0;
    // The extent of one whole tile.
    float extent = 0.0f;
    // Quads along the axis: ceil(count).
    double quads = 1.0;
    // The fraction of tile i shown (1 for all but a continuous last tile).
    float Fraction(int i, bool adaptive) const
    {
        const double left = count - double(i);
        return left > 1.0 || adaptive ? 1.0f : float(left);
    }
};

// Sliced: one tile of the target size. Tiled continuous: target / source
// tiles of the source size. Tiled adaptive: the whole tiles, plus one when
// the rest exceeds the source extent times the threshold, stretched to fill.
SliceTiles ComputeSliceTiles(float sourceSize, float targetSize, int drawMode, bool adaptive, float threshold);

// Vertices and indices of the mesh of the slices, counted in 64 bits:
// far-fetched borders and sizes ask for more than any mesh holds.
void CountSlicedMeshSize(float threshold, int drawMode, bool adaptive, const SliceRect* slices, int sliceCount,
                         int64_t& indexCount, int64_t& vertexCount);

// What the fill job needs; allocated with TempJobAlloc and freed by the job.
struct SlicedMeshJobData
{
    // u, v at the sprite rectangle's bottom-left corner, then at its top-right corner.
    float uvRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float threshold = 0.0f;
    Vector2f spriteSize{0.0f, 0.0f};
    // One reference, released by the job.
    SharedMeshData* mesh = nullptr;
    int32_t drawMode = kSpriteDrawModeSliced;
    int32_t sliceCount = 0;
    bool adaptive = false;
    SliceRect slices[kMaxSliceRects];
};

inline constexpr int64_t kMaxSlicedMeshVertices = 65534;
inline constexpr int64_t kMaxSlicedMeshIndices = 196604;

// Takes over the caller's reference to the (unique) mesh. Sizes the mesh and
// its one sub-mesh, then fills it on a job: true, and the handle holds the
// job, which must be waited for before the mesh is read. Layouts that are
// empty or too big for 16-bit indices get a plain quad of the full size at
// once: false.
bool BuildSlicedSpriteMesh(JobWaitHandle& handle, SharedMeshData* mesh, const Vector2f& size, int drawMode, bool adaptive,
                           const Sprite& sprite, float threshold);

// Writes the quads of the record's slices into its pre-sized mesh.
void FillSlicedMesh(SlicedMeshJobData& data);
// The job: fills, releases the mesh and frees the record.
void SlicedMeshJob(void* data);
