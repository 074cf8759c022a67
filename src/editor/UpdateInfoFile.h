#pragma once

#include "editor/NoticeKeys.h"

#include <QByteArray>
#include <QList>

class IniDocument;

// Section "Soft" + n.
QByteArray softSectionName(int n);

// "n. name" for each soft entry from Soft1 up to the first section without keys;
// an entry without DistinctName goes by its section name.
QList<QByteArray> softEntryRows(const IniDocument& file);

// A soft entry as its editor holds it: text as the author left it (trimming happens
// when it is written), notices as their rows show them.
struct SoftEntryFields {
    QByteArray distinctName;
    QByteArray displayName;
    qint32 build = 1;
    QByteArray version;
    QByteArray update;
    QByteArray getAt;
    QList<NoticeLine> notices;
    bool downGrade = false;
};

SoftEntryFields readSoftEntry(const IniDocument& file, const QByteArray& section);

// Writes the entry's keys in this order: DistinctName, DisplayName, Build, Version,
// Update, GetAt; then replaces every notice key by one key per row (a later row wins
// over an earlier one with the same key); then sets DownGrade or removes it.
void writeSoftEntry(IniDocument& document, const QByteArray& section, const SoftEntryFields& entry);

// Writes Version, Author and URL trimmed, and the notice trimmed with its line breaks as "#r".
void writeInfoSection(IniDocument& document, int version, const QByteArray& author, const QByteArray& url,
                      const QByteArray& notice);
