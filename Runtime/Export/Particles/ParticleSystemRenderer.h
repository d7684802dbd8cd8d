#pragma once

// FenraEngine.ParticleSystemRenderer as far as scripts change how particles
// draw: the render mode, the sort mode and the on-screen size limits.

#include "Runtime/Export/Graphics/Renderer.h"

namespace FenraEngine
{
enum class ParticleSystemRenderMode : int32_t
{
    Billboard = 0,
    Stretch = 1,
    HorizontalBillboard = 2,
    VerticalBillboard = 3,
    Mesh = 4,
    None = 5,
};

enum class ParticleSystemSortMode : int32_t
{
    None = 0,
    Distance = 1,
    OldestInFront = 2,
    YoungestInFront = 3,
};

class ParticleSystemRenderer : public Renderer
{
public:
    ParticleSystemRenderMode get_renderMode();
    void set_renderMode(ParticleSystemRenderMode mode);
    ParticleSystemSortMode get_sortMode();
    void set_sortMode(ParticleSystemSortMode mode);
    // Fractions of the view's width; a maximum below the minimum is raised to it.
    float get_minParticleSize();
    void set_minParticleSize(float size);
    float get_maxParticleSize();
    void set_maxParticleSize(float size);
};
}
