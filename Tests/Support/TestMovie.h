#pragma once

// Test movies written with FFmpeg's encoders: a QuickTime movie whose frame n
// is split into two flat halves of known colours (MPEG-4 video) with a stereo
// 440 Hz tone (16-bit PCM), so that a test can tell by pixels which frame it
// sees and by samples that the sound came through.

#include <cstdint>
#include <string>
#include <vector>

struct TestMovieFormat
{
    int width = 160;
    int height = 120;
    int framesPerSecond = 30;
    int frameCount = 60;
    // 0 for a movie without sound.
    int sampleRate = 44100;
    // A key frame every this many frames.
    int keyFrameInterval = 10;
};

struct TestMovieColour
{
    uint8_t r, g, b;
};

// The colour of frame n's left or right half.
TestMovieColour TestMovieFrameColour(int frame, bool rightHalf);
// The tone's amplitude in the left and right channel.
inline constexpr float kTestMovieLeftAmplitude = 0.5f;
inline constexpr float kTestMovieRightAmplitude = 0.25f;
inline constexpr float kTestMovieToneHz = 440.0f;

// False with the reason on standard error when the movie cannot be written.
bool WriteTestMovie(const std::string& path, const TestMovieFormat& format = {});

// FFmpeg's own decode of the movie's first video track, as a reference: each frame's BGRA pixels (rows of
// width x 4 bytes, top row first), converted by the scaler into a frame of its own stride. False with the
// reason on standard error.
bool DecodeMovieWithFFmpeg(const std::string& path, std::vector<std::vector<uint8_t>>& frames);
