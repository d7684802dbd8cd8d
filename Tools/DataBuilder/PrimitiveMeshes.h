#pragma once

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

// A sprite's mesh as its whole rectangle ("rectangle"): four corners in
// units around its pivot (its rectangle over its pixels per unit), two
// triangles, and the texel mapping of those positions into the rectangle.
// False for another name or a sprite without pixels per unit.
bool GenerateSpriteMesh(const char* name, Sprite& sprite);
