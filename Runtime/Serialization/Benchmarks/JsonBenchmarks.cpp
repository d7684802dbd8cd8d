// JSON of a script class of fifty fields, ten of them arrays of 32 numbers:
// bytes of text per second for FromJson's conversion (parse in place and read
// every field) and ToJson's (write every field and print), each beside
// RapidJSON's own in-situ parse and its writer of the same text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialization/RapidJsonConfig.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Scripting/ScriptingApi.h"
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

void BM_JsonFromJson(benchmark::State& state)
{
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    std::vector<char> buffer(setup.text.size() + 1);
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), setup.text.c_str(), buffer.size());
        core::string error;
        benchmark::DoNotOptimize(DeserializeManagedObjectFromJson(buffer.data(), GameClass("Wide50"), error, 0));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(setup.text.size()));
}
BENCHMARK(BM_JsonFromJson);

void BM_JsonRapidJsonInSituParse(benchmark::State& state)
{
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    std::vector<char> buffer(setup.text.size() + 1);
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), setup.text.c_str(), buffer.size());
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseNanAndInfFlag>(buffer.data());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(setup.text.size()));
}
BENCHMARK(BM_JsonRapidJsonInSituParse);

void BM_JsonToJson(benchmark::State& state)
{
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    for (auto _ : state)
    {
        core::string text;
        SerializeManagedObjectToJson(setup.object, text, false, 0);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(setup.text.size()));
}
BENCHMARK(BM_JsonToJson);

void BM_JsonRapidJsonWriter(benchmark::State& state)
{
    // On the stack, where the collector sees the object.
    Wide50Setup setup;
    std::vector<char> buffer(setup.text.begin(), setup.text.end());
    buffer.push_back('\0');
    rapidjson::Document document;
    document.Parse<rapidjson::kParseNanAndInfFlag>(buffer.data());
    for (auto _ : state)
    {
        rapidjson::StringBuffer output;
        rapidjson::Writer<rapidjson::StringBuffer> writer(output);
        document.Accept(writer);
        benchmark::DoNotOptimize(output.GetString());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(setup.text.size()));
}
BENCHMARK(BM_JsonRapidJsonWriter);
}
