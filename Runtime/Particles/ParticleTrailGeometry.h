#pragma once

// The trail strips of one particle system, written by its trail job: in
// ribbon mode the living particles joined oldest to youngest into ribbons,
// in per-particle mode each particle's recorded points from its current
// position back to its oldest point; two vertices per point in one triangle
// strip, strips kept apart by their repeated end vertices. The settings are
// the trail module's; the recording of the points is the module's.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"

class ParticleArrays;
class TrailModule;

enum ParticleTrailMode : int32_t
{
    kParticleTrailModePerParticle = 0,
    kParticleTrailModeRibbon = 1,
};

enum ParticleTrailTextureMode : int32_t
{
    kParticleTrailTextureStretch = 0,
    kParticleTrailTextureTile = 1,
    kParticleTrailTextureDistributePerSegment = 2,
    kParticleTrailTextureRepeatPerSegment = 3,
};

// What the trail job reads of the trail module.
struct ParticleTrailSettings
{
    int32_t mode = kParticleTrailModeRibbon;
    int32_t ribbonCount = 1;
    bool worldSpace = false;
    bool sizeAffectsWidth = true;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
    int32_t textureMode = kParticleTrailTextureStretch;
    MinMaxCurve widthOverTrail{1.0f};
    MinMaxGradient colorOverTrail;
    MinMaxGradient colorOverLifetime;
};

struct TrailGeometryJobData
{
    const ParticleTrailSettings* settings;
    const ParticleArrays* particles;
    bool meshMode;
    // Particles in the system's space, trails in the world.
    bool worldTrailsOfLocalSystem;
    // To the strip space (the view), and back to the world.
    Matrix4x4f trailMatrix;
    Matrix4x4f viewToWorld;
    Matrix4x4f systemToWorld;
    Vector3f systemScale;
};

inline constexpr uint32_t kTrailVertexStride = 24;
inline constexpr uint32_t kLitTrailVertexStride = 52;

// What the trail job reads of the module.
ParticleTrailSettings MakeTrailSettings(const TrailModule& module);

// The trail vertices of the system now: the ribbons' reservation, or the recorded points'.
uint32_t GetTrailVertexCount(const ParticleTrailSettings& settings, const ParticleArrays& particles);
// Writes the strips of the settings' mode.
void WriteTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount);
// Writes each particle's recorded trail, head first.
void WriteParticleTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount);

// Vertices reserved for a ribbon trail of count particles: 2 x (count + min(count, ribbons)), twice with split ribbons.
uint32_t GetRibbonTrailVertexCount(const ParticleTrailSettings& settings, size_t count);

// Writes the ribbons into the vertexCount vertices at out (24 or 52 bytes each).
void WriteRibbonTrails(const TrailGeometryJobData& job, uint8_t* out, uint32_t vertexCount);
