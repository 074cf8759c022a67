#include "UpdateInfoFile.h"

#include "editor/LineBreaks.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

QByteArray softSectionName(int n) {
    return QByteArrayLiteral("Soft") + QByteArray::number(n);
}

QList<QByteArray> softEntryRows(const IniDocument& file) {
    QList<QByteArray> rows;
    for (int n = 1; file.SectionExists(softSectionName(n)); ++n) {
        const QByteArray section = softSectionName(n);
        rows << QByteArray::number(n) + ". " + file.ReadString(section, "DistinctName", section);
    }
    return rows;
}

SoftEntryFields readSoftEntry(const IniDocument& file, const QByteArray& section) {
    SoftEntryFields entry;
    entry.build = file.ReadInteger(section, "Build", 1);
    entry.distinctName = file.ReadString(section, "DistinctName", {});
    entry.displayName = file.ReadString(section, "DisplayName", {});
    entry.version = file.ReadString(section, "Version", {});
    entry.update = file.ReadString(section, "Update", {});
    entry.getAt = file.ReadString(section, "GetAt", {});
    for (const QByteArray& line : file.ReadSectionValues(section)) {
        if (const auto notice = noticeFromSectionLine(line))
            entry.notices << *notice;
    }
    entry.downGrade = file.ReadBool(section, "DownGrade", false);
    return entry;
}

void writeSoftEntry(IniDocument& document, const QByteArray& section, const SoftEntryFields& entry) {
    document.WriteString(section, "DistinctName", Cp932::trimmed(entry.distinctName));
    document.WriteString(section, "DisplayName", Cp932::trimmed(entry.displayName));
    document.WriteInteger(section, "Build", entry.build);
    document.WriteString(section, "Version", Cp932::trimmed(entry.version));
    document.WriteString(section, "Update", Cp932::trimmed(entry.update));
    document.WriteString(section, "GetAt", Cp932::trimmed(entry.getAt));

    for (const QByteArray& line : document.ReadSectionValues(section)) {
        if (isNoticeKey(line.left(line.indexOf('='))))
            document.DeleteKey(section, line.left(line.indexOf('=')));
    }
    for (const NoticeLine& row : entry.notices) {
        const KeyValue notice = noticeKeyAndValue(row.target, row.message);
        document.WriteString(section, notice.key, notice.value);
    }

    if (entry.downGrade)
        document.WriteBool(section, "DownGrade", true);
    else if (document.ValueExists(section, "DownGrade"))
        document.DeleteKey(section, "DownGrade");
}

void writeInfoSection(IniDocument& document, int version, const QByteArray& author, const QByteArray& url,
                      const QByteArray& notice) {
    document.WriteInteger("Info", "Version", version);
    document.WriteString("Info", "Author", Cp932::trimmed(author));
    document.WriteString("Info", "URL", Cp932::trimmed(url));
    document.WriteString("Info", "Notice", EncodeLineBreaks(Cp932::trimmed(notice)));
}
