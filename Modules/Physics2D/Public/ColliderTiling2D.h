#pragma once

// Collider outlines that follow a sliced or tiled sprite renderer: shapes
// authored in the sprite's own, unstretched space are re-laid into the
// renderer's size. Paths are cut into the nine border regions and each piece
// is copied into every tile of its slice; a box becomes one rectangle per
// tile where it repeats. Both run on the job system; the caller waits on the
// handle before reading the output.

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/Vector2.h"

class Polygon2D;
struct SpriteTilingProperties;

// Layouts of more tiles than this are refused (logged) and give no output.
inline constexpr double kMaxColliderTiles = 16384.0;

// Appends the tiled pieces of the source paths to output, by slice, then
// tile row, tile column and source path. Pieces of fewer than minPoints
// points are dropped; points closer than mergeDistance are merged.
void TileColliderPaths(JobWaitHandle& handle, const SpriteTilingProperties& property, int minPoints,
                       const Polygon2D& source, Polygon2D& output, float mergeDistance);

// Appends rectangles (x0, y0), (x0, y1), (x1, y1), (x1, y0) covering the box
// from minCorner to maxCorner as the slices place and repeat it.
void TileColliderBox(JobWaitHandle& handle, const SpriteTilingProperties& property, const Vector2f& minCorner,
                     const Vector2f& maxCorner, Polygon2D& output, float mergeDistance);
