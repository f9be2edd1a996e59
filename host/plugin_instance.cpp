/*
 * Implements the one lookup shared by every format. It makes two passes over the parameters,
 * display names first and then symbols, so a name match at any position wins over a symbol match
 * at an earlier one.
 */
#include "host/plugin_instance.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

int PluginInstance::findParameter(const std::string& name) {
  const std::string wanted = lower(name);
  for (int i = 0; i < parameterCount(); ++i) {
    const std::string candidate = parameterName(i);
    // Empty names are skipped, so an empty query never matches a parameter that has no name.
    if (!candidate.empty() && lower(candidate) == wanted) return i;
  }
  for (int i = 0; i < parameterCount(); ++i) {
    const std::string symbol = parameterSymbol(i);
    if (!symbol.empty() && lower(symbol) == wanted) return i;
  }
  return -1;
}

}  // namespace host
