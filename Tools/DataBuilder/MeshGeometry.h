#pragma once

// A mesh whose geometry the content gives (the game's flat-shaded models), as
// flat number arrays of a "geometry" member:
//
//     {"class": "Mesh", "id": 7, "geometry": {"positions": [x, y, z, ...],
//      "colors": [r, g, b, a, ...], "uvs": [u, v, ...], "triangles": [i, j, k, ...]}}
//
// Colours (0 to 1) and texture coordinates are optional, one per position;
// every normal faces the game camera (0, 0, -1), and the triangles turn
// counter-clockwise seen from it, as the built-in quad's. The mesh stays
// readable.

#include <rapidjson/document.h>

#include "Runtime/Core/Containers/String.h"

class Mesh;

// False with the reason for a member missing or of the wrong kind, an array
// whose length does not fit the positions, a number that is not finite or a
// triangle index past the last position.
bool BuildMeshGeometry(const rapidjson::Value& geometry, Mesh& mesh, core::string& reason);
