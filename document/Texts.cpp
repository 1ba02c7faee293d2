#include "document/Texts.h"

#include "resources/Strings.h"

namespace kalvora::document {

// The string table is built into the program, so it is the one place the German texts stand.
std::string DocText(int id) { return resources::LoadString(id); }

}  // namespace kalvora::document
