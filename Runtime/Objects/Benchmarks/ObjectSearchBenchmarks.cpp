// The search for the live object of a class with the lowest id, the way a scene's first frames ask for each of
// their managers, beside the walk over every bucket of the instance-id map that it replaces (each object's class
// tested). The scene is about the game's: 5,000 live objects in the map's 65,536 buckets, of eight classes: the
// class searched for has one object ("One") or an eighth of them ("Many", as the game's script classes share
// the script behaviour's class). Goal: the search under a tenth of the walk in both (ratio < 0.1).
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/NamedObject.h"

namespace
{
constexpr int kLiveObjects = 5000;
constexpr int kFillerClasses = 7;
constexpr int kSearches = 16;

template<int N>
class SearchFiller : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using NamedObject::NamedObject;
};

template<int N>
constinit ClassTypeRecord SearchFiller<N>::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<SearchFiller<N>>,
                                                             .className = "SearchFiller",
                                                             .persistentTypeID = 9601 + N,
                                                             .size = sizeof(SearchFiller<N>)};

// The searched class: the last of its kind in the list.
using Searched = SearchFiller<kFillerClasses>;

template<int... N>
void RegisterClasses(std::integer_sequence<int, N...>)
{
    ClassTypeRegistry& registry = GetClassTypeRegistry();
    if (registry.FindByClassID(Searched::s_ClassTypeRecord.persistentTypeID) != nullptr)
        return;
    (registry.RegisterClass({&SearchFiller<N>::s_ClassTypeRecord}), ...);
    registry.AssignRuntimeTypeIndices();
}

template<int... N>
Object* Produce(int i, std::integer_sequence<int, N...>)
{
    Object* made = nullptr;
    ((made = made == nullptr && i % kFillerClasses == N
                 ? Object::ProduceObject(SearchFiller<N>::s_ClassTypeRecord, &SearchFiller<N>::s_ClassTypeRecord, 0,
                                         kMemBaseObject, kCreateObjectDefault)
                 : made),
     ...);
    return made;
}

bool AcceptAll(Object&, void*)
{
    return true;
}

// The search as it was: every bucket of the map, the lowest id of the class.
Object* WalkTheMap(const ClassTypeRecord& type)
{
    ObjectInstanceIDMapLock lock;
    Object* first = nullptr;
    for (const auto& entry : GetObjectInstanceIDMap())
    {
        if (entry.value != nullptr && entry.value->IsDerivedFrom(type) &&
            (first == nullptr || entry.key < first->GetInstanceID()))
            first = entry.value;
    }
    return first;
}

template<bool kMany>
void RunSearchPair(benchmark::State& state)
{
    RegisterClasses(std::make_integer_sequence<int, kFillerClasses + 1>());
    std::vector<Object*> objects;
    Object* expected = nullptr;
    for (int i = 0; i + 1 < kLiveObjects; ++i)
    {
        if (kMany && i % (kFillerClasses + 1) == kFillerClasses)
        {
            objects.push_back(Object::ProduceObject(Searched::s_ClassTypeRecord, &Searched::s_ClassTypeRecord, 0,
                                                    kMemBaseObject, kCreateObjectDefault));
            // Runtime ids count down: the last one made has the lowest.
            expected = objects.back();
        }
        else
            objects.push_back(Produce(i, std::make_integer_sequence<int, kFillerClasses>()));
    }
    if (!kMany)
    {
        objects.push_back(Object::ProduceObject(Searched::s_ClassTypeRecord, &Searched::s_ClassTypeRecord, 0,
                                                kMemBaseObject, kCreateObjectDefault));
        expected = objects.back();
    }
    if (Object::FindFirstObjectOfClass(Searched::s_ClassTypeRecord, &AcceptAll, nullptr) != expected ||
        WalkTheMap(Searched::s_ClassTypeRecord) != expected)
        state.SkipWithError("the searches do not find the object of the class with the lowest id");
    else
        RunBenchmarkPair(
            state, kSearches,
            [] {
                for (int i = 0; i < kSearches; ++i)
                    benchmark::DoNotOptimize(
                        Object::FindFirstObjectOfClass(Searched::s_ClassTypeRecord, &AcceptAll, nullptr));
            },
            [] {
                for (int i = 0; i < kSearches; ++i)
                    benchmark::DoNotOptimize(WalkTheMap(Searched::s_ClassTypeRecord));
            });
    for (Object* object : objects)
        DestroyAndFreeObject(object);
}

void BM_FindFirstObjectOfClassVsWalkingTheMapOne(benchmark::State& state)
{
    RunSearchPair<false>(state);
}
FENRA_BENCHMARK_PAIR(BM_FindFirstObjectOfClassVsWalkingTheMapOne);

void BM_FindFirstObjectOfClassVsWalkingTheMapMany(benchmark::State& state)
{
    RunSearchPair<true>(state);
}
FENRA_BENCHMARK_PAIR(BM_FindFirstObjectOfClassVsWalkingTheMapMany);
}
