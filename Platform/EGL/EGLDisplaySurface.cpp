/*
 * Owns the process's one main EGL context: it opens the display, picks the config and makes the
 * context and its surface, all held in one static record. Other contexts borrow that display and
 * config through the getters here, while a thread-local pointer tells which context each thread
 * has current. CreateMainContext comes first, and DestroyMainContext returns the record to its
 * empty state. The rest turns a rendered frame into a PNG: pixels are read from framebuffer 0,
 * flipped to top row first, encoded and written out.
 */
#include "Platform/EGL/EGLDisplaySurface.h"
#include "Platform/EGL/EGLContexts.h"
#include "Platform/EGL/EGLInternal.h"

#include <dlfcn.h>
#include <link.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <png.h>

namespace egl
{
namespace
{
struct MainContext
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    // Its own surface is the main pbuffer or window surface.
    Context master;
    // The size EGL reported when the surface was made; it is not asked for again later.
    int width = 0;
    int height = 0;
    bool surfaceless = false;
};
MainContext gMain;
// The program's own note of the current context, one per thread. It is not read from EGL, so code
// that binds or releases a context has to update it.
thread_local Context* tCurrent = nullptr;

constexpr unsigned kGLRGBA = 0x1908;
constexpr unsigned kGLUnsignedByte = 0x1401;
constexpr unsigned kGLPackAlignment = 0x0D05;
constexpr unsigned kGLFramebuffer = 0x8D40;
using ReadPixelsFunction = void (*)(int, int, int, int, unsigned, unsigned, void*);
using PixelStoreFunction = void (*)(unsigned, int);
using BindFramebufferFunction = void (*)(unsigned, unsigned);

void ReportEGLFailure(const char* step)
{
    std::fprintf(stderr, "EGL: %s failed (0x%x)\n", step, eglGetError());
}

// Sanitizer builds check for leaks at exit, after eglTerminate has unloaded
// the driver: a leak inside it would then name no library. Keeping the
// driver's libraries loaded lets Tools/Sanitizers/lsan.supp suppress exactly
// their leaks while every leak of the engine's own still fails.
void KeepDriverLoadedForTheLeakCheck()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            // Matches by parts of the library's file name. Returning 0 lets the walk go on to the
            // next loaded object.
            const char* name = info->dlpi_name;
            if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr))
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD finds only what is already loaded, and RTLD_NODELETE then keeps it mapped after
    // its last close.
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// Windows are X11 windows: the X11 platform by name, whatever EGL_PLATFORM says.
EGLDisplay OpenDisplay(bool forWindow)
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asking without a display gives the client extensions, or null where EGL does not support
    // that. They are checked besides the pointer, since eglGetProcAddress may return one for a
    // function that is not supported.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (forWindow)
    {
        if (getPlatformDisplay && clientExtensions && std::strstr(clientExtensions, "EGL_EXT_platform_x11"))
            return getPlatformDisplay(EGL_PLATFORM_X11_EXT, EGL_DEFAULT_DISPLAY, nullptr);
        return eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    // Mesa's surfaceless platform needs no window system, so a run without windows works on a
    // machine that has no X server.
    if (getPlatformDisplay && clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

bool CreateSurface(const MainSurfaceDesc& desc)
{
    if (desc.nativeWindow)
    {
        gMain.master.ownSurface = eglCreateWindowSurface(
            gMain.display, gMain.config, reinterpret_cast<EGLNativeWindowType>(desc.nativeWindow), nullptr);
    }
    else
    {
        const EGLint attributes[] = {EGL_WIDTH, desc.width, EGL_HEIGHT, desc.height, EGL_NONE};
        gMain.master.ownSurface = eglCreatePbufferSurface(gMain.display, gMain.config, attributes);
    }
    if (gMain.master.ownSurface == EGL_NO_SURFACE)
        return false;
    // Asks for the real size, as a window surface takes its size from the window and not from
    // desc.
    eglQuerySurface(gMain.display, gMain.master.ownSurface, EGL_WIDTH, &gMain.width);
    eglQuerySurface(gMain.display, gMain.master.ownSurface, EGL_HEIGHT, &gMain.height);
    return true;
}
} // namespace

bool CreateMainContext(const MainSurfaceDesc& desc)
{
    // A second call keeps the context that exists, whatever its desc asks for.
    if (gMain.master.context != EGL_NO_CONTEXT)
        return true;
    // windowSystem asks for the window platform even when the main surface is a pbuffer, so that
    // windows can be opened on the same display.
    const bool forWindows = desc.nativeWindow != nullptr || desc.windowSystem;
    gMain.display = OpenDisplay(forWindows);
    EGLint major = 0, minor = 0;
    if (gMain.display == EGL_NO_DISPLAY || !eglInitialize(gMain.display, &major, &minor))
    {
        ReportEGLFailure("eglInitialize");
        gMain.display = EGL_NO_DISPLAY;
        return false;
    }
    KeepDriverLoadedForTheLeakCheck();
    const EGLint renderable = desc.esMajorVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    // Three cases: a main window needs window support only, a pbuffer main surface beside windows
    // needs both, and a run without windows needs pbuffers only. The other contexts and layers use
    // this same config.
    const EGLint surfaceTypes = desc.nativeWindow ? EGL_WINDOW_BIT : forWindows ? EGL_WINDOW_BIT | EGL_PBUFFER_BIT : EGL_PBUFFER_BIT;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceTypes,
                                       EGL_RENDERABLE_TYPE, renderable, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                       EGL_NONE};
    EGLint configCount = 0;
    if (!eglChooseConfig(gMain.display, configAttributes, &gMain.config, 1, &configCount) || configCount == 0 ||
        !eglBindAPI(EGL_OPENGL_ES_API))
    {
        ReportEGLFailure("eglChooseConfig");
        // Works on a half-made record, as each handle is checked before it is destroyed. The
        // report comes first, because the EGL calls in there would replace the error code.
        DestroyMainContext();
        return false;
    }
    const char* extensions = eglQueryString(gMain.display, EGL_EXTENSIONS);
    // Decides whether a context made later needs a small pbuffer of its own.
    gMain.surfaceless = extensions && std::strstr(extensions, "EGL_KHR_surfaceless_context");
    gMain.master.esMajorVersion = desc.esMajorVersion >= 3 ? 3 : 2;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, gMain.master.esMajorVersion, EGL_NONE};
    gMain.master.context = eglCreateContext(gMain.display, gMain.config, EGL_NO_CONTEXT, contextAttributes);
    // The surface is tried only once the context exists; if either is refused, both go.
    if (gMain.master.context == EGL_NO_CONTEXT || !CreateSurface(desc))
    {
        ReportEGLFailure("creating the context and surface");
        DestroyMainContext();
        return false;
    }
    return true;
}

