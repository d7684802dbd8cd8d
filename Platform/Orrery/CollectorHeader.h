#pragma once

// bdwgc in thread mode, without its redirection of the thread calls, with
// the call that runs every remaining finalizer.
#define GC_THREADS 1
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>
#include <gc/javaxfc.h>
