// SPDX-License-Identifier: GPL-3.0-or-later
// The folders in which "Nachricht senden…" leaves the copy of the working file for the mail
// program: in the temporary folder, private to the user and under a name nobody can guess.
// The mail program reads the copy later, so a folder stays until a later start of the
// program removes it.
#pragma once

#include <QString>

namespace kalvora::ui {

// A new folder of the user's own, mode 0700; empty when none could be made.
QString CreateMailFolder();
// Removes the user's mail folders older than a day, by when the mail program has long taken
// the copy. Folders of other users and links are left alone.
void RemoveOldMailFolders();

}  // namespace kalvora::ui
