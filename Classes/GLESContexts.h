#pragma once

// What the application layer offers the OpenGL ES device: the rendering API
// the application selected, the main display's context (over Platform/EGL),
// its present, and the device facts the capabilities read.

// The rendering APIs of the "FenraSelectedRenderingAPI" setting.
enum RenderingAPI
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The selected rendering API: apiOpenGLES3 until the setting gives another.
int FenraSelectedRenderingAPI();
void SetFenraSelectedRenderingAPI(int api);

// Creates (once) the main display's context for the EAGL-style API (2 or 3)
// and makes it current; false when no context can be made.
bool CreateMasterGLESContext(int api);
// The context the rendering-API choice made, null while there is none.
void* GetSelectedEAGLContext();
// Makes the main display's context current on the calling thread.
bool MakeMainGLESContextCurrent();
void ClearCurrentGLESContext();
// The context current on the calling thread, or null.
void* GetCurrentGLESContext();
// Presents the main display's surface.
void PresentGLESFrame();
// The main display's surface size in pixels (0 x 0 while there is none).
void GetMainGLESSurfaceSize(int& width, int& height);
// Frees the surface records and the main context.
void ReleaseGLESSurfaces();
// The OpenGL ES device never sees a lost device: the flag is false.
bool QueryDeviceLost(bool& lost);

// The device layer's device generation (none: 0) and physical memory in MB,
// as the graphics back end asks for them.
int GetDeviceGeneration();
int GetPhysicalMemorySize();
// A quarter of the physical memory, rounded up to a power of two.
int GetVideoMemorySizeMB();
