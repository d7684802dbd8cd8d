#pragma once

// A development view of the path recorder's recordings: a line or a trail of
// particles for each recorded path, coloured by the kind of each sample.

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PathData;

class PathVisualizer : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_PATH_VISUALIZER_FIELDS(FIELD)                   \
    FIELD(FenraEngine::GameObject*, particlePrefab, nullptr) \
    FIELD(FenraEngine::GameObject*, linePrefab, nullptr)     \
    FIELD(float, particleSize, 2.0f)                         \
    /* One over the number of paths. */                      \
    FIELD(float, pathAlpha, 1.0f)
    GAME_CONTENT_FIELDS(PathVisualizer, GAME_PATH_VISUALIZER_FIELDS)

    // The colour of a sample kind: ground and air see-through by the alpha, wall green, grind blue.
    static FenraEngine::Color KindColor(int32_t kind, float alpha);
    // Euler angles of the look rotation along the direction (world up), turned by (0, 90, 90).
    static FenraEngine::Vector3 DirectionToEuler(FenraEngine::Vector3 from, FenraEngine::Vector3 to);

    void Start();
    void Construct();

private:
    void ShowLine(PathData* path);
    void ShowParticles(PathData* path);
};
}
