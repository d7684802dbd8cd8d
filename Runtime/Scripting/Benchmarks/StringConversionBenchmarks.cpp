// Managed string to engine string, against glibc's iconv (UTF-16LE to UTF-8)
// into the same kind of engine string, for 16 characters and for 4096. The
// text is mostly ASCII with some two-byte letters; the rate counts UTF-16 input.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"

namespace
{
// Repeats the pattern past the wanted length and cuts it there. The pattern has 39 UTF-16 units,
// so 16 takes one copy and gives "Sandboard élan o", while 4096 takes 106 copies (4134 units)
// before the cut. It holds no surrogate pairs, so a cut cannot split a character.
std::u16string MakeText(int64_t length)
{
    const std::u16string pattern = u"Sandboard \u00E9lan over the ridge, 42 m/s. ";
    std::u16string text;
    while (static_cast<int64_t>(text.size()) < length)
        text += pattern;
    text.resize(static_cast<size_t>(length));
    return text;
}

ScriptingStringPtr MakeManagedText(int64_t length)
{
    // Both benchmarks and both sizes come through here in one process, so the runtime is started
    // only if it is not running yet.
    if (!orrery_api_is_running())
        orrery_api_start_runtime("Orrery Root Domain");
    std::u16string text = MakeText(length);
    return orrery_api_make_string_utf16(text.data(), static_cast<int32_t>(text.size()));
}

void ScriptingStringToCoreStringBench(benchmark::State& state)
{
    ScriptingStringPtr string = MakeManagedText(state.range(0));
    for (auto _ : state)
    {
        core::string converted = ScriptingStringToCoreString(string);
        benchmark::DoNotOptimize(converted.c_str());
    }
    // Two bytes per UTF-16 unit: 16 characters count as 32 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(ScriptingStringToCoreStringBench)->Name("ScriptingStringToCoreString")->Arg(16)->Arg(4096);

void IconvToCoreString(benchmark::State& state)
{
    ScriptingStringPtr string = MakeManagedText(state.range(0));
    iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    // Four bytes per UTF-16 unit is more than UTF-8 needs, which is three at most, so the output
    // always fits.
    std::string buffer(static_cast<size_t>(state.range(0)) * 4, '\0');
    for (auto _ : state)
    {
        // Set again on each pass because iconv advances both pointers and lowers both counts. The
        // cast only suits iconv's parameter type; the managed characters are read, not written.
        char* input = const_cast<char*>(reinterpret_cast<const char*>(orrery_api_string_chars(string)));
        size_t inputLeft = static_cast<size_t>(orrery_api_string_length(string)) * 2;
        char* output = buffer.data();
        size_t outputLeft = buffer.size();
        iconv(converter, &input, &inputLeft, &output, &outputLeft);
        // What iconv left unused gives the length: the 16 characters become 17 bytes, so 47 of the
        // 64 remain and 64 - 47 = 17.
        core::string converted(buffer.data(), buffer.size() - outputLeft, kMemString);
        benchmark::DoNotOptimize(converted.c_str());
    }
    iconv_close(converter);
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(IconvToCoreString)->Name("GlibcIconvToCoreString")->Arg(16)->Arg(4096);
}
