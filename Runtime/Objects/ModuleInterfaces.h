#pragma once

// Slots through which the engine core reaches optional modules without
// depending on them. A module stores its implementation of the interface
// when it initializes and null when it cleans up; while a getter answers
// null (module absent or not yet initialized) the caller skips the work.
// Slots are written on the main thread during start-up and shutdown and read
// afterwards from any thread without locking.
//
// The interface classes that layers below a module call sit here, in
// Runtime/Objects/Modules/, so that the engine core never includes a module's
// folder; the module implements them.

// One slot per interface, with the implementation that fills it.
#define FENRA_MODULE_INTERFACES(X)                                     \
    X(IAnimation)                     /* KinetraAnimation */           \
    X(IAnimationStateNetworkProvider) /* AnimationStateNetworkProvider */ \
    X(IAudio)                         /* AudioModule */                \
    X(IEnlighten)                     /* EnlightenRuntimeManager */    \
    X(IIMGUI)                         /* IMGUIModule */                \
    X(ILighting)                      /* the lighting runtime */       \
    X(IOptionalModule)                /* none in this build */         \
    X(IParticleSystem)                /* ParticlesModule */            \
    X(IPhysics)                       /* PhysicsModule */              \
    X(IPhysics2D)                     /* PhysicsManager2D */           \
    X(IRaycast)                       /* the 3D physics ray caster */  \
    X(ITextRendering)                 /* TextRenderingModule */        \
    X(IUISystem)                      /* CanvasManager */

#define FENRA_DECLARE_MODULE_INTERFACE(Interface) \
    class Interface;                                                      \
    Interface* Get##Interface();                                          \
    void Set##Interface(Interface* implementation);
FENRA_MODULE_INTERFACES(FENRA_DECLARE_MODULE_INTERFACE)
#undef FENRA_DECLARE_MODULE_INTERFACE
