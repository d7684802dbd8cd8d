#pragma once

struct ColorRGBAf;
struct Vector3f;
struct Vector4f;

// Third-order spherical-harmonics lighting: nine coefficients per colour
// channel, red first, then green, then blue. Within a channel: 0 constant;
// 1, 2, 3 the first band in y, z, x; 4 xy; 5 yz; 6 the z squared term; 7 xz;
// 8 x squared minus y squared.
struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientCount = 9;
    static constexpr int kShaderConstantCount = 7;

    float coefficients[3 * kCoefficientCount];

    float& Get(int channel, int coefficient) { return coefficients[channel * kCoefficientCount + coefficient]; }
    float Get(int channel, int coefficient) const { return coefficients[channel * kCoefficientCount + coefficient]; }

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds the colour to each channel's constant term.
    void AddAmbient(const ColorRGBAf& color);
    // Adds a light from the unit direction, convolved for diffuse lighting.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // The seven vectors the shaders evaluate the sum with.
    void GetShaderConstants(Vector4f* out) const;

    // Stored as 27 floats "sh[ 0]" .. "sh[26]".
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[3 * kCoefficientCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 3 * kCoefficientCount; ++i)
            transfer.Transfer(coefficients[i], kNames[i]);
    }
};
