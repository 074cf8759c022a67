#pragma once

#include "editor/EntryOperation.h"

#include <QString>

// What the window says about the entry operations, in Japanese: the question before a
// removal, what was done, and why nothing was.
namespace EntryOperationWording {

// Asked before an entry is removed; row is the item list's row as shown.
QString removeQuestion(int number, const QString& row);
// The status line after the operation.
QString done(const EntryOperation& operation, const EntryOperation::Outcome& outcome);
// Another program changed the entry since the list was read: nothing was written;
// asks whether to read the list again.
QString anotherProgramQuestion(const EntryOperation::Problem& problem, const QByteArray& seenName);
// Any other refusal: nothing was written.
QString refusal(const EntryOperation::Problem& problem);

} // namespace EntryOperationWording
