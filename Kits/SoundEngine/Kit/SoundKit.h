#pragma once

// The sound engine's managed assembly, "FenraSound.dll": FenraSound.SoundEngine
// and the hidden FenraSound.SoundObject. Made known to the managed runtime
// once per process, after the engine's assemblies; a script domain that lists
// the file name finds its classes.

inline constexpr const char* kSoundAssemblyFileName = "FenraSound.dll";

void RegisterSoundKit();
