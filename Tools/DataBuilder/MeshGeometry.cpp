/*
 * Fills a mesh from the flat number arrays of a content description. ReadNumbers checks and copies
 * one array at a time, and BuildMeshGeometry then checks the arrays against each other before it
 * touches the mesh, so refused geometry leaves the mesh unchanged.
 */
#include "Tools/DataBuilder/MeshGeometry.h"

#include <cmath>
#include <vector>

#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// The member's numbers, each finite, in a count that is a multiple of the group size; an absent optional member
// gives none.
bool ReadNumbers(const rapidjson::Value& geometry, const char* name, size_t group, bool required,
                 std::vector<float>& numbers, core::string& reason)
{
    if (!geometry.HasMember(name))
    {
        if (required)
            reason = FormatString("\"geometry\" has no \"%s\"", name);
        // An absent optional member succeeds with no numbers, and BuildMeshGeometry takes that
        // emptiness to mean the channel is not given.
        return !required;
    }
    const rapidjson::Value& values = geometry[name];
    // An empty optional array passes, as 0 is a multiple of any group size, and counts as absent;
    // an empty required one is refused.
    if (!values.IsArray() || values.Size() % group != 0 || (required && values.Empty()))
    {
        reason = FormatString("\"geometry\".\"%s\" is an array of numbers in groups of %zu", name, group);
        return false;
    }
    for (const rapidjson::Value& value : values.GetArray())
    {
        if (!value.IsNumber() || !std::isfinite(value.GetDouble()))
        {
            reason = FormatString("\"geometry\".\"%s\" holds a value that is no finite number", name);
            return false;
        }
        numbers.push_back(value.GetFloat());
    }
    return true;
}
}

bool BuildMeshGeometry(const rapidjson::Value& geometry, Mesh& mesh, core::string& reason)
{
    if (!geometry.IsObject())
    {
        reason = "\"geometry\" is an object";
        return false;
    }
    std::vector<float> positions, colors, uvs, triangles;
    if (!ReadNumbers(geometry, "positions", 3, true, positions, reason) ||
        !ReadNumbers(geometry, "colors", 4, false, colors, reason) ||
        !ReadNumbers(geometry, "uvs", 2, false, uvs, reason) ||
        !ReadNumbers(geometry, "triangles", 3, true, triangles, reason))
        return false;
    // The division is exact because ReadNumbers accepted whole groups of three: nine numbers give
    // 3 positions.
    const uint32_t count = uint32_t(positions.size() / 3);
    if ((!colors.empty() && colors.size() / 4 != count) || (!uvs.empty() && uvs.size() / 2 != count))
    {
        reason = "\"geometry\" gives one colour and one texture coordinate per position, or none";
        return false;
    }
    std::vector<uint32_t> indices;
    for (float index : triangles)
    {
        // With 4 positions, 3 passes while -1, 4 and 1.5 are refused. The test must precede the
        // cast below, since converting a negative float to an unsigned integer is undefined.
        if (index < 0.0f || index >= float(count) || index != std::floor(index))
        {
            reason = FormatString("\"geometry\".\"triangles\" names a position past the last of %u", count);
            return false;
        }
        indices.push_back(uint32_t(index));
    }
    // The content gives no normals, so each position gets the same one, facing the camera.
    std::vector<Vector3f> points(count), normals(count, Vector3f(0.0f, 0.0f, -1.0f));
    for (uint32_t i = 0; i < count; ++i)
        points[i] = Vector3f(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    mesh.SetVertices(points.data(), count);
    mesh.SetNormals(normals.data(), count);
    if (!colors.empty())
    {
        std::vector<ColorRGBAf> tints(count);
        for (uint32_t i = 0; i < count; ++i)
            tints[i] = ColorRGBAf(colors[4 * i], colors[4 * i + 1], colors[4 * i + 2], colors[4 * i + 3]);
        mesh.SetColors(tints.data(), count);
    }
    if (!uvs.empty())
        mesh.SetUV(0, uvs.data(), 2, count);
    // 65535 positions have 65534 as their highest index and stay in 16 bits; 65536 positions
    // switch to 32. The format is chosen before the indices are handed over.
    mesh.SetIndexFormat(count > 65535 ? kMeshIndexFormat32 : kMeshIndexFormat16);
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, 0);
    // Comes last because the bounds depend on the geometry set above.
    mesh.RecalculateBounds(true);
    return true;
}
