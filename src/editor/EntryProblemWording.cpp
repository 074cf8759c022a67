/*
 * Turns EntryProblem fields and problems into the editor's Japanese labels and messages, and maps
 * each field to its file key. refusal and longValues build their texts from fieldName, so one
 * field reads the same in every message.
 */
#include "EntryProblemWording.h"

#include "platform/IniDocument.h"

#include <QStringList>

namespace EntryProblemWording {

QString fieldName(EntryProblem::Field field, qsizetype row) {
    using Field = EntryProblem::Field;
    switch (field) {
    case Field::DistinctName:
        return QStringLiteral("DistinctName");
    case Field::DisplayName:
        return QStringLiteral("DisplayName");
    case Field::Version:
        return QStringLiteral("バージョン");
    case Field::Update:
        return QStringLiteral("アップデート日付");
    case Field::GetAt:
        return QStringLiteral("入手先 URL");
    case Field::NoticeTarget:
        // Row -1 names the target with no row, as in the check made before a notice is added.
        return row < 0 ? QStringLiteral("お知らせの対象ビルド")
                       : QStringLiteral("お知らせ の %1 行目 の対象ビルド").arg(row + 1);
    case Field::NoticeText:
        // Rows count from 0 in the list but are shown counting from 1.
        return QStringLiteral("お知らせ の %1 行目 の内容").arg(row + 1);
    case Field::Author:
        return QStringLiteral("作者名");
    case Field::Url:
        return QStringLiteral("URL");
    case Field::InfoNotice:
        return QStringLiteral("お知らせ");
    }
    return {};
}

QByteArray key(EntryProblem::Field field) {
    using Field = EntryProblem::Field;
    switch (field) {
    case Field::DistinctName:
        return "DistinctName";
    case Field::DisplayName:
        return "DisplayName";
    case Field::Version:
        return "Version";
    case Field::Update:
        return "Update";
    case Field::GetAt:
        return "GetAt";
    case Field::Author:
        return "Author";
    case Field::Url:
        return "URL";
    case Field::InfoNotice:
        return "Notice";
    case Field::NoticeTarget:
    case Field::NoticeText:
        // Notice rows have no single key of their own, so the caller finds them by row instead.
        break;
    }
    return {};
}

InputProblem refusal(const EntryProblem& problem, const QString& value) {
    const QString name = fieldName(problem.field, problem.row);
    switch (problem.problem.kind) {
    case ValueProblem::Kind::LineBreak:
        // For the Info notice, CR LF pairs are accepted, so the message speaks of a break that
        // does not end a line.
        if (problem.field == EntryProblem::Field::InfoNotice)
            return {QStringLiteral("保存できない文字"),
                    QStringLiteral("%1 に、行の区切りにならない改行文字 (%2) が含まれています")
                        .arg(name, problem.problem.lineBreak)};
        return {QStringLiteral("保存できない文字"),
                QStringLiteral("%1 に、ファイルに保存できない改行文字 (%2) が含まれています")
                    .arg(name, problem.problem.lineBreak)};
    case ValueProblem::Kind::EqualsSign:
        return {QStringLiteral("使えない文字"), QStringLiteral("%1に「=」は使えません").arg(name)};
    // Blank is reported for the DistinctName and otherwise for a notice text, and the wording
    // follows that split.
    case ValueProblem::Kind::Blank:
        if (problem.field == EntryProblem::Field::DistinctName)
            return {QStringLiteral("必須項目の未入力"), QStringLiteral("DistinctName は必須です")};
        return {QStringLiteral("お知らせの未入力"),
                QStringLiteral("%1が空白だけです。内容を入力してください").arg(name)};
    case ValueProblem::Kind::ControlCharacter:
        return {QStringLiteral("保存できない文字"),
                QStringLiteral("%1 に制御文字 (%2) が含まれています。\n"
                               "通知ソフトはそのまま表示してしまうため、取り除いてから保存してください")
                    .arg(name, problem.problem.lineBreak)};
    case ValueProblem::Kind::NotADate:
        return {QStringLiteral("日付の誤り"),
                QStringLiteral("%1「%2」は日付ではありません。\nYYYY/MM/DD の形 (例: 2026/02/28) で入力するか、"
                               "空にしてください")
                    .arg(name, value)};
    case ValueProblem::Kind::NotABuild:
        return {QStringLiteral("ビルド番号の誤り"),
                QStringLiteral("%1「%2」は数字ではありません。\n半角の数字で入力してください (0 はすべてのビルド)")
                    .arg(name, value)};
    }
    return {};
}

QString longValues(const QList<EntryProblem::LongValue>& values) {
    QStringList lines;
    for (const EntryProblem::LongValue& value : values)
        lines << QStringLiteral("%1 は %2 バイトです。").arg(fieldName(value.field, value.row)).arg(value.bytes);
    // The limit quoted is IniDocument::maxValueBytes, and it is followed by one line per long
    // value.
    return QStringLiteral("保存しましたが、通知ソフトは値の最初の %1 バイトだけを読み、残りは表示しません。\n%2")
        .arg(IniDocument::maxValueBytes)
        .arg(lines.join(QLatin1Char('\n')));
}

} // namespace EntryProblemWording
