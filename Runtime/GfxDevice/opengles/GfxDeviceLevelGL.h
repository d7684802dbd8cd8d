#pragma once

// The GL context level on which the OpenGL ES back end gates its features.

enum GfxDeviceLevelGL : int
{
    kGfxLevelUninitialized = 0,
    kGfxLevelES2 = 1,
    kGfxLevelES3 = 2,
    kGfxLevelES31 = 3,
    kGfxLevelES31AEP = 4,
    kGfxLevelCore32 = 5,
    kGfxLevelCore33 = 6,
    kGfxLevelCore40 = 7,
    kGfxLevelCore41 = 8,
    kGfxLevelCore42 = 9,
    kGfxLevelCore43 = 10,
    kGfxLevelCore44 = 11,
    kGfxLevelCore45 = 12,
};

constexpr bool IsGfxLevelBetween(int level, int first, int last)
{
    return level >= first && level <= last;
}
constexpr bool IsGfxLevelES(int level)
{
    return IsGfxLevelBetween(level, kGfxLevelES2, kGfxLevelES31AEP);
}
constexpr bool IsGfxLevelDesktop(int level)
{
    return IsGfxLevelBetween(level, kGfxLevelCore32, kGfxLevelCore45);
}
// ES 3.0 or later, desktop levels included.
constexpr bool IsGfxLevelES3OrLater(int level)
{
    return IsGfxLevelBetween(level, kGfxLevelES3, kGfxLevelCore45);
}
// The ES 3 levels only.
constexpr bool IsGfxLevelES3(int level)
{
    return IsGfxLevelBetween(level, kGfxLevelES3, kGfxLevelES31AEP);
}

// The name of the creation log line, " <OpenGL ES 3.0>"; with "force-clamped" " <OpenGL ES 3.0 (no extensions)>".
const char* GetContextLevelName(int level, bool clamped);
