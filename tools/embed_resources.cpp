// Build-time tool: turns the files named in a resource list into a C++ source
// that defines the library's resource table (id, type, bytes per resource).
//
//   kelvara-embed-resources LIST DIR OUTPUT.cpp
//
// Each non-comment line of LIST reads "id type file" ('#' starts a comment).
// A listed file that does not exist is left out with a warning: the library
// then behaves as for any missing resource (an empty image).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  int id;
  std::string type;
  std::string file;
  std::vector<unsigned char> bytes;
};

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool parseList(const std::string& listPath, const std::string& dir, std::vector<Entry>& entries) {
  std::ifstream list(listPath);
  if (!list) {
    std::cerr << "embed_resources: cannot read " << listPath << "\n";
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(list, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    Entry e{};
    if (!(fields >> e.id)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::cerr << listPath << ":" << lineNumber << ": expected 'id type file'\n";
      return false;
    }
    if (!(fields >> e.type >> e.file)) {
      std::cerr << listPath << ":" << lineNumber << ": expected 'id type file'\n";
      return false;
    }
    if (!readFile(dir + "/" + e.file, e.bytes)) {
      std::cerr << "embed_resources: warning: " << e.file << " (id " << e.id
                << ") not found, left out\n";
      continue;
    }
    entries.push_back(std::move(e));
  }
  return true;
}

void writeSource(std::ostream& out, const std::vector<Entry>& entries) {
  out << "// Generated at build time from the resource list; do not edit.\n"
         "#include \"gui/resource_table.h\"\n\n"
         "extern const VSTGUI::ResourceTable kelvaraResources;\n\n"
         "namespace {\n";
  for (const Entry& e : entries) {
    out << "alignas(16) const unsigned char resource" << e.id << "_" << e.type << "[] = {";
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
      if (i % 24 == 0) out << "\n";
      out << static_cast<unsigned>(e.bytes[i]) << ",";
    }
    out << "};\n";
  }
  if (!entries.empty()) {
    out << "const VSTGUI::Resource resources[] = {\n";
    for (const Entry& e : entries) {
      out << "    {" << e.id << ", \"" << e.type << "\", resource" << e.id << "_" << e.type
          << ", sizeof resource" << e.id << "_" << e.type << "},\n";
    }
    out << "};\n}  // namespace\n\n"
           "const VSTGUI::ResourceTable kelvaraResources{resources, sizeof resources / sizeof "
           "resources[0]};\n";
  } else {
    out << "}  // namespace\n\nconst VSTGUI::ResourceTable kelvaraResources{nullptr, 0};\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kelvara-embed-resources LIST DIR OUTPUT.cpp\n";
    return 2;
  }
  std::vector<Entry> entries;
  if (!parseList(argv[1], argv[2], entries)) return 1;
  std::ostringstream text;
  writeSource(text, entries);
  // Written through a temporary so that a failed run leaves no half file behind.
  const std::string output = argv[3];
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text.str();
    if (!out) {
      std::cerr << "embed_resources: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "embed_resources: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
