#pragma once

// The light's animatable settings (binding kind 25), registered with the
// animation module when it exists; both calls do nothing without it.

inline constexpr int kLightSettingsBindingType = 25;

void InitializeLightAnimationBindings();
void CleanupLightAnimationBindings();
