/*
 * Turns float outlines into scaled 64-bit integer paths, merges them with Clipper and converts the
 * result back to floats. Callers run the three steps in that order, and each replaces whatever its
 * output list held. The union may join or split outlines, so path indices don't carry over from
 * input to output.
 */
#include "Modules/Physics2D/Public/ColliderPaths2D.h"

#include <polyclipping/clipper.hpp>

void PathsToIntegerPaths(const PointPaths2D& paths, IntegerPaths2D& out, const Matrix4x4f& matrix, const Vector2f& offset)
{
    out.resize_fill(paths.size(), IntegerPath2D(kMemPhysics2D));
    for (size_t i = 0; i < paths.size(); ++i)
    {
        IntegerPath2D& integerPath = out[i];
        integerPath.clear();
        for (const Vector2f& point : paths[i])
        {
            const Vector3f placed = matrix.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
            integerPath.push_back({static_cast<int64_t>(static_cast<double>(placed.x) * kIntegerPathScale),
                                   static_cast<int64_t>(static_cast<double>(placed.y) * kIntegerPathScale)});
        }
    }
}

void UnionIntegerPaths(const IntegerPaths2D& in, IntegerPaths2D& out)
{
    ClipperLib::Paths subjects(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        for (const auto& [x, y] : in[i])
            subjects[i].emplace_back(x, y);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Vertices within about 1.4 integer units merge, 0.00000014 after scaling back by
    // kIntegerPathInverseScale. A path left with fewer than three points becomes empty but keeps
    // its place in the list, so readers must expect empty paths.
    ClipperLib::CleanPolygons(united, 1.415);
    out.resize_fill(united.size(), IntegerPath2D(kMemPhysics2D));
    for (size_t i = 0; i < united.size(); ++i)
    {
        out[i].clear();
        for (const ClipperLib::IntPoint& point : united[i])
            out[i].push_back({point.X, point.Y});
    }
}

void IntegerPathsToPaths(const IntegerPaths2D& in, PointPaths2D& out, float scale)
{
    out.resize_fill(in.size(), dynamic_array<Vector2f>(kMemPhysics2D));
    for (size_t i = 0; i < in.size(); ++i)
    {
        out[i].clear();
        for (const auto& [x, y] : in[i])
            out[i].push_back(Vector2f(static_cast<float>(x) * scale, static_cast<float>(y) * scale));
    }
}