EGLDisplay GetDisplay()
{
    return gMain.display;
}

EGLConfig GetConfig()
{
    return gMain.config;
}

bool SupportsSurfacelessContexts()
{
    return gMain.surfaceless;
}

EGLSurface SurfaceOf(const Context& context)
{
    // A layer without a surface, such as one whose remake failed, counts as no layer.
    if (context.drawable != nullptr && context.drawable->surface != EGL_NO_SURFACE)
        return context.drawable->surface;
    return context.ownSurface;
}

void SetCurrentRecord(Context* context)
{
    tCurrent = context;
}

bool HasMainContext()
{
    return gMain.master.context != EGL_NO_CONTEXT;
}

void DestroyMainContext()
{
    if (gMain.display != EGL_NO_DISPLAY)
    {
        // Lets go before destroying, since EGL would otherwise keep the current context and
        // surface alive.
        eglMakeCurrent(gMain.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (gMain.master.ownSurface != EGL_NO_SURFACE)
            eglDestroySurface(gMain.display, gMain.master.ownSurface);
        if (gMain.master.context != EGL_NO_CONTEXT)
            eglDestroyContext(gMain.display, gMain.master.context);
        eglTerminate(gMain.display);
    }
    // Back to the defaults, so CreateMainContext can start afresh. Only the calling thread's
    // record is cleared below.
    gMain = MainContext();
    tCurrent = nullptr;
}

bool MakeMainContextCurrent()
{
    if (gMain.master.context == EGL_NO_CONTEXT)
        return false;
    // Takes the same path as other contexts, so the thread's record is set and an attached layer
    // is used.
    return SetCurrentContext(&gMain.master);
}

void ClearCurrentContext()
{
    // Asks EGL for the thread's display instead of using gMain, so it works for whichever display
    // the current context belongs to.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    tCurrent = nullptr;
}

void* GetMainContext()
{
    // Points into the static record, so the caller must not free it, and the address is the same
    // after the main context is made again.
    return gMain.master.context == EGL_NO_CONTEXT ? nullptr : &gMain.master;
}

void* GetCurrentContext()
{
    return tCurrent;
}

bool SwapMainSurface()
{
    if (gMain.master.ownSurface == EGL_NO_SURFACE)
        return false;
    return eglSwapBuffers(gMain.display, gMain.master.ownSurface) == EGL_TRUE;
}

int GetMainSurfaceWidth()
{
    return gMain.width;
}

int GetMainSurfaceHeight()
{
    return gMain.height;
}

void* GetProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void* GetGLESLibrarySymbol(const char* name)
{
    // Opened once even when several threads ask at the same time, and never closed, so the
    // pointers handed out stay valid.
    static void* library = nullptr;
    static std::once_flag opened;
    std::call_once(opened, [] { library = dlopen("libGLESv2.so.2", RTLD_LOCAL | RTLD_LAZY); });
    return library ? dlsym(library, name) : nullptr;
}

bool ReadBackBuffer(uint8_t* rgba, int width, int height)
{
    auto readPixels = reinterpret_cast<ReadPixelsFunction>(GetGLESLibrarySymbol("glReadPixels"));
    auto pixelStore = reinterpret_cast<PixelStoreFunction>(GetGLESLibrarySymbol("glPixelStorei"));
    auto bindFramebuffer = reinterpret_cast<BindFramebufferFunction>(GetGLESLibrarySymbol("glBindFramebuffer"));
    // Checked before anything is bound, so a refused call leaves the GL state alone.
    if (!readPixels || !pixelStore || !bindFramebuffer || !GetCurrentContext() || width <= 0 || height <= 0)
        return false;
    // Framebuffer 0 is the current context's surface. This binding and the pack alignment stay as
    // set here after the call.
    bindFramebuffer(kGLFramebuffer, 0);
    // Rows must come without padding: at an alignment of 8, a row of 3 pixels would take 16 bytes
    // instead of 12.
    pixelStore(kGLPackAlignment, 1);
    std::vector<uint8_t> bottomUp(size_t(width) * height * 4);
    readPixels(0, 0, width, height, kGLRGBA, kGLUnsignedByte, bottomUp.data());
    const size_t rowBytes = size_t(width) * 4;
    // GL returns the bottom row first. With a height of 4, output row 0 comes from row 3 of what
    // was read.
    for (int row = 0; row < height; ++row)
        std::memcpy(rgba + row * rowBytes, bottomUp.data() + (height - 1 - row) * rowBytes, rowBytes);
    return true;
}

bool CaptureFrameToPNG(const char* path)
{
    // The main surface's size is used whichever context is current. Before a main context exists
    // both are 0, and ReadBackBuffer refuses that.
    const int width = gMain.width, height = gMain.height;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    if (!ReadBackBuffer(pixels.data(), width, height))
        return false;
    std::string reason;
    if (WriteRGBAToPNG(path, pixels.data(), width, height, reason))
        return true;
    std::fprintf(stderr, "EGL: %s\n", reason.c_str());
    return false;
}

namespace
{
// libpng reports an error by a jump out of its call: the message is kept here first.
struct PNGErrorMessage
{
    // Room for 199 characters and the ending zero; a longer message is cut.
    char text[200] = {};
};

// libpng does not allow its error handler to return, so this jumps to the setjmp in
// EncodeRGBAToPNG.
[[noreturn]] void KeepPNGError(png_structp png, png_const_charp message)
{
    auto* kept = static_cast<PNGErrorMessage*>(png_get_error_ptr(png));
    std::snprintf(kept->text, sizeof(kept->text), "%s", message);
    png_longjmp(png, 1);
}

// Without a handler libpng would print its warnings; they do not stop the encoding.
void IgnorePNGWarning(png_structp, png_const_charp) {}

bool EveryPixelOpaque(const uint8_t* rgba, size_t pixels)
{
    // Keeps only the bits set in each alpha seen so far, so a single alpha of 0xfe is enough to
    // leave 0xfe and give false.
    uint8_t all = 0xff;
    for (size_t i = 0; i < pixels; ++i)
        all &= rgba[i * 4 + 3];
    return all == 0xff;
}

// Captured frames are written often and read back rarely: the fastest deflate
// level on unfiltered rows, with a hash table small enough to stay in the
// cache (memory level 4 of 9), shrinks flat frames well at the least cost. An
// opaque frame is written without its alpha channel (a quarter less to
// deflate; it reads back as the same RGBA).
// Only plain values live in this frame, as the error jump requires.
bool EncodeRGBAToPNG(std::FILE* file, const uint8_t* rgba, int width, int height, PNGErrorMessage& error)
{
    // Volatile: read again after the error jump.
    const volatile bool opaque = EveryPixelOpaque(rgba, size_t(width) * size_t(height));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, &KeepPNGError, &IgnorePNGWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Also covers a failed png, as info is null then too; png_destroy_write_struct accepts the
    // null pointer.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(error.text, sizeof(error.text), "out of memory");
        return false;
    }
    // Returns 0 at first and 1 when KeepPNGError jumps back. It must stand before the libpng calls
    // below, since their errors land here.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_compression_mem_level(png, 4);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Makes libpng skip the fourth byte of each pixel, so RGBA rows can feed an RGB image. On
    // writing, this is set after png_write_info, once the header is out.
    if (opaque)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row)
        png_write_row(png, rgba + row * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}

bool WriteRGBAToPNG(const char* path, const uint8_t* rgba, int width, int height, std::string& reason)
{
    const std::string failure = std::string("cannot write the frame to ") + path + ": ";
    // Refused before the file is opened, so a file already at this path is left as it is.
    if (width <= 0 || height <= 0)
    {
        reason = failure + "the frame has no pixels";
        return false;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        reason = failure + std::strerror(errno);
        return false;
    }
    PNGErrorMessage error;
    // Cleared so that a value found after the encoding does not come from an earlier call.
    errno = 0;
    const bool encoded = EncodeRGBAToPNG(file, rgba, width, height, error);
    // The system's reason (a full disk) beats libpng's "Write Error"; it may
    // only show when the last bytes go out.
    int writeError = std::ferror(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
    // Small frames may still sit in the stream's buffer, so a full disk can first show here.
    if (writeError == 0 && std::fflush(file) != 0)
        writeError = errno != 0 ? errno : EIO;
    // The file is closed whatever happened before, but an earlier error is kept as the reason.
    if (std::fclose(file) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    // Both must hold: libpng finished the image, and the system took all the bytes.
    if (encoded && writeError == 0)
        return true;
    reason = failure + (writeError != 0 ? std::strerror(writeError) : error.text);
    // No partial frame stays behind.
    std::remove(path);
    return false;
}
} // namespace egl
