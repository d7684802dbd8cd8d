#pragma once

// Contexts that share the main context's objects, and layers: the drawables
// of views, each an EGL pbuffer (or window surface) of the view's pixel size.
// A context draws into the layer it took a renderbuffer's storage from; its
// framebuffer 0 is then that layer, and presenting swaps it.

namespace egl
{
struct Context;
struct Layer;

// A new context of the main context's display sharing `share`'s objects (null:
// sharing none); null (printed) when EGL refuses or there is no main context.
Context* CreateSharedContext(Context* share, int esMajorVersion);
// Destroys a context made by CreateSharedContext (never the main one).
void DestroyContext(Context* context);
// 2 or 3.
int GetContextESVersion(const Context* context);
// Makes the context current on the calling thread with its layer (null: none current).
bool SetCurrentContext(Context* context);
Context* CurrentContext();

// A layer of a view; nativeWindow null stands for the headless pbuffer.
Layer* CreateLayer(void* nativeWindow);
void DestroyLayer(Layer* layer);
// The size its next drawable takes (the view's bounds times its content scale).
void SetLayerPixelSize(Layer* layer, int width, int height);
int GetLayerWidth(const Layer* layer);
int GetLayerHeight(const Layer* layer);
// A layer over a native window (not the headless pbuffer).
bool IsWindowLayer(const Layer* layer);

// Makes the layer the context's drawable, (re)making the layer's EGL surface
// at the layer's size when it has none or another size; a null layer detaches
// the context's drawable. False (printed) when EGL refuses.
bool AttachDrawable(Context* context, Layer* layer);
Layer* GetDrawable(const Context* context);
// Swaps the context's drawable; false when it has none.
bool SwapDrawable(Context* context);
} // namespace egl
