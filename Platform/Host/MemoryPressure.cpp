/*
 * Polls one descriptor for memory-pressure notices without blocking: either a trigger it opens and
 * arms itself, or a descriptor lent by the caller. Starting either kind first ends the previous
 * watch. From then on s_OwnsDescriptor decides which poll event counts as a notice, whether
 * waiting bytes are drained and whether stopping closes the descriptor.
 */
#include "Platform/Host/MemoryPressure.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlatformHost
{
namespace
{
int s_Descriptor = -1;
bool s_OwnsDescriptor = false;
}

bool StartMemoryPressureWatch(const char* path)
{
    StopMemoryPressureWatch();
    // Opened for writing as well, since the trigger is armed by a write to the same descriptor
    // that is later polled. It has to stay open, because closing it removes the trigger.
    const int descriptor = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        std::fprintf(stderr, "Memory warnings: %s cannot be opened (%s); the system's memory pressure is not watched\n",
                     path, std::strerror(errno));
        return false;
    }
    char trigger[64];
    // With the header's constants this gives "some 200000 2000000", that is 0.2 seconds of stall
    // within 2 seconds.
    const int length = std::snprintf(trigger, sizeof trigger, "some %ld %ld", kStallMicroseconds, kWindowMicroseconds);
    // The trigger's text goes with its terminating zero.
    if (write(descriptor, trigger, size_t(length) + 1) < 0)
    {
        std::fprintf(stderr, "Memory warnings: %s refuses the trigger \"%s\" (%s); the system's memory pressure is not watched\n",
                     path, trigger, std::strerror(errno));
        close(descriptor);
        return false;
    }
    s_Descriptor = descriptor;
    s_OwnsDescriptor = true;
    return true;
}

void WatchMemoryPressureDescriptor(int descriptor)
{
    StopMemoryPressureWatch();
    s_Descriptor = descriptor;
    s_OwnsDescriptor = false;
}

bool TakeMemoryPressureNotice()
{
    if (s_Descriptor < 0)
        return false;
    pollfd watched = {s_Descriptor, POLLPRI | POLLIN, 0};
    // The zero timeout makes this return at once. A failed poll also reads as no notice, and the
    // watch stays in place.
    if (poll(&watched, 1, 0) <= 0)
        return false;
    if ((watched.revents & (POLLERR | POLLNVAL)) != 0)
    {
        std::fprintf(stderr, "Memory warnings: the memory-pressure trigger failed; it is no longer watched\n");
        StopMemoryPressureWatch();
        return false;
    }
    if ((watched.revents & POLLIN) != 0 && !s_OwnsDescriptor)
    {
        // A caller's pipe: the bytes waiting are taken with the notice.
        int waiting = 0;
        // Asking for the byte count first keeps the loop from blocking on an empty pipe. If 100
        // bytes wait, they are read as 64 and then 36, and together make one notice.
        ioctl(s_Descriptor, FIONREAD, &waiting);
        char drained[64];
        while (waiting > 0)
        {
            const ssize_t taken = read(s_Descriptor, drained, std::min(sizeof drained, size_t(waiting)));
            if (taken <= 0)
                break;
            waiting -= int(taken);
        }
    }
    // The kernel's trigger signals a notice as priority data only; its file may read as ready at any time.
    const short notice = s_OwnsDescriptor ? POLLPRI : POLLIN;
    return (watched.revents & notice) != 0;
}

void StopMemoryPressureWatch()
{
    if (s_Descriptor >= 0 && s_OwnsDescriptor)
        close(s_Descriptor);
    s_Descriptor = -1;
    s_OwnsDescriptor = false;
}
}
