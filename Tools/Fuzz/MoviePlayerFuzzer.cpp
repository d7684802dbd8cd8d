// Feeds arbitrary bytes to the media kit's movie player, the one under the
// video player and the full-screen movie: the movie is served from memory,
// played on a clock the target steps a frame at a time with an audio tap on
// every track, sought back to its middle and stepped a frame forward. Every
// input must play or be refused with a reason, never crash, hang or hand out
// a frame whose pixels do not fill its size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/MediaKit/MediaPlayer.h"
#include "Tools/Fuzz/FuzzByteSource.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
// Two seconds at 30 frames a second: a longer movie adds no new paths.
constexpr int kSteps = 60;
constexpr double kStepSeconds = 1.0 / 30.0;
} // namespace

void FuzzTargetInitialize() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::shared_ptr<const media::Asset> asset = OpenFuzzMovie(data, size);
    if (asset == nullptr)
        return 0;
    std::string error;
    double now = 0.0;
    std::unique_ptr<media::Player> player = media::Player::Create(asset, [&now] { return now; }, error);
    if (player == nullptr)
    {
        if (error.empty())
            std::abort();  // a refusal gives its reason
        return 0;
    }
    for (int track = 0; track < int(asset->AudioTracks().size()); ++track)
        player->SetAudioTap(track, std::make_shared<media::AudioTap>(
                                       media::AudioTap{[](const float*, uint32_t, uint16_t) {}, [] {}}));
    player->SetRate(1.0f);
    media::VideoFrame frame;
    for (int step = 0; step < kSteps; ++step)
    {
        now += kStepSeconds;
        player->Update();
        if (player->CopyFrameForItemTime(player->CurrentTime(), frame))
            CheckFuzzMovieFrame(frame);
        if (step == kSteps / 2)
            player->Seek(player->ItemDuration() / 2);
    }
    player->SetRate(0.0f);
    if (player->StepForward() && player->CopyFrameForItemTime(player->CurrentTime(), frame))
        CheckFuzzMovieFrame(frame);
    return 0;
}
