// Who the VST3 edition is to hosts: the class ID sessions find it by (it never
// changes once released), its names, category and version.
#pragma once

#include <pluginterfaces/base/funknown.h>

namespace kelvara::vst3 {

// B28A97C0 79344998 8772FCE6 6F7403A9
inline constexpr Steinberg::uint32 kClassIdWords[4] = {0xB28A97C0, 0x79344998, 0x8772FCE6,
                                                       0x6F7403A9};
inline const Steinberg::TUID kClassId =
    INLINE_UID(kClassIdWords[0], kClassIdWords[1], kClassIdWords[2], kClassIdWords[3]);

inline constexpr char kVendor[] = "Fenmarrow";
inline constexpr char kVendorUrl[] = "";
inline constexpr char kVendorEmail[] = "";
inline constexpr char kName[] = "Kelvara";
inline constexpr char kVersion[] = KELVARA_VERSION;
inline constexpr char kSubCategories[] = "Fx|Distortion";
// The interface version built against: pluginterfaces 3.7.2.
inline constexpr char kSdkVersion[] = "VST 3.7.2";

}  // namespace kelvara::vst3
