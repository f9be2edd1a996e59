/*
 * Answers a host's questions about the module and builds the effect. queryInterface hands out the
 * one static Factory under any of the four factory interfaces. getFactoryInfo and the three
 * getClassInfo calls fill the host's records from the constants of class_info.h, and fillClassInfo
 * writes all three class records the same way so the 8-bit and UTF-16 listings agree.
 * createInstance makes a new Effect and gives the host the interface it asked for. Every class
 * query accepts only index 0.
 */
#include "vst3/factory.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <new>
#include <type_traits>

#include "vst3/class_info.h"
#include "vst3/effect.h"
#include "vst3_interfaces/interface_match.h"
#include "vst3_interfaces/utf16.h"

namespace kelvara::vst3 {

using namespace Steinberg;

namespace {

// strncpy leaves no terminator when the text fills the field, so the last byte is always zeroed:
// for N = 4 and "abcdef", target holds "abc" and a zero.
template <std::size_t N>
void copyText(char8 (&target)[N], const char* text) {
  std::strncpy(target, text, N - 1);
  target[N - 1] = 0;
}

// The one class, in any of the factory's three records: texts that the
// record keeps as 8-bit text always, and the rest through copyName (8-bit or
// UTF-16, as the record has them).
template <typename Info, typename CopyName>
void fillClassInfo(Info& info, CopyName copyName) {
  // The class ID listed here is the one createInstance checks, so a host that creates what it
  // listed gets the effect.
  std::memcpy(info.cid, kClassId, sizeof(TUID));
  info.cardinality = PClassInfo::kManyInstances;
  copyText(info.category, kVstAudioEffectClass);
  copyName(info.name, kName);
  // PClassInfo has only cid, cardinality, category and name; the branch is compiled only for the
  // two newer records, which share the other fields.
  if constexpr (!std::is_same_v<Info, PClassInfo>) {
    // No separate controller, and no component flags worth telling.
    info.classFlags = 0;
    copyText(info.subCategories, kSubCategories);
    copyName(info.vendor, kVendor);
    copyName(info.version, kVersion);
    copyName(info.sdkVersion, kSdkVersion);
  }
}

}  // namespace

// Built on the first call (thread-safe for a function-local static) and destroyed only when the
// module unloads; addRef and release never delete it.
Factory& factory() {
  static Factory instance;
  return instance;
}

tresult PLUGIN_API Factory::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  // One pointer serves all four IDs, since each factory interface derives from the one before; no
  // reference is added because the factory does not count them.
  if (same(iid, FUnknown::iid) || same(iid, IPluginFactory::iid) ||
      same(iid, IPluginFactory2::iid) || same(iid, IPluginFactory3::iid)) {
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API Factory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  *info = PFactoryInfo();
  copyText(info->vendor, kVendor);
  copyText(info->url, kVendorUrl);
  copyText(info->email, kVendorEmail);
  // kUnicode tells the host that the class names are to be read from getClassInfoUnicode.
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfo(int32 index, PClassInfo* info) {
  // countClasses answers 1, so 0 is the only valid index.
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfo();
  fillClassInfo(*info, [](auto& field, const char* text) { copyText(field, text); });
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfo2();
  fillClassInfo(*info, [](auto& field, const char* text) { copyText(field, text); });
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfoW();
  fillClassInfo(*info,
                [](auto& field, const char* text) { copyToUtf16(text, field, std::size(field)); });
  return kResultOk;
}

tresult PLUGIN_API Factory::createInstance(FIDString classId, FIDString iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  *object = nullptr;
  // Every argument and the class ID are checked before anything is allocated, so an unknown class
  // costs nothing.
  if (classId == nullptr || iid == nullptr || !FUnknownPrivate::iidEqual(classId, kClassId)) {
    return kNoInterface;
  }
  // A failed allocation returns kOutOfMemory to the host instead of throwing across the interface.
  Effect* effect = new (std::nothrow) Effect();
  if (effect == nullptr) return kOutOfMemory;
  // The caller's reference comes from queryInterface; the creator's goes.
  const tresult result = effect->queryInterface(reinterpret_cast<const char*>(iid), object);
  effect->release();
  return result;
}

}  // namespace kelvara::vst3
