/*
 * Defines the storage, getter and setter of every module interface slot by expanding one macro
 * over the shared interface list.
 */
#include "Runtime/Objects/ModuleInterfaces.h"

// IAudio, for example, yields s_IAudio, GetIAudio and SetIAudio. constinit fixes the null before
// any dynamic initialisation, so a getter called from another static constructor already answers
// null.
#define FENRA_DEFINE_MODULE_INTERFACE(Interface) \
    namespace                                                            \
    {                                                                    \
    constinit Interface* s_##Interface = nullptr;                        \
    }                                                                    \
    Interface* Get##Interface()                                          \
    {                                                                    \
        return s_##Interface;                                            \
    }                                                                    \
    void Set##Interface(Interface* implementation)                       \
    {                                                                    \
        s_##Interface = implementation;                                  \
    }
FENRA_MODULE_INTERFACES(FENRA_DEFINE_MODULE_INTERFACE)
#undef FENRA_DEFINE_MODULE_INTERFACE
