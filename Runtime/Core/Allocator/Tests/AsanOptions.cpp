// The tests provoke failed system allocations of impossible sizes: the
// address sanitizer must answer them with null as the system heap does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
