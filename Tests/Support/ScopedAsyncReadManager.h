#pragma once

// Runs the process-wide async read manager while it lives, as the player
// does from engine start to shutdown.

#include "Runtime/Files/AsyncReadManager.h"

class ScopedAsyncReadManager
{
public:
    ScopedAsyncReadManager() { CreateAsyncReadManager(); }
    ~ScopedAsyncReadManager() { DestroyAsyncReadManager(); }
    ScopedAsyncReadManager(const ScopedAsyncReadManager&) = delete;
    ScopedAsyncReadManager& operator=(const ScopedAsyncReadManager&) = delete;
};
