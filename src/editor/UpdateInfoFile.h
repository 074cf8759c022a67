#pragma once

#include "editor/NoticeKeys.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class IniDocument;

// Section "Soft" + n.
QByteArray softSectionName(int n);

// The Update value for a day, "yyyy/MM/dd" in ASCII digits, as btnToday sets it.
QString updateDate(QDate day);
// True when text is a day as updateDate writes it, and no other spelling of one.
bool isUpdateDate(QByteArrayView text);

// "n. name" for each soft entry from Soft1 up to the first section without keys;
// an entry without DistinctName goes by its section name.
QList<QByteArray> softEntryRows(const IniDocument& file);
// The row softEntryRows gives for entry n.
QByteArray softEntryRow(const IniDocument& file, int n);
// How many rows softEntryRows gives, without building them.
int softEntryCount(const IniDocument& file);

// N of a section named Soft<N> (letter case aside, no leading zero), or 0.
int softSectionNumber(QByteArrayView name);

// A section named Soft<N> that holds keys but lies beyond the first gap in the
// numbering, which the entry list never reaches: its name as the file spells it and the
// line of its header. The first section of each name only, in file order.
struct HiddenSoftSection {
    QByteArray name;
    int number = 0;
    int headerLine = 0;
};
QList<HiddenSoftSection> hiddenSoftSections(const IniDocument& file);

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

// The window's up-down holds the Info Version within these bounds; the command line too.
constexpr int minInfoVersion = 6;
constexpr int maxInfoVersion = 100;
// An Info Version typed as text: a decimal number within the bounds, with ASCII blanks
// around it at most, as the up-down reads its field; nothing otherwise.
std::optional<int> infoVersionFromText(const QString& text);

// What a new file holds, as both the window and the command line create one: the Info
// header with Version 6 and its other fields empty; an empty document takes CR LF.
void writeNewFile(IniDocument& document);
