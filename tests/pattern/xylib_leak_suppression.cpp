// xylib keeps a few small allocations of its pdCIF reader and of a failed
// format guess; the leak checker of the sanitizer build is told to leave
// the library's own allocations aside so that the tests check ours.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libxy.so\n"; }
