// What the library knows about itself once loaded: the resources compiled into
// it. Recorded by the library's load hook, the way a Windows module records its
// instance handle, and looked up by the editor's images.
#pragma once

#include <cstddef>
#include <cstring>

namespace vst {

// One compiled-in resource: a numeric id, a type name ("PNG", "BITMAP") and its bytes.
struct Resource {
  int id;
  const char* type;
  const unsigned char* data;
  std::size_t size;
};

struct Module {
  const Resource* resources;
  std::size_t count;
};

inline constexpr const char* kResourceTypeBitmap = "BITMAP";
inline constexpr const char* kResourceTypePng = "PNG";

// The module of the library this code runs in; null until the load hook ran.
extern const Module* hInstance;

inline const Resource* findResource(const Module* module, int id, const char* type) {
  if (module == nullptr) return nullptr;
  for (std::size_t i = 0; i < module->count; ++i) {
    const Resource& r = module->resources[i];
    if (r.id == id && std::strcmp(r.type, type) == 0) return &r;
  }
  return nullptr;
}

}  // namespace vst
