// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures, drawn with QPainter: the 16 images of the LV tree, the tool
// bar buttons and the logo of the start-up screen and the About dialog.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace kalvora::ui {

enum class Command;

// Image index 0 to 15 of the tree (16 by 15 pixels); odd indices are the selected forms.
QPixmap TreeImage(int index);
// The tree icon of an even image index: the normal image, and the next one when selected.
QIcon TreeIcon(int image);
// A tool-bar button of a command (16 by 15 pixels); a null icon for commands without one.
QIcon CommandIcon(Command command);
// The program's logo at the given size.
QPixmap Logo(int width, int height);
// The window icon.
QIcon ApplicationIcon();

}  // namespace kalvora::ui
