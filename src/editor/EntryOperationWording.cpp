/*
 * Builds the Japanese messages for entry operations: the question asked before a removal, the
 * status line afterwards, and the texts shown when the operation threw a Problem. The questions
 * and the refusal name entries by their section header through section().
 */
#include "EntryOperationWording.h"

#include "platform/Cp932.h"

namespace {

QString section(int number) {
    return QStringLiteral("[Soft%1]").arg(number);
}

} // namespace

namespace EntryOperationWording {

QString removeQuestion(int number, const QString& row) {
    return QStringLiteral("%1「%2」を削除しますか？\n後ろのソフト情報の番号は 1 つずつ繰り上がります。")
        .arg(section(number), row);
}

QString done(const EntryOperation& operation, const EntryOperation::Outcome& outcome) {
    switch (operation.kind()) {
    case EntryOperation::Kind::Remove:
        // A removal names the number it was given, since no entry is left to report. A copy or a
        // move names the number where the entry ended up.
        return QStringLiteral("%1 を削除しました").arg(section(operation.number()));
    case EntryOperation::Kind::Copy:
        return QStringLiteral("%1 に複製しました").arg(section(outcome.entry));
    case EntryOperation::Kind::Move:
        return QStringLiteral("%1 へ移動しました").arg(section(outcome.entry));
    case EntryOperation::Kind::CloseGaps:
        break;
    }
    // Equal counts mean no hidden section came back, so there was no gap to close.
    if (outcome.countAfter == outcome.countBefore)
        return QStringLiteral("番号の抜けはありませんでした");
    return QStringLiteral("番号を詰めました (%1 まで)").arg(section(outcome.countAfter));
}

QString anotherProgramQuestion(const EntryOperation::Problem& problem, const QByteArray& seenName) {
    // An entry that has gone is described by the current count. A replaced entry is described by
    // the DistinctName now in the file, converted from code page 932.
    const QString now = problem.kind == EntryOperation::Problem::Kind::EntryGone
                            ? QStringLiteral("今のファイルには %1 がありません (ソフト情報は %2 件)。")
                                  .arg(section(problem.number))
                                  .arg(problem.count)
                            : QStringLiteral("今の DistinctName:「%1」").arg(Cp932::toUnicode(problem.fileName));
    return QStringLiteral("一覧を読み込んだ後に、ほかのプログラムが %1 を変更しました。\n"
                          "一覧で見た DistinctName:「%2」\n%3\n\n"
                          "ファイルは変更していません。一覧をファイルから読み込み直しますか？")
        .arg(section(problem.number), Cp932::toUnicode(seenName), now);
}

QString refusal(const EntryOperation::Problem& problem) {
    if (problem.kind == EntryOperation::Problem::Kind::SecondSection)
        return QStringLiteral("%1 を削除すると、ファイルの後ろにある同じ名前のセクションが代わりに読まれます。\n"
                              "先にそのセクションの名前を変えるか削除してください (公開前のチェックに表示されます)。\n"
                              "ファイルは変更していません。")
            .arg(section(problem.number));
    // This covers NoSuchPlace. For it, problem.number is the target number of the move.
    return QStringLiteral("%1 はありません (ソフト情報は %2 件)。ファイルは変更していません。")
        .arg(section(problem.number))
        .arg(problem.count);
}

} // namespace EntryOperationWording
