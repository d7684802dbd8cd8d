#pragma once

// A development view of the path recorder's recordings: a line or a trail of
// particles for each recorded path, coloured by the kind of each sample.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class PathData;

class PathVisualizer : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::GameObject* particlePrefab;
    FenraEngine::GameObject* linePrefab;
    float particleSize;
    // One over the number of paths.
    float pathAlpha;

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
