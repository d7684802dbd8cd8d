#pragma once

// The fingers of a humanoid hand, their phalanges and their muscles. Hand
// muscle k of a hand pose is muscle k % 4 of finger k / 4; hand bone h of a
// hand is phalanx h % 3 of finger h / 3.

namespace kinetra::human
{
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalangeCount = 3;
inline constexpr int kFingerMuscleCount = 4;

// A finger's muscles, in the order a hand pose holds them.
enum FingerMuscle : int
{
    kFingerFirstStretch = 0,
    kFingerSpread = 1,
    kFingerSecondStretch = 2,
    kFingerThirdStretch = 3,
};

// "Thumb" to "Little", "Proximal" to "Distal", "1 Stretched" to "3 Stretched"; callers pass valid indices.
const char* FingerName(int finger);
const char* PhalangeName(int phalanx);
const char* FingerMuscleName(int muscle);
}
