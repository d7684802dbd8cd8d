#pragma once

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class RibbonMesh : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<FenraEngine::Vector3>* points;
    orrery::List<float>* widths;
    orrery::List<FenraEngine::Color>* colours;
    FenraEngine::Vector2 textureScale;

    void Construct();
    void SetPointCount(int32_t count);
    void SetPoint(int32_t index, float x, float y, float z);
    FenraEngine::Vector3 GetPoint(int32_t index);
    void SetWidths(float startWidth, float endWidth, bool taperEnds);
    void SetColours(FenraEngine::Color start, FenraEngine::Color end);
    orrery::ArrayOf<FenraEngine::Vector3>* GetPoints();
    orrery::ArrayOf<int32_t>* GetIndices();
};
}
