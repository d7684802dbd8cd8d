#pragma once

#include <cstdint>

// The built-in meshes of the default resources, generated through the mesh's
// own setters (readable, with normals and uvs): "Cube.fbx", "Quad.fbx",
// "Plane.fbx", "Sphere.fbx", "Cylinder.fbx", "Capsule.fbx" (each also as
// "New-..."), "icosahedron.fbx", "icosphere.fbx" and "pyramid.fbx".

class Mesh;
class Sprite;

// False for a name that no generator makes.
bool GeneratePrimitiveMesh(const char* name, Mesh& mesh);

// The mesh's lightmap UVs (its second set) as a copy of its first set, which
// lays out the quad's and plane's faces without overlap.
void CopyUVsToLightmapUVs(Mesh& mesh);

// A sprite's picture: width x height RGBA pixels, the bottom row first.
struct SpritePicture
{
    int width = 0, height = 0;
    const uint8_t* rgba = nullptr;
};

// A sprite's mesh as its whole rectangle ("rectangle": four corners in units
// around its pivot, its rectangle over its pixels per unit, two triangles), or
// as the outline of its picture's pixels that are not clear, grown by a pixel
// ("tight"), with the texel mapping of those positions into the rectangle.
// False for another name, a sprite without pixels per unit, or a tight mesh
// without a picture or with nothing in it.
bool GenerateSpriteMesh(const char* name, Sprite& sprite, const SpritePicture* picture = nullptr);
