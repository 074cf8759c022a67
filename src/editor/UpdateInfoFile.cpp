#include "UpdateInfoFile.h"

#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"
#include "platform/IntegerText.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <limits>

namespace {

// Opening a file builds one row per entry: these allocate once per text.
QByteArray numbered(QByteArrayView head, int n, std::initializer_list<QByteArrayView> tail) {
    char digits[12];
    const qsizetype count = std::to_chars(std::begin(digits), std::end(digits), n).ptr - digits;
    qsizetype size = head.size() + count;
    for (QByteArrayView part : tail)
        size += part.size();
    QByteArray text(size, Qt::Uninitialized);
    char* to = std::copy(head.begin(), head.end(), text.data());
    to = std::copy(digits, digits + count, to);
    for (QByteArrayView part : tail)
        to = std::copy(part.begin(), part.end(), to);
    return text;
}

QByteArray entryRow(const IniDocument& file, int n, const QByteArray& section) {
    static const QByteArray distinctName = QByteArrayLiteral("DistinctName");
    return numbered({}, n, {". ", file.ReadString(section, distinctName, section)});
}

} // namespace

QByteArray softSectionName(int n) {
    return numbered("Soft", n, {});
}

QString updateDate(QDate day) {
    return QLocale::c().toString(day, QStringLiteral("yyyy/MM/dd"));
}

bool isUpdateDate(QByteArrayView text) {
    // Read by hand: a date format parser is built anew on every call, and the check
    // reads the date of every entry. updateDate writes a year before year 1 with a minus.
    const bool beforeOurEra = text.startsWith('-');
    if (beforeOurEra)
        text = text.sliced(1);
    if (text.size() != 10 || text[4] != '/' || text[7] != '/')
        return false;
    auto number = [text](qsizetype from, qsizetype digits) {
        int value = 0;
        for (qsizetype i = from; i < from + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    return year > 0 && QDate::isValid(beforeOurEra ? -year : year, number(5, 2), number(8, 2));
}

QList<QByteArray> softEntryRows(const IniDocument& file) {
    QList<QByteArray> rows;
    for (int n = 1;; ++n) {
        const QByteArray section = softSectionName(n);
        if (!file.SectionExists(section))
            break;
        rows << entryRow(file, n, section);
    }
    return rows;
}

QByteArray softEntryRow(const IniDocument& file, int n) {
    return entryRow(file, n, softSectionName(n));
}

QList<QByteArray> softEntryDisplayNames(const IniDocument& file, qsizetype count) {
    static const QByteArray displayName = QByteArrayLiteral("DisplayName");
    QList<QByteArray> names;
    names.reserve(count);
    for (int n = 1; n <= count; ++n)
        names << file.ReadString(softSectionName(n), displayName, {});
    return names;
}

int softEntryCount(const IniDocument& file) {
    // One walk through the sections rather than a lookup by name for each entry.
    return file.NumberedSectionsExisting("Soft", std::numeric_limits<int>::max());
}

int softSectionNumber(QByteArrayView name) {
    // By hand: the check asks for every header and notice of the file.
    if (name.size() < 5 || name.size() > 13 || qstrnicmp(name.data(), "soft", 4) != 0 || name[4] == '0')
        return 0;
    int number = 0;
    for (const char c : name.sliced(4)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

QList<HiddenSoftSection> hiddenSoftSections(const IniDocument& file) {
    const int reachable = softEntryCount(file);
    QList<HiddenSoftSection> result;
    // Most files have none: a look at the headers rules them out before any line is read.
    bool beyond = false;
    file.forEachSectionName([&](QByteArrayView name) { beyond = beyond || softSectionNumber(name) > reachable; });
    if (!beyond)
        return result;
    file.forEachLine([&](const IniDocument::LineView& line) {
        if (line.kind != IniDocument::LineView::Kind::Header || line.firstCopy != line.number)
            return;
        const int number = softSectionNumber(line.name);
        if (number > reachable && file.SectionExists(line.name))
            result << HiddenSoftSection{line.name, number, line.number};
    });
    return result;
}

SoftEntryFields readSoftEntry(const IniDocument& file, const QByteArray& section) {
    // One pass over the section's keys rather than a lookup per field: a whole-file
    // report reads every entry.
    SoftEntryFields entry;
    QByteArray build;
    QByteArray downGrade;
    // A name of another length needs no comparing: most keys meet one field at most.
    struct Field {
        QByteArrayView name;
        QByteArray* value;
    };
    const Field fields[] = {{"Build", &build},
                            {"GetAt", &entry.getAt},
                            {"Update", &entry.update},
                            {"Version", &entry.version},
                            {"DownGrade", &downGrade},
                            {"DisplayName", &entry.displayName},
                            {"DistinctName", &entry.distinctName}};
    const bool wholeList = file.forEachKey(section, [&](QByteArrayView name, QByteArrayView value, bool listed) {
        for (const Field& field : fields) {
            if (field.name.size() == name.size() && IniNames::equalNames(name, field.name, false)) {
                *field.value = value.toByteArray();
                break;
            }
        }
        if (!listed || value.isEmpty())
            return;
        const QByteArray key = QByteArray::fromRawData(name.data(), name.size());
        if (isNoticeKey(key))
            entry.notices << NoticeLine{noticeTarget(key), value.toByteArray()};
    });
    if (!wholeList) {
        // The list ends with the start of a name, which reads another key's value.
        entry.notices.clear();
        for (const QByteArray& line : file.ReadWholeSectionValues(section)) {
            if (const auto notice = noticeFromSectionLine(line))
                entry.notices << *notice;
        }
    }
    // As ReadInteger and ReadBool read them: cut as ReadString cuts.
    entry.build = parseInteger(IniDocument::cutValue(build)).value_or(1);
    entry.downGrade = parseInteger(IniDocument::cutValue(downGrade)).value_or(0) != 0;
    return entry;
}

void writeSoftEntry(IniDocument& document, const QByteArray& section, const SoftEntryFields& entry) {
    document.WriteString(section, "DistinctName", Cp932::trimmed(entry.distinctName));
    document.WriteString(section, "DisplayName", Cp932::trimmed(entry.displayName));
    document.WriteInteger(section, "Build", entry.build);
    document.WriteString(section, "Version", Cp932::trimmed(entry.version));
    document.WriteString(section, "Update", Cp932::trimmed(entry.update));
    document.WriteString(section, "GetAt", Cp932::trimmed(entry.getAt));

    // Exactly the lines that were read as notices go, and the rows touch no key spelt
    // otherwise: "notice5" is not a notice, even where it shadows a later "Notice5".
    document.DeleteListedKeys(section, isNoticeKey);
    for (const NoticeLine& row : entry.notices) {
        const KeyValue notice = noticeKeyAndValue(row.target, row.message);
        document.WriteStringSameCase(section, notice.key, notice.value);
    }

    if (entry.downGrade)
        document.WriteBool(section, "DownGrade", true);
    else if (document.ValueExists(section, "DownGrade"))
        document.DeleteKey(section, "DownGrade");
}

std::optional<int> infoVersionFromText(const QString& text) {
    bool number = false;
    const int version = text.toInt(&number, 10);
    if (!number || version < minInfoVersion || version > maxInfoVersion)
        return std::nullopt;
    return version;
}

void writeNewFile(IniDocument& document) {
    document.WriteInteger("Info", "Version", minInfoVersion);
    document.WriteString("Info", "Author", {});
    document.WriteString("Info", "URL", {});
    document.WriteString("Info", "Notice", {});
}
