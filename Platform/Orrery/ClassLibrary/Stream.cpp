/*
 * Gives Read, Seek and get_Length their failing defaults: each raises NotSupportedException, so a
 * subclass must override what its capability queries promise.
 */
#include "Platform/Orrery/ClassLibrary/Stream.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace orrery
{
int32_t Stream::Read(ArrayOf<uint8_t>*, int32_t, int32_t)
{
    ThrowNew<NotSupportedException>("Stream does not support reading.");
}

int64_t Stream::Seek(int64_t, SeekOrigin)
{
    ThrowNew<NotSupportedException>("Stream does not support seeking.");
}

int64_t Stream::get_Length()
{
    ThrowNew<NotSupportedException>("Stream does not support seeking.");
}
}
