#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/World/TerrainSegmentList.h"
#include "Runtime/Export/Core/Events/FenraAction.h"

namespace Game
{
class ZoneSettings;

class TerrainManager : public Singleton<TerrainManager>
{
public:
    struct Statics
    {
        TerrainSegmentList* segments;
        FenraEngine::Events::FenraAction<>* SequenceNeeded;
    };

    FenraEngine::Vector2 startPoint;
    orrery::ArrayOf<TerrainZone*>* zones;
    int32_t zoneIndex;
    orrery::List<FenraEngine::Vector3>* stripPoints;

    void Construct();
    void Awake();

    static TerrainSegmentList* get_segments();
    static void set_segments(TerrainSegmentList* list);
    static void add_SequenceNeeded(FenraEngine::Events::FenraAction<>* handler);
    static void remove_SequenceNeeded(FenraEngine::Events::FenraAction<>* handler);
    static void RaiseSequenceNeeded();

    TerrainZone* GetCurrentZone();
    void PlaceZone(ZoneSettings* zone);
    void PlaceSequence(TerrainZone* zone, float length);
    orrery::List<FenraEngine::Vector3>* BuildSegmentPoints(orrery::ArrayOf<TerrainSegment>* records, int32_t from,
                                                           int32_t to, bool addEndPoint, bool chasmWidthInZ,
                                                           bool useGivenStep, float step);

    static Statics& GetStatics();
};
}
