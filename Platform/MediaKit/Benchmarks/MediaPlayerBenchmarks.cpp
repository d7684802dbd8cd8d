// What a seek costs the game's thread: a seek to 3.5 s in a 1080p movie with
// one key frame, in the frame that asks for it (the seek, the frame's update
// and its frame request) while the worker decodes, beside the same seek
// decoded on the calling thread (the reader's seek and its frames up to
// 3.5 s), each timed by the calling thread's processor time.
// Goal: the project side under 2 ms (2,000,000 ns).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaReader.h"
#include "Runtime/Core/Benchmarks/PairedBenchmark.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestMovie.h"

namespace
{
constexpr double kSeekTime = 3.5;

void BM_SeekInTheGamesFrameBesideDecodingIt(benchmark::State& state)
{
    TemporaryFolder folder;
    const std::string path = folder / "one-key-frame.mov";
    if (!WriteTestMovie(path, {1920, 1080, 30, 120, 0, 120}))
        std::abort();
    std::string error;
    std::shared_ptr<const media::Asset> asset = media::Asset::OpenURL(path, error);
    std::unique_ptr<media::Reader> reader = asset != nullptr ? media::Reader::Create(*asset, error) : nullptr;
    std::unique_ptr<media::Player> player =
        asset != nullptr ? media::Player::Create(asset, [] { return 0.0; }, error) : nullptr;
    if (reader == nullptr || player == nullptr)
        std::abort();
    player->SetWaitsForFrames(false);
    media::VideoFrame frame;
    auto inTheGamesFrame = [&] {
        player->Seek(kSeekTime);
        player->Update();
        benchmark::DoNotOptimize(player->CopyFrameForItemTime(kSeekTime, frame));
    };
    auto onTheCallingThread = [&] {
        reader->Seek(kSeekTime);
        bool isVideo = false;
        media::AudioChunk chunk;
        do
        {
            if (!reader->Next(isVideo, frame, chunk, error))
                std::abort();
        } while (!isVideo || frame.time < kSeekTime - 1e-3);
    };
    // Untimed, before the calling thread's side: the seek's frame arrives, so that the worker is idle.
    auto landTheSeek = [&](bool projectSide) {
        if (projectSide)
            return;
        player->SetWaitsForFrames(true);
        player->CopyFrameForItemTime(kSeekTime, frame);
        player->SetWaitsForFrames(false);
    };
    RunBenchmarkPair(state, 1, inTheGamesFrame, onTheCallingThread, landTheSeek);
}
} // namespace

FENRA_BENCHMARK_PAIR(BM_SeekInTheGamesFrameBesideDecodingIt);
