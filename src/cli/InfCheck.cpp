#include "InfCheck.h"

#include "cli/CliText.h"
#include "cli/InfLines.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"
#include "platform/IntegerText.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr qsizetype maxValueBytes = 2047;

QString text(const QByteArray& bytes) {
    return CliText::fromFile(bytes);
}

// The line of the first key of that name in the first section of that name, or 0.
int keyLine(const InfLines& file, const QByteArray& section, const QByteArray& key) {
    const QByteArray wantedSection = IniNames::fold(section);
    const QByteArray wantedKey = IniNames::fold(key);
    int sectionIndex = -1;
    for (qsizetype i = 0; i < file.sections().size() && sectionIndex < 0; ++i) {
        if (IniNames::fold(file.sections()[i].name) == wantedSection)
            sectionIndex = int(i);
    }
    for (const InfLines::Line& line : file.lines()) {
        if (line.section == sectionIndex && line.kind == InfLines::Kind::Key && IniNames::fold(line.name) == wantedKey)
            return line.number;
    }
    return sectionIndex < 0 ? 0 : file.sections()[sectionIndex].headerLine;
}

int headerLine(const InfLines& file, const QByteArray& section) {
    const QByteArray wanted = IniNames::fold(section);
    for (const InfLines::Section& s : file.sections()) {
        if (IniNames::fold(s.name) == wanted)
            return s.headerLine;
    }
    return 0;
}

void checkLines(const InfLines& file, QList<InfCheck::Warning>& out) {
    QHash<QByteArray, int> firstSection;
    QHash<QPair<int, QByteArray>, int> firstKey;
    for (const InfLines::Line& line : file.lines()) {
        if (Cp932::toUnicode(line.text).contains(QChar::ReplacementCharacter))
            out << InfCheck::Warning{line.number, QStringLiteral("bytes that are not valid code page 932")};
        switch (line.kind) {
        case InfLines::Kind::Header: {
            const int first = firstSection.value(IniNames::fold(line.name), 0);
            if (first != 0)
                out << InfCheck::Warning{line.number, QStringLiteral("section [%1] again (first on line %2): "
                                                                     "never read")
                                                          .arg(text(line.name))
                                                          .arg(first)};
            else
                firstSection.insert(IniNames::fold(line.name), line.number);
            break;
        }
        case InfLines::Kind::Key: {
            if (line.section < 0) {
                out << InfCheck::Warning{line.number, QStringLiteral("text before the first section: not read")};
                break;
            }
            if (!line.hasEquals)
                out << InfCheck::Warning{
                    line.number,
                    QStringLiteral("no \"=\": read as the key \"%1\" without a value").arg(text(line.name))};
            const auto key = qMakePair(line.section, IniNames::fold(line.name));
            const int first = firstKey.value(key, 0);
            if (first != 0)
                out << InfCheck::Warning{
                    line.number,
                    QStringLiteral("duplicate key %1 (first on line %2): never read").arg(text(line.name)).arg(first)};
            else
                firstKey.insert(key, line.number);
            if (line.value.size() > maxValueBytes)
                out << InfCheck::Warning{line.number, QStringLiteral("value of %1 is %2 bytes: only the first %3 "
                                                                     "are read")
                                                          .arg(text(line.name))
                                                          .arg(line.value.size())
                                                          .arg(maxValueBytes)};
            break;
        }
        case InfLines::Kind::Other:
            out << InfCheck::Warning{line.number, line.section < 0
                                                      ? QStringLiteral("text before the first section: not read")
                                                      : QStringLiteral("not read as a key")};
            break;
        case InfLines::Kind::Blank:
        case InfLines::Kind::Comment:
            break;
        }
    }
}

void checkEntries(const InfLines& file, const IniDocument& document, QList<InfCheck::Warning>& out) {
    const int version = document.ReadInteger("Info", "Version", 6);
    if (version <= 5)
        out << InfCheck::Warning{keyLine(file, "Info", "Version"),
                                 QStringLiteral("Info Version %1 is 5 or less: opening the file in the window "
                                                "rewrites it as 6")
                                     .arg(version)};

    const qsizetype reachable = softEntryRows(document).size();
    for (qsizetype n = 1; n <= reachable; ++n) {
        const QByteArray section = softSectionName(int(n));
        if (!document.ValueExists(section, "DistinctName"))
            out << InfCheck::Warning{headerLine(file, section),
                                     QStringLiteral("[%1] has no DistinctName").arg(QString::fromLatin1(section))};
        else if (document.ReadString(section, "DistinctName", {}).isEmpty())
            out << InfCheck::Warning{
                keyLine(file, section, "DistinctName"),
                QStringLiteral("[%1] has an empty DistinctName").arg(QString::fromLatin1(section))};
        if (document.ValueExists(section, "Build")) {
            const QByteArray build = document.ReadString(section, "Build", {});
            if (!parseInteger(build))
                out << InfCheck::Warning{keyLine(file, section, "Build"),
                                         QStringLiteral("Build \"%1\" of [%2] is no integer: read as 1")
                                             .arg(text(build), QString::fromLatin1(section))};
        }
    }

    for (const InfLines::Section& section : file.sectionsBeyondGap(document))
        out << InfCheck::Warning{section.headerLine,
                                 QStringLiteral("[%1] comes after a gap in the numbering (entries end at %2): "
                                                "never read")
                                     .arg(text(section.name))
                                     .arg(reachable)};
}

} // namespace

QList<InfCheck::Warning> InfCheck::warnings(const QByteArray& bytes) {
    const InfLines file(bytes);
    QList<Warning> out;
    checkLines(file, out);
    checkEntries(file, IniDocument::parse(bytes), out);
    std::stable_sort(out.begin(), out.end(), [](const Warning& a, const Warning& b) { return a.line < b.line; });
    return out;
}
