#pragma once

// The finalizer step of the managed classes that own a native object: the
// release, after which the handle holds no pointer, then the base finalizer,
// which runs even when the release throws (the exception goes on after it).

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
template<class Release>
void ReleaseThenFinalize(orrery::Object& self, void*& handle, Release release)
{
    try
    {
        release();
    }
    catch (const orrery::ManagedException&)
    {
        self.orrery::Object::Finalize();
        throw;
    }
    handle = nullptr;
    self.orrery::Object::Finalize();
}
}
