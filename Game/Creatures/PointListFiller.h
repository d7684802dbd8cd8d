#pragma once

// Refills a list of points with 900 to 1099 zero points: an allocation
// exercise with no effect on play.

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
class PointListFiller : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_POINT_LIST_FILLER_FIELDS(FIELD) \
    FIELD(bool, reuseList, false)
    GAME_CONTENT_FIELDS(PointListFiller, GAME_POINT_LIST_FILLER_FIELDS)
    orrery::List<FenraEngine::Vector3>* points;

    // Into points when reuseList, else into a new list that is dropped.
    void Refill();
    void Construct();
};
}
