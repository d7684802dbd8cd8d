#pragma once

// The built-in meshes of the default resources, generated through the mesh's
// own setters (readable, with normals and uvs): "Cube.fbx", "Quad.fbx",
// "Plane.fbx", "Sphere.fbx", "Cylinder.fbx", "Capsule.fbx" (each also as
// "New-..."), "icosahedron.fbx", "icosphere.fbx" and "pyramid.fbx".

class Mesh;

// False for a name that no generator makes.
bool GeneratePrimitiveMesh(const char* name, Mesh& mesh);
