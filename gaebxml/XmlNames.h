// SPDX-License-Identifier: GPL-3.0-or-later
// Names of GAEB DA XML: the namespaces of the versions and phases, and the element names the
// formats define (an element of another name is reported as unknown).
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace kalvora::gaebxml {

// The name of an element without a prefix.
std::string_view Local(pugi::xml_node node);
// The first child element of that name without a prefix (a file may write "g:BoQInfo").
pugi::xml_node ChildNamed(pugi::xml_node node, std::string_view local);

struct Namespace {
  enum Kind { kUnknown, kShared, kPhase } kind = kUnknown;
  std::string version;  // kPhase: "3.2", "3.3", ...
  std::string phase;    // kPhase: "83", "84", ...
};

// "http://www.gaeb.de/GAEB_DA_XML/200407" is the namespace of 3.0 and 3.1 for every phase;
// from 3.2 on each phase has its own, "http://www.gaeb.de/GAEB_DA_XML/DA84/3.3".
Namespace ParseNamespace(std::string_view uri);
std::string PhaseNamespace(std::string_view phase, std::string_view version);

// True for every element name of the versions 3.0 to 3.3.
bool IsKnownElement(std::string_view name);

}  // namespace kalvora::gaebxml
