#pragma once

// The capture of a realtime reflection probe with the shared hidden
// reflection-probe camera: six cube faces around the probe (type 0, or the
// sky alone without a probe), or one orthographic picture along the probe's
// axis (type 1); other types capture nothing. A capture borrows the camera
// and puts back the one global setting it changes, the current quality
// level's shadow distance. Installed as the probe manager's face rendering
// by the GI module. Main thread.

#include <cstdint>

class RenderTexture;
struct ReflectionProbeRecord;

void CaptureReflectionProbe(RenderTexture& target, const ReflectionProbeRecord* probe, uint32_t faceMask,
                            uint8_t probeFlag);
void CaptureCubeProbe(const ReflectionProbeRecord* probe, RenderTexture& target, uint32_t faceMask, uint8_t probeFlag);
void CaptureFlatProbe(const ReflectionProbeRecord& probe, RenderTexture& target, uint8_t probeFlag);

// Non-zero while a capture renders (the skybox then leaves out the sun's colour).
int GetReflectionProbeCaptureDepth();

void InstallReflectionProbeCapture();
void RemoveReflectionProbeCapture();
