/*
 * Holds the registered table in an atomic pointer, published with release and read with acquire,
 * so a reader sees the table's contents.
 */
#include "gui/resource_table.h"

#include <atomic>
#include <cstring>

namespace VSTGUI {
namespace {
std::atomic<const ResourceTable*> registered{nullptr};
}  // namespace

void setResourceTable(const ResourceTable* table) {
  registered.store(table, std::memory_order_release);
}

const ResourceTable* getResourceTable() { return registered.load(std::memory_order_acquire); }

const Resource* findResource(const ResourceTable* table, int id, const char* type) {
  if (table == nullptr) return nullptr;
  for (std::size_t i = 0; i < table->count; ++i) {
    const Resource& r = table->resources[i];
    // The first entry with this id and an equal type string wins; string comparison is
    // case-sensitive.
    if (r.id == id && std::strcmp(r.type, type) == 0) return &r;
  }
  return nullptr;
}

}  // namespace VSTGUI
