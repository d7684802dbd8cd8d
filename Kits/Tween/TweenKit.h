#pragma once

// The tweening kit's managed assembly, "FenraTween.dll": FenraTween.Easing,
// FenraTween.Tween, FenraTween.Tweens and the hidden FenraTween.TweenRunner.
// Made known to the managed runtime once per process, after the engine's
// assemblies; a script domain that lists the file name finds its classes.

inline constexpr const char* kTweenAssemblyFileName = "FenraTween.dll";

void RegisterTweenKit();
