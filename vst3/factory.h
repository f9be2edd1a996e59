// The module's one factory: it offers the one class, Kelvara, and creates it.
// It lives as long as the module; hosts' references only count.
#pragma once

#include <pluginterfaces/base/ipluginbase.h>

namespace kelvara::vst3 {

// It has no fields, so every query is answered from constants, and the one instance from factory()
// serves any number of hosts in any order.
class Factory final : public Steinberg::IPluginFactory3 {
 public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  // Counting does nothing: the factory is static, so release must never delete it, and both report
  // 1 whatever the host has taken.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
  Steinberg::int32 PLUGIN_API countClasses() override { return 1; }
  Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index,
                                             Steinberg::PClassInfo* info) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString classId,
                                               Steinberg::FIDString iid, void** object) override;
  Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index,
                                              Steinberg::PClassInfo2* info) override;
  Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index,
                                                    Steinberg::PClassInfoW* info) override;
  // The host context is not kept; nothing the factory does needs it.
  Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown*) override {
    return Steinberg::kResultOk;
  }
};

// The single instance that GetPluginFactory returns.
Factory& factory();

}  // namespace kelvara::vst3
