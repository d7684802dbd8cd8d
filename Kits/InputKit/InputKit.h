#pragma once

// The input kit's managed assembly, "FenraInput.dll": FenraInput.ControlType,
// FenraInput.DeviceKind, FenraInput.Control, FenraInput.Device,
// FenraInput.Devices and the hidden FenraInput.DeviceRunner. Made known to
// the managed runtime once per process, after the engine's assemblies; a
// script domain that lists the file name finds its classes.

inline constexpr const char* kInputAssemblyFileName = "FenraInput.dll";

void RegisterInputKit();
