// SPDX-License-Identifier: GPL-3.0-or-later
// The boundary between the core's Windows-1252 texts and Qt's QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "resources/Strings.h"
#include "toolbox/Charset.h"

namespace kalvora::ui {

inline QString ToQ(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
// A message, which may quote file names with characters 1252 lacks.
inline QString MessageToQ(std::string_view message) { return QString::fromStdString(MessageToUtf8(message)); }
inline std::string FromQ(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// A filter of the form "Text|*.ext|...||" as the entries of a Qt file dialog.
QStringList FilterList(const QString& filter);

}  // namespace kalvora::ui
