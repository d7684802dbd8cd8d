#pragma once

// The colours the game's lit materials draw, as the built game's frames show them: a surface colour times the
// scene light's share on it (its intensity, its angle and any shadow: 0 to 1 of the light's colour) plus the
// ambient light (the ambient colour as picked: the game renders in gamma space), faded into the fog
// colour by the squared exponential fog of its depth from the camera. A silhouette laid on a surface draws the
// lighting's silhouette colour over that, unfogged, with the colour's alpha (premultiplied).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "Game/Presentation/LightingManager.h"
#include "Runtime/Export/Camera/Drawing.h"

namespace Game::lit_colours
{
using Colour = std::tuple<int, int, int>;

// The lighting the scene holds now.
struct SceneLook
{
    FenraEngine::Color light, ambient, fog, silhouette;
    float fogDensity = 0.0f;

    static SceneLook Current()
    {
        LightingManager* lighting = LightingManager::get_Instance();
        SceneLook look;
        look.light = lighting->sceneLight->get_color();
        look.ambient = FenraEngine::RenderSettings::get_ambientLight();
        look.fog = FenraEngine::RenderSettings::get_fogColor();
        look.fogDensity = lighting->values->fogDensity;
        look.silhouette = lighting->values->silhouetteColor;
        return look;
    }
};

// Whether the pixel shows the surface colour lit by some share of the light and fogged at the depth (with the
// silhouette colour over it when shaded), each channel within the tolerance.
inline bool ShowsLitColour(Colour pixel, Colour surface, const SceneLook& look, float depth, int tolerance = 4,
                           bool shaded = false)
{
    const float amount = look.fogDensity * depth;
    const float visible = std::exp(-amount * amount);
    const float light[3] = {look.light.r, look.light.g, look.light.b};
    const float ambient[3] = {look.ambient.r, look.ambient.g, look.ambient.b};
    const float fog[3] = {look.fog.r, look.fog.g, look.fog.b};
    const float shade[3] = {look.silhouette.r, look.silhouette.g, look.silhouette.b};
    const float shadeAlpha = shaded ? std::clamp(look.silhouette.a, 0.0f, 1.0f) : 0.0f;
    const int shown[3] = {std::get<0>(pixel), std::get<1>(pixel), std::get<2>(pixel)};
    const int colour[3] = {std::get<0>(surface), std::get<1>(surface), std::get<2>(surface)};
    for (int step = 0; step <= 100; ++step)
    {
        const float share = step / 100.0f;
        bool matches = true;
        for (int c = 0; c < 3 && matches; ++c)
        {
            const float lit = std::min(colour[c] / 255.0f * (share * light[c] + ambient[c]), 1.0f);
            const float fogged = fog[c] + (lit - fog[c]) * visible;
            const float expected = (shade[c] * shadeAlpha + fogged * (1.0f - shadeAlpha)) * 255.0f;
            matches = std::fabs(expected - shown[c]) <= tolerance;
        }
        if (matches)
            return true;
    }
    return false;
}

template<typename Palette>
bool ShowsOneOf(Colour pixel, const Palette& palette, const SceneLook& look, float depth, int tolerance = 4,
                bool shaded = false)
{
    return std::any_of(palette.begin(), palette.end(),
                       [&](const Colour& c) { return ShowsLitColour(pixel, c, look, depth, tolerance, shaded); });
}
}
