#pragma once

// Version numbers of the form major.minor.build, a release letter and a
// revision, as in 4.7.12f3.

#include <compare>
#include <cstdint>

enum VersionReleaseType : int32_t
{
    kVersionAlpha = 0,        // "a"
    kVersionBeta = 1,         // "b"
    kVersionFinal = 2,        // "f"
    kVersionPatch = 3,        // "p"
    kVersionExperimental = 4, // "x"
};

struct Version
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t releaseType = 0;
    int32_t revision = 0;

    // Ordered field by field, major first.
    friend auto operator<=>(const Version&, const Version&) = default;
};

// Reads text into out (all fields 0 first). Missing minor and build numbers
// are 0, a missing release letter is final, "x" ends the text. Malformed text
// and numbers beyond the int32 range are reported as errors and give false;
// the fields read before the fault keep their values.
bool ParseVersion(Version& out, const char* text);
