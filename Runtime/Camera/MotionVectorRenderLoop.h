#pragma once

// The motion-vector loop: after a camera's opaque geometry and skybox it
// fills a screen-sized texture of two half floats with each pixel's motion
// in viewport units since the previous frame: first the camera's own motion
// over the depth texture (a full-screen pass), then the opaque objects that
// moved or ask for it, each with a motion-vector pass (its shader's own, else
// the built-in one's); the texture becomes "_CameraMotionVectorsTexture".
// Main thread; the object draws run as device jobs.

#include <cstdint>

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Math/Matrix4x4.h"

class Camera;
class GloamtexPass;
struct RenderNode;
class Shader;
class SharedMaterialData;

struct MotionVectorDrawRecord
{
    const SharedMaterialData* material = nullptr;
    Shader* shader = nullptr;
    GloamtexPass* pass = nullptr;
    int32_t passIndex = -1;
    int32_t objectIndex = -1;
    Matrix4x4f previousViewProjection = Matrix4x4f::identity;
    Matrix4x4f previousWorld = Matrix4x4f::identity;
    Matrix4x4f nonJitteredViewProjection = Matrix4x4f::identity;
};

// Render-node motion modes (bits 10-11 of the flag word).
enum MotionVectorMode : uint32_t
{
    kMotionVectorsCameraOnly = 0,
    kMotionVectorsObject = 1,
    kMotionVectorsForceNoMotion = 2,
};
uint32_t NodeMotionVectorMode(const RenderNode& node);

// Whether an opaque object draws into the motion vectors: not in camera-only
// mode; always with last-frame positions or a motion-vector pass of its own;
// else when it moved (or is forced to no motion).
bool ObjectNeedsMotionVectors(const RenderNode& node, bool hasOwnMotionPass);

bool MotionVectorsSupported();
// This frame's view-projection without jitter, adjusted for the device.
Matrix4x4f NonJitteredViewProjection(Camera& camera);

void DoMotionVectorRenderLoop(RenderLoopContext& context);

// Installs the loop into the dispatch's calls (false removes it).
void InstallMotionVectorRenderLoop(bool installed);
