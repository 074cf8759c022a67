#include "InfCheck.h"

#include "cli/CliText.h"
#include "cli/UnreachableSections.h"
#include "editor/EntryChange.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IntegerText.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

using Kind = IniDocument::LineView::Kind;

QString text(const QByteArray& bytes) {
    return CliText::fromFile(bytes);
}

bool validText(QByteArrayView bytes, bool utf8) {
    if (!utf8)
        return !Cp932::toUnicode(bytes.toByteArray()).contains(QChar::ReplacementCharacter);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

void checkLine(const IniDocument::LineView& line, bool utf8, QList<InfCheck::Warning>& out) {
    if (!validText(line.text, utf8))
        out << InfCheck::Warning{line.number, utf8 ? QStringLiteral("bytes that are not valid UTF-8")
                                                   : QStringLiteral("bytes that are not valid code page 932")};
    const bool beforeSections = line.section < 0;
    switch (line.kind) {
    case Kind::Header:
        if (line.firstCopy != line.number)
            out << InfCheck::Warning{line.number, QStringLiteral("section [%1] again (first on line %2): never read")
                                                      .arg(text(line.name))
                                                      .arg(line.firstCopy)};
        break;
    case Kind::Key:
        if (beforeSections) {
            out << InfCheck::Warning{line.number, QStringLiteral("text before the first section: not read")};
            break;
        }
        if (line.firstCopy != line.number)
            out << InfCheck::Warning{line.number, QStringLiteral("duplicate key %1 (first on line %2): never read")
                                                      .arg(text(line.name))
                                                      .arg(line.firstCopy)};
        if (line.value.size() > IniDocument::maxValueBytes)
            out << InfCheck::Warning{line.number, QStringLiteral("value of %1 is %2 bytes: only the first %3 are read")
                                                      .arg(text(line.name))
                                                      .arg(line.value.size())
                                                      .arg(IniDocument::maxValueBytes)};
        break;
    case Kind::Other:
        if (beforeSections)
            out << InfCheck::Warning{line.number, QStringLiteral("text before the first section: not read")};
        else if (!line.text.contains('='))
            out << InfCheck::Warning{line.number, QStringLiteral("no \"=\": not read as a key")};
        else
            out << InfCheck::Warning{line.number, QStringLiteral("not read as a key")};
        break;
    case Kind::Blank:
    case Kind::Comment:
        break;
    }
}

void checkEntries(const IniDocument& document, QList<InfCheck::Warning>& out) {
    const int version = document.ReadInteger("Info", "Version", 6);
    if (version <= 5)
        out << InfCheck::Warning{document.lineNumber("Info", "Version"),
                                 QStringLiteral("Info Version %1 is 5 or less: opening the file in the window "
                                                "rewrites it as 6")
                                     .arg(version)};

    const qsizetype reachable = softEntryCount(document);
    for (qsizetype n = 1; n <= reachable; ++n) {
        const QByteArray section = softSectionName(int(n));
        if (!document.ValueExists(section, "DistinctName"))
            out << InfCheck::Warning{document.lineNumber(section, {}),
                                     QStringLiteral("[%1] has no DistinctName").arg(QString::fromLatin1(section))};
        else if (document.ReadString(section, "DistinctName", {}).isEmpty())
            out << InfCheck::Warning{
                document.lineNumber(section, "DistinctName"),
                QStringLiteral("[%1] has an empty DistinctName").arg(QString::fromLatin1(section))};
        if (const int hidden = loadSoftEntry(document, section).hiddenNotices(); hidden > 0)
            out << InfCheck::Warning{document.lineNumber(section, {}),
                                     QStringLiteral("[%1] has %2 notices beyond the list of its first 16384 bytes of "
                                                    "key names: the notifier never sees them")
                                         .arg(QString::fromLatin1(section))
                                         .arg(hidden)};
        if (document.ValueExists(section, "Build")) {
            const QByteArray build = document.ReadString(section, "Build", {});
            if (!parseInteger(build))
                out << InfCheck::Warning{document.lineNumber(section, "Build"),
                                         QStringLiteral("Build \"%1\" of [%2] is no integer: read as 1")
                                             .arg(text(build), QString::fromLatin1(section))};
        }
    }

    for (const UnreachableSections::Section& section : UnreachableSections::of(document))
        out << InfCheck::Warning{section.headerLine,
                                 QStringLiteral("[%1] comes after a gap in the numbering (entries end at %2): "
                                                "never read")
                                     .arg(text(section.name))
                                     .arg(reachable)};
}

} // namespace

QList<InfCheck::Warning> InfCheck::warnings(const IniDocument& document) {
    QList<Warning> out;
    document.forEachLine([&](const IniDocument::LineView& line) { checkLine(line, document.isUtf8(), out); });
    checkEntries(document, out);
    std::stable_sort(out.begin(), out.end(), [](const Warning& a, const Warning& b) { return a.line < b.line; });
    return out;
}
