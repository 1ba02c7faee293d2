// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/Texts.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "resources/Strings.h"
#include "toolbox/Charset.h"
#include "toolbox/Text.h"

namespace kalvora::document {

// The string table is built into the program, so it is the one place the German texts stand.
std::string DocText(int id) { return resources::LoadString(id); }

std::string SystemReason(int error) {
  struct Reason {
    int error;
    int text;
  };
  static constexpr Reason kReasons[] = {
      {ENOSPC, 29560}, {EDQUOT, 29561},  {EFBIG, 29562},  {EACCES, 29563}, {EPERM, 29564},        {EROFS, 29565},
      {ENOENT, 29566}, {ENOTDIR, 29567}, {EISDIR, 29568}, {EIO, 29569},    {ENAMETOOLONG, 29570}, {ELOOP, 29571},
  };
  if (error == 0) return std::string();
  for (const Reason& r : kReasons)
    if (r.error == error) return DocText(r.text);
  // Rarer reasons in the system's own words.
  return FillFormat(DocText(29572), {std::to_string(error), Utf8ToCp1252(std::strerror(error))});
}

}  // namespace kalvora::document
