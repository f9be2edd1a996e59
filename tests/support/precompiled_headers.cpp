// The target kelvara_test_headers compiles the GoogleTest headers into one
// precompiled header that every test program reuses; this file gives it the
// source a target needs and adds nothing.
