#include "vst3/factory.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <new>

#include "vst3/class_info.h"
#include "vst3/effect.h"
#include "vst3_interfaces/utf16.h"

namespace kelvara::vst3 {

using namespace Steinberg;

namespace {

bool same(const void* iid, const FUID& other) { return FUnknownPrivate::iidEqual(iid, other); }

template <std::size_t N>
void copyText(char8 (&target)[N], const char* text) {
  std::strncpy(target, text, N - 1);
  target[N - 1] = 0;
}

}  // namespace

Factory& factory() {
  static Factory instance;
  return instance;
}

tresult PLUGIN_API Factory::queryInterface(const TUID iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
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
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfo(int32 index, PClassInfo* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfo();
  std::memcpy(info->cid, kClassId, sizeof(TUID));
  info->cardinality = PClassInfo::kManyInstances;
  copyText(info->category, kVstAudioEffectClass);
  copyText(info->name, kName);
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfo2();
  std::memcpy(info->cid, kClassId, sizeof(TUID));
  info->cardinality = PClassInfo::kManyInstances;
  copyText(info->category, kVstAudioEffectClass);
  copyText(info->name, kName);
  // No separate controller, and no component flags worth telling.
  info->classFlags = 0;
  copyText(info->subCategories, kSubCategories);
  copyText(info->vendor, kVendor);
  copyText(info->version, kVersion);
  copyText(info->sdkVersion, kSdkVersion);
  return kResultOk;
}

tresult PLUGIN_API Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  *info = PClassInfoW();
  std::memcpy(info->cid, kClassId, sizeof(TUID));
  info->cardinality = PClassInfo::kManyInstances;
  copyText(info->category, kVstAudioEffectClass);
  copyToUtf16(kName, info->name, std::size(info->name));
  info->classFlags = 0;
  copyText(info->subCategories, kSubCategories);
  copyToUtf16(kVendor, info->vendor, std::size(info->vendor));
  copyToUtf16(kVersion, info->version, std::size(info->version));
  copyToUtf16(kSdkVersion, info->sdkVersion, std::size(info->sdkVersion));
  return kResultOk;
}

tresult PLUGIN_API Factory::createInstance(FIDString classId, FIDString iid, void** object) {
  if (object == nullptr) return kInvalidArgument;
  *object = nullptr;
  if (classId == nullptr || iid == nullptr || !FUnknownPrivate::iidEqual(classId, kClassId)) {
    return kNoInterface;
  }
  Effect* effect = new (std::nothrow) Effect();
  if (effect == nullptr) return kOutOfMemory;
  // The caller's reference comes from queryInterface; the creator's goes.
  const tresult result = effect->queryInterface(reinterpret_cast<const char*>(iid), object);
  effect->release();
  return result;
}

}  // namespace kelvara::vst3
