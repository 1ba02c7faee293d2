// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the private objects and elements ("_" and a name) the program keeps in a GAEB
// tree beside the catalogue's members and that several of its parts read or write. They are
// part of the working file: a name here never changes. GAEB DA XML's own private data is
// named in gaebxml/XmlData.h.
#pragma once

namespace kalvora::privatenames {

// Objects below an LV holding a Beschreibung: the free text before its first item and the
// one after its items (GAEB 90 free-text records, bare descriptions of the 1999 edition).
inline constexpr const char* kFrontText = "_XQT_Vorspann";
inline constexpr const char* kBackText = "_XQT_Nachspann";

// On a Position: its total before its discount, and its hours (quantity times time).
inline constexpr const char* kTotalBeforeDiscount = "_GBvorNachlass";
inline constexpr const char* kHours = "_Stunden";

// A setting of the bid (below document/Settings.h's settings object): 1 when the tender was
// read from a GAEB 90 file, so that its bid is offered in GAEB 90 again.
inline constexpr const char* kReadAsGaeb90 = "_GAEB90";

}  // namespace kalvora::privatenames
