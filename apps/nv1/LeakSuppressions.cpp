// Sanitizer builds report leaks at exit. The system libraries a window run loads (the D-Bus
// client SDL talks to, Mesa's GL drivers, the X11 client libraries) keep allocations for the
// life of the process on purpose; their reports would make every window run fail. Only stacks
// that pass through these libraries are let go; every other leak is still reported. Without the
// leak sanitizer nobody calls this.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libgallium\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}
