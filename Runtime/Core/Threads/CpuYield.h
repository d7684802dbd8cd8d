#pragma once

// The processor's hint that the caller is spinning; keeps spin loops cheap
// for the other hardware thread of the core.
inline void CpuYield()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
