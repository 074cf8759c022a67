#include "CheckListing.h"

#include "editor/CheckWording.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

CheckListing::CheckListing(const IniDocument& document) {
    const QList<QByteArray> entryNames = softEntryRows(document);
    for (const UpdateInfoCheck::Finding& finding : UpdateInfoCheck(document).findings()) {
        Row row;
        row.finding = finding;
        if (finding.entry >= 1 && finding.entry <= entryNames.size()) {
            row.listRow = finding.entry;
            row.entry = Cp932::toUnicode(entryNames[finding.entry - 1]);
        } else if (!finding.section.isEmpty()) {
            row.listRow = IniDocument::namesMatch(finding.section, "Info") ? 0 : -1;
            row.entry = QStringLiteral("[%1]").arg(Cp932::toUnicode(finding.section));
        } else {
            row.entry = QStringLiteral("(セクションの前)");
        }
        row.field = Cp932::toUnicode(finding.field);
        row.problem = CheckWording::japaneseProblem(finding, document.isUtf8());
        row.effect = CheckWording::japaneseEffect(finding);
        m_rows << row;
    }
}

QList<CheckListing::Row> CheckListing::rowsOfEntry(int n) const {
    QList<Row> own;
    for (const Row& row : m_rows)
        if (row.finding.entry == n)
            own << row;
    return own;
}
