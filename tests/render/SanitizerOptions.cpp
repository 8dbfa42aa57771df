// Options of the address sanitizer for the whole of this test program: an
// allocation too large to make returns null, as it does without the
// sanitizer, so that tests can meet a failed allocation (a frame whose
// workers cannot make their accelerator states, thread records without
// memory for their light slots). No test here relies on the sanitizer
// stopping the program at such an allocation.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
