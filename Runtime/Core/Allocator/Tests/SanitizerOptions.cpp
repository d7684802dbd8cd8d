// The tests provoke failed system allocations of impossible sizes: the
// sanitizers' heaps must answer them with null as the system heap does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
