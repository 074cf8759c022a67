#pragma once

#include <QString>
#include <chrono>

// Writes an update information file "update.inf" into dir: an [Info] section and the
// soft entries [Soft1]..[Soft<entries>], each with every key the editor knows and two
// notices, some values in Shift_JIS. Returns the file's path.
QString writeUpdateInfoFile(const QString& dir, int entries);

// The same entries as writeUpdateInfoFile, as many as make the file size bytes or a
// little more, into dir under name. Returns its path.
QString writeUpdateInfoFileOfSize(const QString& dir, qint64 size, const QString& name);

// Writes "five-line.inf" into dir: a small [Info] and soft entries of five lines each
// (a blank line, the header, DistinctName, Build and one notice). Returns its path.
QString writeFiveLineEntries(const QString& dir, int entries);

// Writes "notices.inf" into dir: an [Info] section and one soft entry [Soft1] with every
// key the editor knows and the notice keys Notice1..Notice<notices>. Returns its path.
QString writeNoticeFile(const QString& dir, int notices);

// The least any reader of the file must do: read it once and split it into lines.
// Returns the number of lines, or -1 when the file cannot be read.
qsizetype readAndSplit(const QString& path);

// What any reader that shows the file's text must do at least, as iconv does: read it
// and convert every byte from code page 932 to UTF-8. Returns the UTF-8 size, or -1.
qsizetype readAndDecode(const QString& path);

// The seconds qrvl-inf check of the file takes, as a whole process, its output thrown
// away; -1 when it failed.
double cliCheckSeconds(const QString& path);

// Seconds one call of work takes, by the wall clock.
template <typename Work> double secondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
