#pragma once

// bdwgc in thread mode, without its redirection of the thread calls.
#define GC_THREADS 1
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>
