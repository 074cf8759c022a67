#pragma once

#include <QString>

// Writes an update information file "update.inf" into dir: an [Info] section and the
// soft entries [Soft1]..[Soft<entries>], each with every key the editor knows and two
// notices, some values in Shift_JIS. Returns the file's path.
QString writeUpdateInfoFile(const QString& dir, int entries);

// Writes "notices.inf" into dir: an [Info] section and one soft entry [Soft1] with every
// key the editor knows and the notice keys Notice1..Notice<notices>. Returns its path.
QString writeNoticeFile(const QString& dir, int notices);
