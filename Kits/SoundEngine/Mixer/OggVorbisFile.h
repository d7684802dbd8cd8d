#pragma once

// A sound's samples decoded from an Ogg Vorbis stream (mono or stereo, any
// rate) held in memory, through libvorbisfile: the long sounds (the music)
// are kept in this form, a tenth of their WAVE size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Kits/SoundEngine/Mixer/WaveFile.h"

namespace SoundMixer
{
// Whether the bytes begin an Ogg stream ("OggS").
bool IsOggStream(const uint8_t* bytes, size_t size);
// False, with the reason in `error`, for anything but a whole Ogg Vorbis stream of one or two channels.
bool ReadOggVorbis(const uint8_t* bytes, size_t size, SoundData& sound, std::string& error);
}
