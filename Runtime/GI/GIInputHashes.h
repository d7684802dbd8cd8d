#pragma once

// The change keys of what realtime GI reads of the lights: the lights that
// take part in realtime GI and a 128-bit hash of each one's GI-relevant
// settings (SpookyHash pieces chained from (0, 0), floats quantised to
// thousandths).

#include <vector>

#include "Runtime/Utilities/Hash128.h"

class Light;

// 2 for area lights, else the baking output's bake type once baked, else 4 (realtime).
int EffectiveLightBakeType(const Light& light);
// The enabled lights of active game objects with an intensity above 0 whose effective bake type is realtime.
void CollectGILights(std::vector<const Light*>& lights);
// The light's type, quantised world matrix (no translation for directional lights), range, spot angle, colour,
// intensity, bounce intensity, shadow type, colour temperature and the project's two light switches.
Hash128 ComputeGILightHash(const Light& light);
