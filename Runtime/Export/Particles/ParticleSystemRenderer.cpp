/*
 * Forwards the particle renderer's display settings to native code, one static InternalCall per
 * accessor, built on first use and then shared by all renderers. No setting is cached here, so
 * each getter asks the native side again. The methods are independent of one another and need no
 * particular order.
 */
#include "Runtime/Export/Particles/ParticleSystemRenderer.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
ParticleSystemRenderMode ParticleSystemRenderer::get_renderMode()
{
    static orrery::InternalCall<ParticleSystemRenderMode(ParticleSystemRenderer*)> s_Call(
        "FenraEngine.ParticleSystemRenderer::get_renderMode()");
    return s_Call(this);
}

void ParticleSystemRenderer::set_renderMode(ParticleSystemRenderMode mode)
{
    // The enum parameter is written with its full managed type name, not as an integer, although
    // it is passed by value.
    static orrery::InternalCall<void(ParticleSystemRenderer*, ParticleSystemRenderMode)> s_Call(
        "FenraEngine.ParticleSystemRenderer::set_renderMode(FenraEngine.ParticleSystemRenderMode)");
    s_Call(this, mode);
}

ParticleSystemSortMode ParticleSystemRenderer::get_sortMode()
{
    // A getter's string has empty parentheses: neither the renderer nor the return type is part of
    // the name.
    static orrery::InternalCall<ParticleSystemSortMode(ParticleSystemRenderer*)> s_Call(
        "FenraEngine.ParticleSystemRenderer::get_sortMode()");
    return s_Call(this);
}

void ParticleSystemRenderer::set_sortMode(ParticleSystemSortMode mode)
{
    static orrery::InternalCall<void(ParticleSystemRenderer*, ParticleSystemSortMode)> s_Call(
        "FenraEngine.ParticleSystemRenderer::set_sortMode(FenraEngine.ParticleSystemSortMode)");
    s_Call(this, mode);
}

float ParticleSystemRenderer::get_minParticleSize()
{
    static orrery::InternalCall<float(ParticleSystemRenderer*)> s_Call("FenraEngine.ParticleSystemRenderer::get_minParticleSize()");
    return s_Call(this);
}

void ParticleSystemRenderer::set_minParticleSize(float size)
{
    // The value is passed on as given; this method does not compare it with the maximum size.
    static orrery::InternalCall<void(ParticleSystemRenderer*, float)> s_Call(
        "FenraEngine.ParticleSystemRenderer::set_minParticleSize(System.Single)");
    s_Call(this, size);
}

float ParticleSystemRenderer::get_maxParticleSize()
{
    static orrery::InternalCall<float(ParticleSystemRenderer*)> s_Call("FenraEngine.ParticleSystemRenderer::get_maxParticleSize()");
    return s_Call(this);
}

void ParticleSystemRenderer::set_maxParticleSize(float size)
{
    // Likewise unchecked against the minimum, so the two limits can be set in either order.
    static orrery::InternalCall<void(ParticleSystemRenderer*, float)> s_Call(
        "FenraEngine.ParticleSystemRenderer::set_maxParticleSize(System.Single)");
    s_Call(this, size);
}
}
