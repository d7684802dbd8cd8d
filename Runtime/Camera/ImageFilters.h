#pragma once

// Full-screen copies: blits of a texture into a render texture or the back
// buffer with the built-in copy shaders or any material and pass, the grab
// of the screen, and a camera's image-effect chain with pooled temporaries
// ("ImageEffects Temp") between its effects. Main thread.

#include <cstdint>

#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector2.h"

class Camera;
class Material;
class Object;
class RenderTexture;

enum BlitMaterialIndex : int
{
    kBlitCopy = 0,
    kBlitTexArraySlice = 1,
    kBlitCopyDepth = 2,
    kBlitConvertTexture = 3,
    kBlitToDepth = 4,
    kBlitToDepthMSAA = 5,
    kBlitTexArraySliceToDepth = 6,
    kBlitTexArraySliceToDepthMSAA = 7,
    kBlitMaterialCount = 8,
};

enum BlitFlags : uint32_t
{
    kBlitSetRenderTarget = 1u << 0,
    kBlitBindMainTexture = 1u << 1,
    kBlitViewportSet = 1u << 2,
};

// The cached material of the built-in blit shader, made on first use; null
// with an error when its shader is missing.
Material* GetBlitMaterial(int index);
// Forgets the materials (engine clean-up, which destroys them with the other objects).
void ReleaseBlitMaterials();

// Copies source into destination (null: the back buffer) with the built-in
// copy; a null source grabs the screen into destination; equal ones do nothing.
void BlitCopy(RenderTexture* source, RenderTexture* destination, bool viewportSet = false, int depthSlice = 0);
// Draws pass (-1: every pass) of the material over destination (its cube
// face, -1 none, when flags bind it) with source as "_MainTex".
void BlitMaterial(RenderTexture* source, RenderTexture* destination, Material& material, int pass, uint32_t flags,
                  const Vector2f& scale = Vector2f(1.0f, 1.0f), const Vector2f& offset = Vector2f(0.0f, 0.0f),
                  int cubeFace = -1);

// A command buffer's blit: pass of the material with source as "_MainTex"
// when bindMainTexture, or without a material the built-in copy, scaled and offset.
void CommandBufferBlit(RenderTexture* source, RenderTexture* destination, Material* material, int pass,
                       bool bindMainTexture, const Vector2f& scale, const Vector2f& offset);

// A script effect enabled on the camera's game object: any entry of the same
// target and callback goes, then the entry joins its kind's list after the
// effects of lower kind or earlier component.
void AddImageEffect(Camera& camera, const ImageEffectEntry& entry);
void RemoveImageEffect(Camera& camera, const Object& target);
// Lets script behaviours register their image effects with cameras
// (ScriptBehaviourCameraService; the camera class's start-up).
void InstallCameraImageEffectService();
void UninstallCameraImageEffectService();

// The camera's effect chain from source to destination (null: back buffer).
void RunImageEffects(Camera& camera, RenderTexture* source, RenderTexture* destination,
                     const dynamic_array<ImageEffectEntry>& list);
// The opaque effects over the stack's intermediate target; answers the camera's next target.
RenderTexture* RenderOpaqueImageEffects(Camera& camera, const dynamic_array<ImageEffectEntry>& list);
// The other effects into the camera's output target; answers the camera's next target.
RenderTexture* RenderImageEffects(Camera& camera, const dynamic_array<ImageEffectEntry>& list);
