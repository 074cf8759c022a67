#pragma once

#include <QString>
#include <chrono>

// Writes an update information file "update.inf" into dir: an [Info] section and the
// soft entries [Soft1]..[Soft<entries>], each with every key the editor knows and two
// notices, some values in Shift_JIS. Returns the file's path.
QString writeUpdateInfoFile(const QString& dir, int entries);

// Writes "notices.inf" into dir: an [Info] section and one soft entry [Soft1] with every
// key the editor knows and the notice keys Notice1..Notice<notices>. Returns its path.
QString writeNoticeFile(const QString& dir, int notices);

// The least any reader of the file must do: read it once and split it into lines.
// Returns the number of lines, or -1 when the file cannot be read.
qsizetype readAndSplit(const QString& path);

// Seconds one call of work takes, by the wall clock.
template <typename Work> double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
