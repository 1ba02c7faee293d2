// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the compile-time member and child-kind names (toolbox/catalogue/Members.h) from the
// catalogue rows, and the list of all of them that the tests check against the rows.
// Run by the build: kalvora_generate_ids OUT_HEADER OUT_LIST. A file whose content would not
// change is left alone, so nothing that includes it is rebuilt.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "toolbox/GaebTree.h"
#include "toolbox/catalogue/Catalogue.h"

namespace {

using kalvora::catalogue::AllClasses;
using kalvora::catalogue::ClassDef;

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool WriteIfChanged(const char* path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream old;
  old << in.rdbuf();
  if (in && old.str() == text) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kalvora_generate_ids OUT_HEADER OUT_LIST\n");
    return 2;
  }
  std::set<int> typeIds;
  std::ostringstream h, list;
  h << "// Generated from the catalogue rows by kalvora_generate_ids; do not edit.\n"
       "#pragma once\n\n#include \"toolbox/catalogue/Ids.h\"\n\n";
  list << "// Generated from the catalogue rows by kalvora_generate_ids; do not edit.\n";
  std::ostringstream members, kinds;
  for (const ClassDef* c : AllClasses()) {
    if (!typeIds.insert(c->typeId).second || !IsIdentifier(c->name)) {
      std::fprintf(stderr, "kalvora_generate_ids: class %s has a type id or name no other can share\n", c->name);
      return 1;
    }
    if (!c->members.empty()) members << "namespace " << c->name << " {\n";
    for (std::size_t i = 0; i < c->members.size(); ++i) {
      const char* name = c->members[i].name;
      if (!IsIdentifier(name)) {
        std::fprintf(stderr, "kalvora_generate_ids: member %s.%s is no identifier\n", c->name, name);
        return 1;
      }
      members << "inline constexpr MemberId " << name << "{" << c->typeId << ", " << i << ", "
              << kalvora::catalogue::CatalogueFoldedIndex(name) << ", " << c->members[i].nameId << ", \"" << name
              << "\"};\n";
      list << "KALVORA_MEMBER_ID(" << c->name << ", " << name << ")\n";
    }
    if (!c->members.empty()) members << "}  // namespace " << c->name << "\n";
    if (c->children.empty()) continue;
    kinds << "namespace " << c->name << " {\n";
    for (std::size_t i = 0; i < c->children.size(); ++i) {
      const char* name = c->children[i].name;
      kinds << "inline constexpr KindId " << name << "{" << c->typeId << ", " << i << ", "
            << kalvora::catalogue::CatalogueFoldedIndex(name) << ", " << kalvora::CatalogueNameId(name) << ", \""
            << name << "\"};\n";
      list << "KALVORA_KIND_ID(" << c->name << ", " << name << ")\n";
    }
    kinds << "}  // namespace " << c->name << "\n";
  }
  h << "// Members by class: members::Position::EP.\nnamespace kalvora::members {\n"
    << members.str() << "}  // namespace kalvora::members\n\n"
    << "// Child kinds by class: kinds::LV::LVInfo.\nnamespace kalvora::kinds {\n"
    << kinds.str() << "}  // namespace kalvora::kinds\n";
  if (!WriteIfChanged(argv[1], h.str()) || !WriteIfChanged(argv[2], list.str())) {
    std::fprintf(stderr, "kalvora_generate_ids: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
