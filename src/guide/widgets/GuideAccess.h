#pragma once

#include <QString>

class QWidget;

// The guide file beside the executable: "zorp.chm" in the executable's folder, or when
// that name is missing, a regular file there whose name differs from it only in letter
// case (the first such name in sorted order). Without either, the exact name.
QString localGuidePath();

// Opens the local guide, or warns with a box owned by `owner` when there is none or
// the desktop cannot show it.
void openLocalGuide(QWidget* owner);

// Opens the guide's online page, or warns with a box owned by `owner` when the desktop
// cannot.
void openOnlineGuide(QWidget* owner);
