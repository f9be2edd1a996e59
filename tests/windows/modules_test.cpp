// The Windows modules as a Windows host meets them, under Wine: Kelvara.dll,
// Kelvara.clap and the VST3 bundle's Kelvara.vst3 load with LoadLibraryW,
// export their entry points (VST 2.4: VSTPluginMain and main), carry the
// editor's images as resources by id, and the VST 2.4 one creates its effect
// through either entry point, from a folder whose name is not ASCII. DllMain
// records the module handle whatever the reason it is called for.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/load_error.h"
#include "host/module.h"
#include "host/vst2/plugin_host.h"
#include "shell/module_handle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

namespace {

namespace fs = std::filesystem;

struct ModuleCase {
  const char* path;
  std::vector<const char*> exports;
};

const ModuleCase kModules[] = {
    {KELVARA_VST2_MODULE, {"VSTPluginMain", "main"}},
    {KELVARA_CLAP_MODULE, {"clap_entry"}},
    {KELVARA_VST3_MODULE, {"GetPluginFactory"}},
};

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The resource by id and type in the module, as bytes; empty if absent.
std::string resourceBytes(HMODULE module, int id, const wchar_t* type) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const char* data = static_cast<const char*>(LockResource(loaded));
  return data != nullptr ? std::string(data, SizeofResource(module, found)) : std::string();
}

struct ListedResource {
  int id;
  std::string type, file;
};

std::vector<ListedResource> listedResources() {
  std::ifstream list(fs::path(KELVARA_SOURCE_DIR) / "resources" / "resources.list");
  std::vector<ListedResource> resources;
  for (std::string line; std::getline(list, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    ListedResource r;
    if (fields >> r.id >> r.type >> r.file) resources.push_back(r);
  }
  return resources;
}

TEST(WindowsModules, ExportTheirEntryPointsAndCarryTheImagesById) {
  const std::vector<ListedResource> listed = listedResources();
  ASSERT_EQ(listed.size(), 13u);
  for (const ModuleCase& m : kModules) {
    SCOPED_TRACE(m.path);
    const host::Module module(m.path, host::Module::OnDestruction::unload);
    for (const char* name : m.exports) {
      EXPECT_NE(module.symbol<void*>(name), nullptr) << name;
    }
    const auto handle = static_cast<HMODULE>(module.handle());
    for (const ListedResource& r : listed) {
      SCOPED_TRACE(r.file);
      const std::string file = fileBytes(fs::path(KELVARA_SOURCE_DIR) / "resources" / r.file);
      if (r.type == "PNG") {
        EXPECT_EQ(resourceBytes(handle, r.id, L"PNG"), file);
      } else {
        // A bitmap resource is the file without its file header.
        ASSERT_EQ(r.type, "BITMAP");
        EXPECT_EQ(resourceBytes(handle, r.id, MAKEINTRESOURCEW(2)),
                  file.substr(sizeof(BITMAPFILEHEADER)));
        EXPECT_EQ(resourceBytes(handle, r.id, L"PNG"), "");
      }
    }
  }
}

TEST(WindowsModules, TheVst2ModuleCreatesItsEffectThroughEitherEntryPoint) {
  // A folder name in several scripts: the path reaches LoadLibraryW as UTF-8.
  const fs::path folder = fs::temp_directory_path() / fs::path(u8"Kelvara Prüfung ✓ テスト");
  fs::create_directories(folder);
  const fs::path copy = folder / "Kelvara.dll";
  fs::copy_file(KELVARA_VST2_MODULE, copy, fs::copy_options::overwrite_existing);
  {
    host::HostSettings unloading;
    unloading.unloadModule = true;  // so that the folder can go
    host::Plugin plugin(utf8(copy), unloading);
    EXPECT_EQ(plugin.productString(), "Kelvara v1.0");
    EXPECT_EQ(plugin.vendorString(), "Fenmarrow");
    EXPECT_EQ(plugin.effect()->uniqueID, vst::fourCharCode('K', 'V', 'R', 'A'));
    EXPECT_EQ(plugin.numParams(), 23);
    EXPECT_EQ(plugin.latency(), 5);
  }
  // Hosts that look for "main" get the same effect.
  host::Module module(utf8(copy), host::Module::OnDestruction::unload);
  auto viaMain = module.symbol<vst::PluginEntryProc>("main");
  ASSERT_NE(viaMain, nullptr);
  vst::AEffect* effect = viaMain([](vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32,
                                    vst::VstIntPtr, void*, float) -> vst::VstIntPtr {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
  });
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, vst::kEffectMagic);
  EXPECT_EQ(effect->uniqueID, vst::fourCharCode('K', 'V', 'R', 'A'));
  effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
  module.unload();
  fs::remove_all(folder);
}

TEST(WindowsModules, LoadFailuresSayWhyInTheSystemsWords) {
  try {
    host::Plugin plugin("C:\\no such folder\\Kelvara.dll");
    FAIL() << "loaded a module that is not there";
  } catch (const host::LoadError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("cannot load plug-in C:\\no such folder\\Kelvara.dll: ", 0), 0u)
        << message;
    EXPECT_GT(message.size(),
              std::string("cannot load plug-in C:\\no such folder\\Kelvara.dll: ").size())
        << "no reason given";
    EXPECT_NE(message.back(), '\n');
  }
  // A module that loads but is no VST 2.4 plug-in.
  EXPECT_THROW(host::Plugin(KELVARA_CLAP_MODULE), host::LoadError);
}

TEST(WindowsModules, DllMainRecordsTheModuleHandleForEveryReason) {
  int marker = 0;
  for (const DWORD reason :
       {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
    SCOPED_TRACE(reason);
    const auto handle = reinterpret_cast<HINSTANCE>(reinterpret_cast<char*>(&marker) + reason);
    EXPECT_TRUE(DllMain(handle, reason, nullptr));
    EXPECT_EQ(kelvara::moduleHandle(), handle);
  }
}

}  // namespace
