#pragma once

// The drawable layer of a window: a Vulkan surface over an X11 window with its
// swapchain. A present copies the frame's drawable texture into the next
// swapchain image (scaled to the window's size) after the work already
// submitted, and shows it. The swapchain is made again when the window's size
// changes or the old one is out of date.

#include <cstdint>
#include <memory>
#include <vector>

#include <vulkan/vulkan.h>

class MTLDevice;
class MTLTexture;

class MTLDrawableLayer
{
public:
    // Null when the device cannot present to windows or the surface cannot be made.
    static std::unique_ptr<MTLDrawableLayer> CreateForX11Window(std::shared_ptr<MTLDevice> device, void* display,
                                                                unsigned long window);
    ~MTLDrawableLayer();
    MTLDrawableLayer(const MTLDrawableLayer&) = delete;
    MTLDrawableLayer& operator=(const MTLDrawableLayer&) = delete;

    // False when no image could be had or shown (the frame is skipped).
    bool present(const MTLTexture& drawable);
    // Images shown so far.
    uint64_t presentedCount() const { return m_Presented; }

private:
    MTLDrawableLayer(std::shared_ptr<MTLDevice> device, VkSurfaceKHR surface);
    bool MakeSwapchain();
    void DestroySwapchain();

    std::shared_ptr<MTLDevice> m_Device;
    VkSurfaceKHR m_Surface = VK_NULL_HANDLE;
    VkSwapchainKHR m_Swapchain = VK_NULL_HANDLE;
    std::vector<VkImage> m_Images;
    VkExtent2D m_Extent = {};
    VkFence m_Acquired = VK_NULL_HANDLE;
    uint64_t m_Presented = 0;
};
