// The data builder program writing the whole content folder (the engine's
// data, the game's scenes and data assets, its sprite sheet, atlas, fonts,
// sound banks and every shader checked) into a fresh data folder.
// Goal: under 60 s of wall time on two cores (run under `taskset -c 0,1`).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Tests/Support/TemporaryFolder.h"

namespace
{
void ContentFolderBuild(benchmark::State& state)
{
    for (auto _ : state)
    {
        TemporaryFolder out;
        const std::string command = "'" FENRA_DATA_BUILDER_PATH "' '" FENRA_CONTENT_FOLDER "' '" + out.Path() +
                                    "/Data' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("the content folder does not build");
            break;
        }
    }
}
BENCHMARK(ContentFolderBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}
