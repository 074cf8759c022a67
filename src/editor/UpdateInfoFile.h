#pragma once

#include "editor/NoticeKeys.h"

#include <QByteArray>
#include <QDate>
#include <QList>

class IniDocument;

// Section "Soft" + n.
QByteArray softSectionName(int n);

// The Update value for a day, "yyyy/MM/dd" in ASCII digits, as btnToday sets it.
QString updateDate(QDate day);

// "n. name" for each soft entry from Soft1 up to the first section without keys;
// an entry without DistinctName goes by its section name.
QList<QByteArray> softEntryRows(const IniDocument& file);
// How many rows softEntryRows gives, without building them.
int softEntryCount(const IniDocument& file);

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

// Values come whole, longer than ReadString would give them; the editor shows them cut
// (IniDocument::cutValue) and writes the whole value back when a field was not edited.
SoftEntryFields readSoftEntry(const IniDocument& file, const QByteArray& section);

// The whole-entry write, which the editors no longer use (they save an EntryChange):
// kept as the baseline of the save benchmarks and as the stress tests' writer.
// Writes the entry's keys in this order: DistinctName, DisplayName, Build, Version,
// Update, GetAt; then replaces the notice lines ReadSectionValues lists by one key per
// row (a later row wins over an earlier one with the same key), leaving every key not
// spelt "Notice..." in exactly this case alone; then sets DownGrade or removes it.
void writeSoftEntry(IniDocument& document, const QByteArray& section, const SoftEntryFields& entry);
