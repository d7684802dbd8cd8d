#pragma once

// The change keys of what realtime GI reads of the lights: the lights that
// take part in realtime GI and a 128-bit hash of each one's GI-relevant
// settings (SpookyHash pieces chained from (0, 0), floats quantised to
// thousandths).

#include <vector>

#include "Runtime/Utilities/Hash128.h"

class Light;
class Material;

// 2 for area lights, else the baking output's bake type once baked, else 4 (realtime).
int EffectiveLightBakeType(const Light& light);
// The enabled lights of active game objects with an intensity above 0 whose effective bake type is realtime.
void CollectGILights(std::vector<const Light*>& lights);
// The light's type, quantised world matrix (no translation for directional lights), range, spot angle, colour,
// intensity, bounce intensity, shadow type, colour temperature and the project's two light switches.
Hash128 ComputeGILightHash(const Light& light);

// The ambient environment of the active render settings as six cube faces (+X, -X, +Y, -Y, +Z, -Z) of
// resolution x resolution linear RGBA floats, rows from the top: the skybox material drawn into each face
// (times the ambient intensity), trilight's sky, equator and ground colours, else the sky colour everywhere.
// False without render settings or output, and for a skybox that cannot be drawn (no device or target).
bool RenderGIEnvironment(int resolution, float* output);
// sRGB to linear: v / 12.92 up to 0.04045, the 2.4 power curve below 1, 1 at 1, v^2.2 above.
float SRGBToLinear(float value);
// The change key of the environment: its mode, its colours (a black flat sky adds nothing) or the skybox
// material, sun direction and intensity, and a version word.
Hash128 ComputeGIEnvironmentHash();
// The change key of what realtime GI reads of a material: its saved textures (name, scale, offset and the
// texture's size and content), floats and colours in any order, its lightmap flags, shader keywords, the
// active colour space and the albedo boost; zero for null.
Hash128 ComputeMaterialGIHash(const Material* material);
