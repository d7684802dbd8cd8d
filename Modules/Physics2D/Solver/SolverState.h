#pragma once

// The solver's process-wide state, kept in one place: the tunables written by
// the 2D physics settings, the block allocator's size lookup and the contact
// registration table. Tests put it back with ResetSolverProcessState.

#include <cstdint>

class b2Contact;
class b2Fixture2D;
class b2SmallBlockAllocator;

struct b2SolverTunables
{
    // Shapes and contacts.
    float defaultContactOffset = 0.01f;
    float velocityThreshold = 1.0f;
    float baumgarteScale = 0.2f;
    float baumgarteTimeOfImpactScale = 0.75f;
    // Island integration and sleep.
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 10000.0f;
    float maxRotation = 157.07964f;
    float maxRotationSquared = 24674.012f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 0.034906588f;
    // Position correction of contacts and joints.
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 0.13962635f;
};

using b2ContactCreateFunction = b2Contact* (*)(b2Fixture2D* fixtureA, int32_t childA, b2Fixture2D* fixtureB, int32_t childB,
    b2SmallBlockAllocator* allocator);
using b2ContactDestroyFunction = void (*)(b2Contact* contact, b2SmallBlockAllocator* allocator);

struct b2ContactRegistration
{
    b2ContactCreateFunction create = nullptr;
    b2ContactDestroyFunction destroy = nullptr;
    bool primary = false;
};

inline constexpr int kSolverShapeKindCount = 5;
inline constexpr int kSmallBlockMaxSize = 640;

struct b2SolverProcessState
{
    b2SolverTunables tunables;
    uint8_t blockSizeLookup[kSmallBlockMaxSize + 1] = {};
    bool blockSizeLookupBuilt = false;
    b2ContactRegistration contactKinds[kSolverShapeKindCount][kSolverShapeKindCount] = {};
    bool contactKindsRegistered = false;
};

b2SolverProcessState& GetSolverProcessState();
// Every value back to the one it holds before any settings are applied.
void ResetSolverProcessState();

inline b2SolverTunables& GetSolverTunables() { return GetSolverProcessState().tunables; }
inline float GetDefaultContactOffset() { return GetSolverProcessState().tunables.defaultContactOffset; }

// Fixed solver constants.
inline constexpr float b2LinearSlop = 0.005f;
inline constexpr float b2AngularSlop = 0.03490659f;
inline constexpr int b2MaxManifoldPoints = 2;
inline constexpr int b2MaxPolygonVertices = 8;
