// Options of the address and thread sanitizers for a whole test program
// whose tests meet failed allocations on purpose: an allocation too large to
// make returns null, as it does without the sanitizer, so that the code's
// answer to it (a result code, nothing changed) is tested in the sanitizer
// builds too. No test relies on the sanitizer stopping the program at such an
// allocation.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char *__tsan_default_options() { return "allocator_may_return_null=1"; }
