#pragma once

// The light attenuation curve over the normalized squared distance t, in
// single precision: 1 / (1 + 25 t), fading linearly to 0 from just above
// 0.64 to 1, and 0 beyond 1.
float LightAttenuation(float t);
