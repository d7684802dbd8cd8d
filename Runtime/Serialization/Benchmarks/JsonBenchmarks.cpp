// JSON of a script class of fifty fields, ten of them arrays of 32 numbers:
// FromJson's conversion (parse in place and read every field) paired with
// RapidJSON's own in-situ parse of the same text, and ToJson's (write every
// field and print) paired with RapidJSON's writer of it. The goal of both:
// a ratio (project / anchor time) of at most 1.25, a rate of at least 0.8x.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialization/RapidJsonConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Serialization/JsonUtility.h"
#include "Tests/Support/ManagedSerializationClasses.h"

namespace
{
using namespace managed_test;

constexpr int kArrayLength = 32;

struct Wide50Setup
{
    ManagedSerializationDomain domain;
    Wide50* object = nullptr;
    core::string text;

    Wide50Setup()
    {
        BuildJsonTransferTables();
        object = static_cast<Wide50*>(ScriptingObjectCreateAndConstructLogged(GameClass("Wide50")));
        for (int i = 0; i < 10; ++i)
        {
            object->m_I[i] = i * 1234567;
            object->m_F[i] = 0.1f * float(i + 1);
        }
        for (int i = 0; i < 5; ++i)
        {
            object->m_B[i] = (i & 1) != 0;
            object->m_L[i] = int64_t(i) << 40;
            object->m_V[i] = {float(i), 0.5f, -2.25f};
            object->m_S[i] = orrery::String::New("a field of text");
            object->m_FloatArrays[i] = orrery::ArrayOf<float>::New(kArrayLength);
            object->m_IntArrays[i] = orrery::ArrayOf<int32_t>::New(kArrayLength);
            for (int k = 0; k < kArrayLength; ++k)
            {
                object->m_FloatArrays[i]->At(k) = float(k) / 7.0f;
                object->m_IntArrays[i]->At(k) = k * 1000;
            }
        }
        SerializeManagedObjectToJson(object, text, false, 0);
    }
};

void SetTextRate(benchmark::State& state, const Wide50Setup& setup)
{
    state.SetBytesProcessed(state.iterations() * int64_t(setup.text.size()));
}

void BM_JsonFromJsonVsRapidJsonInSituParse(benchmark::State& state)
{
    // The engine's threads convert with their temporary memory in place.
    BenchmarkThreadMemory memory;
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    std::vector<char> buffer(setup.text.size() + 1);
    RunBenchmarkPair(
        state, 1,
        [&] {
            std::memcpy(buffer.data(), setup.text.c_str(), buffer.size());
            core::string error;
            benchmark::DoNotOptimize(DeserializeManagedObjectFromJson(buffer.data(), GameClass("Wide50"), error, 0));
        },
        [&] {
            std::memcpy(buffer.data(), setup.text.c_str(), buffer.size());
            rapidjson::Document document;
            document.ParseInsitu<rapidjson::kParseNanAndInfFlag>(buffer.data());
            benchmark::DoNotOptimize(document.IsObject());
        });
    SetTextRate(state, setup);
}
FENRA_BENCHMARK_PAIR(BM_JsonFromJsonVsRapidJsonInSituParse);

void BM_JsonToJsonVsRapidJsonWriter(benchmark::State& state)
{
    BenchmarkThreadMemory memory;
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    std::vector<char> buffer(setup.text.begin(), setup.text.end());
    buffer.push_back('\0');
    rapidjson::Document document;
    document.Parse<rapidjson::kParseNanAndInfFlag>(buffer.data());
    RunBenchmarkPair(
        state, 1,
        [&] {
            core::string text;
            SerializeManagedObjectToJson(setup.object, text, false, 0);
            benchmark::DoNotOptimize(text.data());
        },
        [&] {
            rapidjson::StringBuffer output;
            rapidjson::Writer<rapidjson::StringBuffer> writer(output);
            document.Accept(writer);
            benchmark::DoNotOptimize(output.GetString());
        });
    SetTextRate(state, setup);
}
FENRA_BENCHMARK_PAIR(BM_JsonToJsonVsRapidJsonWriter);
}
