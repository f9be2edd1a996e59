// Linked into every program that draws text with the kit (tests, the
// command-line tool's snapshots). cairo keeps the font faces it
// resolved through fontconfig for the life of the process, and fontconfig's
// substitution keeps a few bytes of its own; neither grows with use, but
// LeakSanitizer reports them at exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:cairo_toy_font_face_create\n";
}
