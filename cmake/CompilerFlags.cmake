# Warnings, and arithmetic exactly as written: no fast-math, no contraction into
# fused multiply-add, and a target without FMA, so every build gives the same
# samples bit for bit. The target is x86-64 itself (SSE2): the plug-in loads
# and runs on every x86-64 CPU, and the wider kernels are chosen at run time.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow=local -Wconversion -Wno-sign-conversion
  -ffp-contract=off -fno-fast-math -march=x86-64 -mtune=generic
  -fvisibility=hidden -fvisibility-inlines-hidden)

# The same source gives the same bytes wherever it is built: file names in the
# debug information and in __FILE__ are written relative to the source tree,
# and those of the build tree under build/ (the later map is tried first),
# never with the folders the build ran in.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

# Code compiled once per instruction set (dsp/simd/lanes_for_pairs.h), for
# CPUs with AVX2 or AVX-512F and chosen at run time. With FMA enabled but
# never contracted into (-ffp-contract=off above): the code calls fused
# multiply-add by name, only where its result is exact and so equals the
# baseline code's bits.
set(KELVARA_AVX2_OPTIONS -mavx2 -mfma)
# GCC 12's AVX-512 headers trip its own (maybe-)uninitialized warnings; the same
# code compiled for the other sets keeps them.
set(KELVARA_AVX512_OPTIONS -mavx512f -mfma -Wno-maybe-uninitialized -Wno-uninitialized)

if(KELVARA_ASAN AND KELVARA_TSAN)
  message(FATAL_ERROR "KELVARA_ASAN and KELVARA_TSAN exclude each other")
endif()
if(KELVARA_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KELVARA_TSAN)
  # -O1, ThreadSanitizer's own advice: fast enough to run, quicker to compile than -O2.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
endif()

# Sanitizer reports need files and lines, which line tables alone give: full
# debug information for every variable is a large part of an instrumented
# build's compile time.
if(KELVARA_ASAN OR KELVARA_TSAN)
  add_compile_options(-g1)
endif()

# The Windows editions and programs carry their C and C++ run-time libraries
# (libstdc++, libgcc, winpthread) inside, so that they import only what
# every Windows has.
if(WIN32)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
