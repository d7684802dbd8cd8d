#pragma once

// The sky of a camera that clears to the skybox: its material drawn around
// the camera and projected onto the far plane with an infinite projection,
// as the six faces of a cube (six ordinary passes, no lit pass) or as a
// tessellated unit sphere with every usable pass. The two meshes live in
// static device buffers from first use to engine shutdown. Main thread.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class GfxDevice;
class Material;

// A null material draws nothing (the camera code passes none then).
void DrawSkybox(Camera& camera, Material& material);
// The camera's projection with its near plane at a hundredth and its far
// plane at infinity, kept the device's depth epsilon inside it.
Matrix4x4f SkyboxProjection(Camera& camera);
// "_LightColor0" and "_WorldSpaceLightPos0" from the render settings' sun,
// no vertex lights and a zero SH.
void SetupSkyboxLightGlobals(GfxDevice& device);
void DrawSkyboxFace(Material& material, int face);
void DrawSkyboxSphere(Material& material);

// The sphere's vertices: the octahedron subdivided three times, then the
// triangles near the horizon refined twice.
void BuildSkyboxSphere(void (*emit)(const Vector3f& vertex, void* user), void* user);

// Deletes the two buffers while a device exists.
void CleanupSkyboxBuffers();
