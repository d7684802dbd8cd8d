#include "Game/World/TerrainManager.h"

#include <cmath>

#include "Game/Flow/ZoneSettings.h"
#include "Game/Util/Easing.h"
#include "Game/World/TerrainMeshGenerator.h"

namespace Game
{
using FenraEngine::Vector3;
using FenraEngine::Events::FenraAction;

TerrainManager::Statics& TerrainManager::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<TerrainManager>());
}

void TerrainManager::Construct()
{
    stripPoints = orrery::List<Vector3>::New();
    Singleton::Construct();
}

void TerrainManager::Awake()
{
    auto* list = orrery::New<TerrainSegmentList>();
    list->Construct(startPoint.x, startPoint.y);
    set_segments(list);
}

TerrainSegmentList* TerrainManager::get_segments()
{
    return GetStatics().segments;
}

void TerrainManager::set_segments(TerrainSegmentList* list)
{
    GetStatics().segments = list;
}

void TerrainManager::add_SequenceNeeded(FenraAction<>* handler)
{
    Statics& statics = GetStatics();
    statics.SequenceNeeded = static_cast<FenraAction<>*>(orrery::MulticastDelegate::Combine(statics.SequenceNeeded, handler));
}

void TerrainManager::remove_SequenceNeeded(FenraAction<>* handler)
{
    Statics& statics = GetStatics();
    statics.SequenceNeeded = static_cast<FenraAction<>*>(orrery::MulticastDelegate::Remove(statics.SequenceNeeded, handler));
}

void TerrainManager::RaiseSequenceNeeded()
{
    if (FenraAction<>* handlers = GetStatics().SequenceNeeded)
        handlers->Invoke();
}

TerrainZone* TerrainManager::GetCurrentZone()
{
    if (zones == nullptr || zoneIndex < 0 || zoneIndex >= zones->GetLength())
        return nullptr;
    return (*zones)[zoneIndex];
}

void TerrainManager::PlaceZone(ZoneSettings* zone)
{
    orrery::NullCheck(zone);
    if (TerrainSegmentList* list = get_segments(); list != nullptr && zone->entries != nullptr)
        list->AppendSegments(zone->entries);
}

void TerrainManager::PlaceSequence(TerrainZone* zone, float length)
{
    orrery::NullCheck(zone);
    for (int32_t i = 0; zones != nullptr && i < zones->GetLength(); ++i)
        if ((*zones)[i] == zone)
            zoneIndex = i;
    TerrainSegmentList* list = get_segments();
    if (list == nullptr)
        return;
    const float end = list->lastEndX + (length != 0.0f ? length : zone->length.Sample());
    while (list->lastEndX < end && list->current + 1 < TerrainSegmentList::kCapacity)
    {
        const int32_t before = list->current;
        list->GetSegment(list->current + 1);
        if (list->current == before)
            break;
    }
}

orrery::List<Vector3>* TerrainManager::BuildSegmentPoints(orrery::ArrayOf<TerrainSegment>* records, int32_t from,
                                                          int32_t to, bool addEndPoint, bool chasmWidthInZ,
                                                          bool useGivenStep, float step)
{
    orrery::NullCheck(records);
    stripPoints->Clear();
    TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
    const float spacing =
        FenraEngine::Object::op_Inequality(generator, nullptr) ? static_cast<float>(generator->pointSpacing) : 2.0f;
    const TerrainSegment* previous = &records->At(from);
    for (int32_t i = from + 1; i <= to; ++i)
    {
        const TerrainSegment& record = records->At(i);
        Vector3 point(previous->endX, previous->endY, 0.0f);
        if (record.gap)
            stripPoints->Add(Vector3(point.x, point.y, chasmWidthInZ ? record.sizeX : 0.0f));
        else
        {
            const float s = useGivenStep ? step : spacing * (record.pointSpacingScale != 0.0f ? record.pointSpacingScale : 1.0f);
            // A spacing that is not positive samples nothing.
            const int32_t n = s > 0.0f ? static_cast<int32_t>(std::ceil(record.sizeX / s)) : 0;
            if (n >= 1)
            {
                const float dx = record.sizeX / static_cast<float>(n);
                for (int32_t k = 1; k <= n; ++k)
                {
                    stripPoints->Add(point);
                    point = Vector3(previous->endX + dx * static_cast<float>(k),
                                    Easing::Evaluate(record.easeKind, previous->endY, record.sizeY,
                                                     static_cast<float>(k), static_cast<float>(n)),
                                    0.0f);
                }
            }
        }
        previous = &record;
    }
    if (addEndPoint)
    {
        const TerrainSegment& last = records->At(to);
        stripPoints->Add(Vector3(last.endX, last.endY, 0.0f));
    }
    return stripPoints;
}
}
