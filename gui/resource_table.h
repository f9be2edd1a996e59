// The images the kit draws from: a table of compiled-in resources, each a
// numeric id, a type name ("PNG", "BITMAP") and its bytes. The library that
// holds the images hands its table to the kit once, when it is loaded.
#pragma once

#include <cstddef>

namespace VSTGUI {

struct Resource {
  int id;
  const char* type;
  const unsigned char* data;
  std::size_t size;
};

struct ResourceTable {
  const Resource* resources;
  std::size_t count;
};

inline constexpr const char* kResourceTypeBitmap = "BITMAP";
inline constexpr const char* kResourceTypePng = "PNG";

// The table CBitmap loads from; null until one is set.
void setResourceTable(const ResourceTable* table);
const ResourceTable* getResourceTable();

// The resource with this id and type, or null.
const Resource* findResource(const ResourceTable* table, int id, const char* type);

}  // namespace VSTGUI
