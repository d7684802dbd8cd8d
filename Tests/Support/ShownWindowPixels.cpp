/*
 * Asks the server for a window's image over SDL's own connection and unpacks it to four bytes a
 * pixel. The checks come first and the outputs are written only after the image has arrived, so a
 * false result leaves rgba, width and height as they were.
 */
#include "Tests/Support/ShownWindowPixels.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool ReadShownWindowPixels(SDL_Window* window, std::vector<uint8_t>& rgba, int& width, int& height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0)
        return false;
    // A window partly off the screen has no image to read: the request would fail, and Xlib end the process.
    int left = 0, top = 0;
    Window child = 0;
    const Screen* screen = attributes.screen;
    if (XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &left, &top, &child) == 0 ||
        left < 0 || top < 0 || left + attributes.width > WidthOfScreen(screen) ||
        top + attributes.height > HeightOfScreen(screen))
        return false;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    width = attributes.width;
    height = attributes.height;
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The mask picks the channel's bits and its count of trailing zeros moves them down:
            // with a red mask of 0xff0000, pixel 0x336699 gives 0x330000 >> 16 = 0x33. A mask of
            // eight bits fills the byte exactly.
            out[0] = uint8_t((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out[1] = uint8_t((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out[2] = uint8_t((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            out[3] = 255;
        }
    XDestroyImage(image);
    return true;
}
