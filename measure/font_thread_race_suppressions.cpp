// Linked into programs that draw plots. PLplot lays its text out with pango,
// which initialises fontconfig on a thread of its own while the main thread
// goes on asking fontconfig for fonts; fontconfig orders those accesses with
// atomics that ThreadSanitizer does not see in the uninstrumented library.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\n";
}
