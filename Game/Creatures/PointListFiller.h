#pragma once

// Refills a list of points with 900 to 1099 zero points: an allocation
// exercise with no effect on play.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PointListFiller : public FenraEngine::ScriptBehaviour
{
public:
    bool reuseList;
    orrery::List<FenraEngine::Vector3>* points;

    // Into points when reuseList, else into a new list that is dropped.
    void Refill();
    void Construct();
};
}
