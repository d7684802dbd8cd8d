/*
 * Accumulates ambient and directional light into spherical-harmonics coefficients and repacks the
 * sum for shaders. The adding methods only add to what is there, so a fresh object needs Clear
 * first, as the struct sets no initial values. GetShaderConstants reads the total and leaves it
 * unchanged.
 */
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// Normalisation of a directional light's contribution.
constexpr float kDirectionalLightScale = 2.956793f;
}

void SphericalHarmonicsL2::Clear()
{
    for (float& value : coefficients)
        value = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < 3 * kCoefficientCount; ++i)
        coefficients[i] += other.coefficients[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < 3 * kCoefficientCount; ++i)
        coefficients[i] += other.coefficients[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    // Each term is the real basis function at d times the convolution
    // weight of its band, in single precision.
    const float basis[kCoefficientCount] = {
        0.2820948f * 0.2820948f,
        -0.48860252f * d.y * -0.32573497f,
        0.48860252f * d.z * 0.32573497f,
        -0.48860252f * d.x * -0.32573497f,
        1.0925485f * d.x * d.y * 0.2731371f,
        -1.0925485f * d.y * d.z * -0.2731371f,
        0.9461747f * (d.z * d.z - 1.0f / 3.0f) * 0.07884789f,
        -1.0925485f * d.x * d.z * -0.2731371f,
        0.54627424f * (d.x * d.x - d.y * d.y) * 0.13656855f,
    };
    // White light of strength 1 along +y adds about 0.235 to coefficient 0 and 0.471 to
    // coefficient 1 of each channel; alpha is not used.
    const float channel[3] = {color.r * kDirectionalLightScale, color.g * kDirectionalLightScale, color.b * kDirectionalLightScale};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < kCoefficientCount; ++i)
            Get(k, i) += channel[k] * basis[i];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f* out) const
{
    // In the packed sum coefficient 6 multiplies 3 * z * z - 1: the -1 is folded into the constant
    // here, and the factor 3 is applied in the next group. The order 3, 1, 2 puts x, y, z in
    // sequence.
    for (int k = 0; k < 3; ++k)
        out[k] = Vector4f(Get(k, 3), Get(k, 1), Get(k, 2), Get(k, 0) - Get(k, 6));
    for (int k = 0; k < 3; ++k)
        out[3 + k] = Vector4f(Get(k, 4), Get(k, 5), 3.0f * Get(k, 6), Get(k, 7));
    out[6] = Vector4f(Get(0, 8), Get(1, 8), Get(2, 8), 1.0f);
}
