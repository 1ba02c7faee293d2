/*
 * Fetches a report text by its id from the string resources.
 */
#include "print/Texts.h"

#include "resources/Strings.h"

namespace kalvora::print {

std::string PrintText(int id) { return resources::LoadString(id); }

}  // namespace kalvora::print
