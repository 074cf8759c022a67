#pragma once

#include "editor/EntryProblem.h"
#include "editor/FieldInput.h"

#include <QList>
#include <QString>

// What the window says, in Japanese, about a value the shared rules refuse or warn of,
// naming the field as the editor labels it (a notice by its row in the list).
namespace EntryProblemWording {

// The field as the editor names it: 「アップデート日付」, 「お知らせ の 2 行目 の対象ビルド」.
QString fieldName(EntryProblem::Field field, qsizetype row);
// The key of the file the field shows, for the editor to put the keyboard there; empty
// for a notice row, which is found by its row.
QByteArray key(EntryProblem::Field field);
// Why the value cannot be saved, and what to do; value is the text at fault as shown.
InputProblem refusal(const EntryProblem& problem, const QString& value);
// Saved all the same: each value longer than the notifier reads, by field.
QString longValues(const QList<EntryProblem::LongValue>& values);

} // namespace EntryProblemWording
