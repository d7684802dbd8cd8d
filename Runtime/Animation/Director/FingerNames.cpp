/*
 * Maps finger, phalanx and muscle numbers to fixed words; the indices are not checked, and the
 * returned literals live as long as the program.
 */
#include "Runtime/Animation/Director/FingerNames.h"

namespace kinetra::human
{
namespace
{
constexpr const char* kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
constexpr const char* kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
// Ordered as FingerMuscle, so the spread stands between the first two stretches.
constexpr const char* kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
}

const char* FingerName(int finger)
{
    return kFingerNames[finger];
}

const char* PhalangeName(int phalanx)
{
    return kPhalangeNames[phalanx];
}

const char* FingerMuscleName(int muscle)
{
    return kFingerMuscleNames[muscle];
}
}
