// JSON of a script class of fifty fields, ten of them arrays of 32 numbers:
// FromJson's conversion (parse in place, make the object and read every
// field into it) paired with RapidJSON's in-situ parse of the same text and a
// hand-written reader that makes the same object and fills the same fifty
// fields from the document, and ToJson's (write every field and print)
// paired with RapidJSON's writer of it. The goal of both: a ratio (project /
// anchor time) of at most 1.25, a rate of at least 0.8x.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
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

// The fifty member names, made once, in the class's field order.
struct Wide50Names
{
    std::string ints[10], floats[10], bools[5], longs[5], vectors[5], strings[5], floatArrays[5], intArrays[5];

    Wide50Names()
    {
        const auto name = [](const char* stem, int i) { return std::string(stem) + std::to_string(i); };
        for (int i = 0; i < 10; ++i)
        {
            ints[i] = name("m_I", i);
            floats[i] = name("m_F", i);
        }
        for (int i = 0; i < 5; ++i)
        {
            bools[i] = name("m_B", i);
            longs[i] = name("m_L", i);
            vectors[i] = name("m_V", i);
            strings[i] = name("m_S", i);
            floatArrays[i] = name("m_FloatArrays", i);
            intArrays[i] = name("m_IntArrays", i);
        }
    }
};

// What a reader written by hand for the class does with RapidJSON's document:
// finds each field by name, converts it and stores it, making the strings and
// arrays, into a new object of the class.
Wide50* ReadWide50ByHand(const rapidjson::Document& document, const Wide50Names& names)
{
    auto* object = static_cast<Wide50*>(ScriptingObjectCreateAndConstructLogged(GameClass("Wide50")));
    const auto member = [&document](const std::string& name) -> const rapidjson::Value* {
        const auto found = document.FindMember(rapidjson::StringRef(name.data(), name.size()));
        return found == document.MemberEnd() ? nullptr : &found->value;
    };
    for (int i = 0; i < 10; ++i)
    {
        if (const rapidjson::Value* value = member(names.ints[i]); value != nullptr && value->IsInt())
            object->m_I[i] = value->GetInt();
        if (const rapidjson::Value* value = member(names.floats[i]); value != nullptr && value->IsNumber())
            object->m_F[i] = value->GetFloat();
    }
    for (int i = 0; i < 5; ++i)
    {
        if (const rapidjson::Value* value = member(names.bools[i]); value != nullptr && value->IsBool())
            object->m_B[i] = value->GetBool();
        if (const rapidjson::Value* value = member(names.longs[i]); value != nullptr && value->IsInt64())
            object->m_L[i] = value->GetInt64();
        if (const rapidjson::Value* value = member(names.vectors[i]); value != nullptr && value->IsObject())
        {
            float* xyz[3] = {&object->m_V[i].x, &object->m_V[i].y, &object->m_V[i].z};
            const char* axes[3] = {"x", "y", "z"};
            for (int axis = 0; axis < 3; ++axis)
                if (const auto found = value->FindMember(axes[axis]); found != value->MemberEnd() && found->value.IsNumber())
                    *xyz[axis] = found->value.GetFloat();
        }
        if (const rapidjson::Value* value = member(names.strings[i]); value != nullptr && value->IsString())
            object->m_S[i] = orrery::String::New(value->GetString(), value->GetStringLength());
        if (const rapidjson::Value* value = member(names.floatArrays[i]); value != nullptr && value->IsArray())
        {
            auto* array = orrery::ArrayOf<float>::New(int32_t(value->Size()));
            for (rapidjson::SizeType k = 0; k < value->Size(); ++k)
                array->At(int32_t(k)) = (*value)[k].IsNumber() ? (*value)[k].GetFloat() : 0.0f;
            object->m_FloatArrays[i] = array;
        }
        if (const rapidjson::Value* value = member(names.intArrays[i]); value != nullptr && value->IsArray())
        {
            auto* array = orrery::ArrayOf<int32_t>::New(int32_t(value->Size()));
            for (rapidjson::SizeType k = 0; k < value->Size(); ++k)
                array->At(int32_t(k)) = (*value)[k].IsInt() ? (*value)[k].GetInt() : 0;
            object->m_IntArrays[i] = array;
        }
    }
    return object;
}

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
    const Wide50Names names;
    std::vector<char> buffer(setup.text.size() + 1);
    // Both readers give back the object the text was written from.
    std::memcpy(buffer.data(), setup.text.c_str(), buffer.size());
    rapidjson::Document check;
    check.ParseInsitu<rapidjson::kParseNanAndInfFlag>(buffer.data());
    core::string byHandText;
    SerializeManagedObjectToJson(ReadWide50ByHand(check, names), byHandText, false, 0);
    if (byHandText != setup.text)
    {
        state.SkipWithError("the hand-written reader does not give back the written object");
        return;
    }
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
            benchmark::DoNotOptimize(ReadWide50ByHand(document, names));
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
