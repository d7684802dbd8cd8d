#pragma once

// Screen-filling particle weather: a grid of particle prefabs kept under the
// camera's view by recycling its outer rows and columns. One intensity drives
// every cell's emission (0 or below is off: the last particles die before the
// cells are switched off).

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Game/World/GridLayoutData.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class PooledParticles : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kRunning = 0;
    static constexpr int32_t kStopping = 1;
    static constexpr int32_t kDeactivated = 2;

#define GAME_POOLED_PARTICLES_FIELDS(FIELD)                              \
    FIELD(int32_t, state, 0)                                             \
    FIELD(float, intensity, 0.0f)                                        \
    FIELD(float, rateScale, 0.0f)                                        \
    FIELD(bool, useRateCurve, false)                                     \
    FIELD(FenraEngine::AnimationCurve*, rateCurve, nullptr)              \
    FIELD(bool, scaleStartSpeed, false)                                  \
    FIELD(MinMaxRange, startSpeedRange, {})                              \
    /* The grid of cells; each cell's particle slot holds its system. */ \
    FIELD(GridLayoutData*, layout, orrery::New<GridLayoutData>())        \
    FIELD(FenraEngine::Vector2, viewMargin, {})                          \
    FIELD(FenraEngine::Vector2, recentreOffset, {})                      \
    FIELD(bool, cullCells, false)                                        \
    FIELD(float, particleLifetime, 0.0f)
    GAME_CONTENT_FIELDS(PooledParticles, GAME_POOLED_PARTICLES_FIELDS)

    void Construct();
    void Start();
    void Update();
    void StopAll();
    void ClearAll();
    void PlayAll();
    void Restart();
    void Deactivate();
    static orrery::Enumerator MakeRestartRoutine(PooledParticles* field);

private:
    FenraEngine::Bounds EnlargedView();
    void KeepGridUnderView(FenraEngine::Bounds view);
    void SetRate(float rate);
    int32_t CellCount();
    bool HasPrefab();
    FenraEngine::ParticleSystem* SystemOf(int32_t cell);
};
}
