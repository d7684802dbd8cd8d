// The memory manager's tests ask for impossible sizes on purpose: let the
// thread sanitizer's allocator fail them with null as the system would.
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
