/*
 * Turns UpdateInfoCheck findings into Japanese rows for the window's list, each paired with its
 * entry's label and item-list row. The constructor checks the whole document once and indexes the
 * entry labels by entry number. rowsOfEntry checks only one soft entry and fetches just that
 * entry's label.
 */
#include "CheckListing.h"

#include "editor/CheckWording.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

namespace {

// entryRow: the item list's row of the finding's entry; empty when the list has none.
CheckListing::Row rowOf(const UpdateInfoCheck::Finding& finding, const QByteArray& entryRow, bool utf8) {
    CheckListing::Row row;
    row.finding = finding;
    // A finding of a listed entry takes that entry's row and label; a finding of any other section
    // gets row 0 only for Info and -1 otherwise.
    if (finding.entry >= 1 && !entryRow.isEmpty()) {
        row.listRow = finding.entry;
        row.entry = Cp932::toUnicode(entryRow);
    } else if (!finding.section.isEmpty()) {
        row.listRow = IniDocument::namesMatch(finding.section, "Info") ? 0 : -1;
        row.entry = QStringLiteral("[%1]").arg(Cp932::toUnicode(finding.section));
    } else {
        // With neither entry nor section, the finding lies before the first section, which no row
        // shows, so listRow stays -1.
        row.entry = QStringLiteral("(セクションの前)");
    }
    row.field = Cp932::toUnicode(finding.field);
    row.problem = CheckWording::japaneseProblem(finding, utf8);
    row.effect = CheckWording::japaneseEffect(finding);
    return row;
}

} // namespace

CheckListing::CheckListing(const IniDocument& document) {
    const QList<QByteArray> entryNames = softEntryRows(document);
    for (const UpdateInfoCheck::Finding& finding : UpdateInfoCheck(document).findings()) {
        // Entries count from 1. A finding whose entry lies outside the list gets an empty label
        // and is named by its section instead.
        const bool listed = finding.entry >= 1 && finding.entry <= entryNames.size();
        m_rows << rowOf(finding, listed ? entryNames[finding.entry - 1] : QByteArray(), document.isUtf8());
    }
}

QList<CheckListing::Row> CheckListing::rowsOfEntry(const IniDocument& document, int n) {
    QList<Row> rows;
    const QList<UpdateInfoCheck::Finding> findings = UpdateInfoCheck::entryFindings(document, n);
    // Returning early skips reading the entry's label when there is nothing to list.
    if (findings.isEmpty())
        return rows;
    const QByteArray entryRow = softEntryRow(document, n);
    for (const UpdateInfoCheck::Finding& finding : findings)
        rows << rowOf(finding, entryRow, document.isUtf8());
    return rows;
}
