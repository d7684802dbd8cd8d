/*
 * Shows frames in an X11 window by blitting a texture into a Vulkan swapchain image and presenting
 * that image. The factory makes the surface and hands it to the layer, which owns it together with
 * a fence and a swapchain. The swapchain is made lazily: a null m_Swapchain, or a window size that
 * differs from m_Extent, makes the next present build one. An outdated swapchain is therefore just
 * dropped, and the following call starts over.
 */
#include "Platform/MetalKit/MTLDrawableLayer.h"

#include <algorithm>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLTexture.h"

// Last: Xlib's macros reach no other header.
#include <X11/Xlib.h>
#include <vulkan/vulkan_xlib.h>

namespace
{
// Covers the single mip level and layer a swapchain image has here. The barrier spans all commands
// on both sides, so the layout change waits for whatever was recorded or submitted earlier on the
// queue, and later commands wait for it.
void Transition(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags access)
{
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);
}
}

std::unique_ptr<MTLDrawableLayer> MTLDrawableLayer::CreateForX11Window(std::shared_ptr<MTLDevice> device,
                                                                       void* display, unsigned long window)
{
    if (device == nullptr || !device->hasWindowSurfaces() || display == nullptr || window == 0)
        return nullptr;
    // The Xlib entry point belongs to an instance extension, so it is looked up by name; a null
    // result means the instance does not offer it.
    auto create = reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(
        vkGetInstanceProcAddr(device->vkInstance(), "vkCreateXlibSurfaceKHR"));
    if (create == nullptr)
        return nullptr;
    VkXlibSurfaceCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR;
    info.dpy = static_cast<Display*>(display);
    info.window = static_cast<Window>(window);
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (create(device->vkInstance(), &info, nullptr, &surface) != VK_SUCCESS)
        return nullptr;
    // Starts false so that a query that writes nothing counts as no support. A surface can exist
    // and still not be presentable from the device's queue family, and on that path nothing else
    // owns it yet, so it is destroyed here.
    VkBool32 supported = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(device->vkPhysicalDevice(), device->queueFamily(), surface, &supported);
    if (!supported)
    {
        vkDestroySurfaceKHR(device->vkInstance(), surface, nullptr);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach. From here the layer owns
    // the surface.
    return std::unique_ptr<MTLDrawableLayer>(new MTLDrawableLayer(std::move(device), surface));
}

MTLDrawableLayer::MTLDrawableLayer(std::shared_ptr<MTLDevice> device, VkSurfaceKHR surface)
    : m_Device(std::move(device)), m_Surface(surface)
{
    // Created unsignalled. No swapchain is made here; m_Extent is 0 by 0 until the first
    // successful MakeSwapchain.
    VkFenceCreateInfo fence{};
    fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    vkCreateFence(m_Device->vkDevice(), &fence, nullptr, &m_Acquired);
}

MTLDrawableLayer::~MTLDrawableLayer()
{
    // Presents may still be pending on the queue, so it is drained before their objects go. The
    // swapchain must be destroyed before the surface it was made from, and m_Device keeps the
    // device alive until this body has ended.
    vkQueueWaitIdle(m_Device->vkQueue());
    DestroySwapchain();
    vkDestroyFence(m_Device->vkDevice(), m_Acquired, nullptr);
    vkDestroySurfaceKHR(m_Device->vkInstance(), m_Surface, nullptr);
}

void MTLDrawableLayer::DestroySwapchain()
{
    if (m_Swapchain != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(m_Device->vkDevice(), m_Swapchain, nullptr);
    // The null handle makes the next present rebuild, and makes a second call here harmless. The
    // images belong to the swapchain, so their handles are just forgotten.
    m_Swapchain = VK_NULL_HANDLE;
    m_Images.clear();
}

bool MTLDrawableLayer::MakeSwapchain()
{
    VkSurfaceCapabilitiesKHR capabilities;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(m_Device->vkPhysicalDevice(), m_Surface, &capabilities) !=
        VK_SUCCESS)
        return false;
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(m_Device->vkPhysicalDevice(), m_Surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(m_Device->vkPhysicalDevice(), m_Surface, &formatCount, formats.data());
    if (formats.empty())
        return false;
    // Falls back to the first format the surface lists. The blit converts between formats, so the
    // drawable need not match the choice.
    VkSurfaceFormatKHR format = formats[0];
    for (const VkSurfaceFormatKHR& candidate : formats)
        if (candidate.format == VK_FORMAT_B8G8R8A8_UNORM)
            format = candidate;
    const VkSwapchainKHR old = m_Swapchain;
    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = m_Surface;
    // Asks for two images or the surface's minimum if larger, then caps that by the maximum, where
    // 0 means no limit. A minimum of 1 with a maximum of 0 gives 2; a minimum and maximum of 1
    // give 1.
    info.minImageCount = std::max(capabilities.minImageCount, 2u);
    if (capabilities.maxImageCount != 0)
        info.minImageCount = std::min(info.minImageCount, capabilities.maxImageCount);
    info.imageFormat = format.format;
    info.imageColorSpace = format.colorSpace;
    info.imageExtent = capabilities.currentExtent;
    info.imageArrayLayers = 1;
    // The images are written by a blit and never rendered to, so transfer destination is the only
    // usage needed.
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = capabilities.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    info.oldSwapchain = old;
    // A window with no area, such as a minimised one, cannot have a swapchain, so creation is not
    // even tried. On either failure the old handle is put back first, so that DestroySwapchain
    // frees it and leaves m_Swapchain null for a retry.
    if (info.imageExtent.width == 0 || info.imageExtent.height == 0 ||
        vkCreateSwapchainKHR(m_Device->vkDevice(), &info, nullptr, &m_Swapchain) != VK_SUCCESS)
    {
        m_Swapchain = old;
        DestroySwapchain();
        return false;
    }
    // The old swapchain has been retired by passing it as oldSwapchain, but it still has to be
    // destroyed separately.
    if (old != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(m_Device->vkDevice(), old, nullptr);
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(m_Device->vkDevice(), m_Swapchain, &imageCount, nullptr);
    m_Images.resize(imageCount);
    vkGetSwapchainImagesKHR(m_Device->vkDevice(), m_Swapchain, &imageCount, m_Images.data());
    m_Extent = info.imageExtent;
    return true;
}

bool MTLDrawableLayer::present(const MTLTexture& drawable)
{
    VkSurfaceCapabilitiesKHR capabilities;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(m_Device->vkPhysicalDevice(), m_Surface, &capabilities) !=
        VK_SUCCESS)
        return false;
    // m_Extent is the size the current swapchain was built with, so a differing window size means
    // its images no longer fit.
    const bool resized = capabilities.currentExtent.width != m_Extent.width ||
                         capabilities.currentExtent.height != m_Extent.height;
    if ((m_Swapchain == VK_NULL_HANDLE || resized) && !MakeSwapchain())
        return false;
    VkDevice device = m_Device->vkDevice();
    uint32_t index = 0;
    // The acquire needs an unsignalled fence, and the one from the previous frame is still
    // signalled.
    vkResetFences(device, 1, &m_Acquired);
    VkResult acquired = vkAcquireNextImageKHR(device, m_Swapchain, UINT64_MAX, VK_NULL_HANDLE, m_Acquired, &index);
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR)
    {
        DestroySwapchain();
        return false;
    }
    // A suboptimal acquire still delivers an image, so the frame goes on. The wait holds the CPU
    // until the presentation engine has released that image; writing to it earlier would not be
    // allowed.
    if ((acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR) ||
        vkWaitForFences(device, 1, &m_Acquired, VK_TRUE, UINT64_MAX) != VK_SUCCESS)
        return false;
    const VkImage image = m_Images[index];
    const VkExtent2D extent = m_Extent;
    const bool copied = m_Device->RunImmediately([&](VkCommandBuffer commands) {
        // The undefined old layout lets the driver discard the previous contents, which is fine
        // because the blit covers the whole image.
        Transition(commands, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   VK_ACCESS_TRANSFER_WRITE_BIT);
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        const int32_t height = static_cast<int32_t>(drawable.height());
        // A drawable that keeps its rows bottom up shows turned, top row first.
        blit.srcOffsets[0] = {0, drawable.rowsBottomUp() ? height : 0, 0};
        // Swapping the two y offsets mirrors the source. With a height of 720 and rows bottom up,
        // y runs from 720 down to 0, so source row 719 lands in the window's top row.
        blit.srcOffsets[1] = {static_cast<int32_t>(drawable.width()), drawable.rowsBottomUp() ? 0 : height, 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.dstOffsets[1] = {static_cast<int32_t>(extent.width), static_cast<int32_t>(extent.height), 1};
        // The drawable must already be in the general layout; nothing here moves it there. Linear
        // filtering smooths the result when the drawable and the window differ in size.
        vkCmdBlitImage(commands, drawable.vkImage(), VK_IMAGE_LAYOUT_GENERAL, image,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
        Transition(commands, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0);
    });
    if (!copied)
        return false;
    VkPresentInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    info.swapchainCount = 1;
    info.pSwapchains = &m_Swapchain;
    info.pImageIndices = &index;
    const VkResult shown = m_Device->Present(info);
    // A suboptimal present did reach the screen, so it drops the swapchain and still counts as
    // shown. An out-of-date one drops it too but returns false.
    if (shown == VK_ERROR_OUT_OF_DATE_KHR || shown == VK_SUBOPTIMAL_KHR)
        DestroySwapchain();
    if (shown != VK_SUCCESS && shown != VK_SUBOPTIMAL_KHR)
        return false;
    ++m_Presented;
    return true;
}
