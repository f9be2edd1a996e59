// The names by which LV2 hosts know the plug-in, its editor and its preset.
// The plug-in URI is what sessions store: it never changes.
#pragma once

namespace kelvara::lv2 {

inline constexpr const char* kPluginUri = "urn:fenmarrow:kelvara";
inline constexpr const char* kUiUri = "urn:fenmarrow:kelvara#ui";
// The same editor as a GTK 3 widget, for GTK 3 hosts that cannot embed the X11 one.
inline constexpr const char* kGtk3UiUri = "urn:fenmarrow:kelvara#gtk3-ui";
inline constexpr const char* kDefaultPresetUri = "urn:fenmarrow:kelvara#default-1";
// The stereo pairs of audio ports, in and out.
inline constexpr const char* kInputGroupUri = "urn:fenmarrow:kelvara#in";
inline constexpr const char* kOutputGroupUri = "urn:fenmarrow:kelvara#out";

}  // namespace kelvara::lv2
