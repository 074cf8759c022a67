/*
 * Builds the Japanese dialogue texts for conflicting saves and for a vanished or emptied file.
 * question turns each EntryChange conflict into a paragraph, using fieldCaption for the field's
 * name and quoted for each value, then adds what each answer does. recreateQuestion is the
 * separate prompt before the file is written anew.
 */
#include "ConflictWording.h"

#include "editor/NoticeKeys.h"
#include "platform/Cp932.h"

#include <QHash>
#include <QStringList>

QString ConflictWording::quoted(const QByteArray& value) {
    // The cut counts QString characters, so a 100-character value becomes its first 80 and "…"; a
    // value of exactly 80 is kept whole.
    constexpr qsizetype shown = 80;
    QString text = Cp932::toUnicode(value);
    // CR and LF are replaced one by one, so a CRLF pair becomes two blanks and the quote stays on
    // one line.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() > shown)
        text = text.left(shown) + QStringLiteral("…");
    return QStringLiteral("「%1」").arg(text);
}

QString ConflictWording::fieldCaption(const QByteArray& section, const QByteArray& key) {
    // Any notice key outside Info is captioned by the target build that noticeTarget reads from
    // it; a Notice key in Info goes to the table below.
    if (isNoticeKey(key) && section != "Info") {
        return QStringLiteral("お知らせ (対象ビルド %1)").arg(Cp932::toUnicode(noticeTarget(key)));
    }
    // Static tables, built on first use. Lookup is an exact byte match on the key, so a key spelt
    // in another letter case is captioned by its own name.
    static const QHash<QByteArray, QString> info = {{"Version", QStringLiteral("WMX バージョン")},
                                                    {"Author", QStringLiteral("作者名")},
                                                    {"URL", QStringLiteral("URL")},
                                                    {"Notice", QStringLiteral("お知らせ")}};
    static const QHash<QByteArray, QString> soft = {{"Build", QStringLiteral("ビルド番号")},
                                                    {"Version", QStringLiteral("バージョン")},
                                                    {"Update", QStringLiteral("アップデート日付")},
                                                    {"GetAt", QStringLiteral("入手先 URL")},
                                                    {"DownGrade", QStringLiteral("バージョンダウン")}};
    // A key in neither table is shown by its own name, decoded as code page 932.
    return (section == "Info" ? info : soft).value(key, Cp932::toUnicode(key));
}

QString ConflictWording::question(const QByteArray& section, const QList<EntryChange::Conflict>& conflicts,
                                  bool overwriteOffered) {
    using Kind = EntryChange::Conflict::Kind;
    QStringList lines;
    for (const EntryChange::Conflict& conflict : conflicts) {
        switch (conflict.kind) {
        case Kind::EntryGone:
            lines << QStringLiteral("[%1] がファイルからなくなりました。").arg(QString::fromLatin1(section));
            break;
        case Kind::EntryReplaced:
            lines << QStringLiteral("[%1] は別のソフト情報になりました。\n  ファイル：DistinctName=%2\n  読み込んだ時："
                                    "DistinctName=%3")
                         .arg(QString::fromLatin1(section), quoted(conflict.fileValue), quoted(conflict.ownValue));
            break;
        case Kind::EntryMoved:
            lines << QStringLiteral("読み込んだソフト情報 (DistinctName=%1) は、今は [%2] にあります。"
                                    "「自分の内容で上書き」はそこに保存します。")
                         .arg(quoted(conflict.ownValue), QString::fromLatin1(conflict.fileValue));
            break;
        case Kind::Field:
        case Kind::Notice:
            // Only a notice missing from the file reads (なし) instead of empty quotes; a removal on
            // the author's side reads (削除) for any field.
            lines << QStringLiteral("%1\n  ファイル：%2\n  編集中：%3")
                         .arg(fieldCaption(section, conflict.key),
                              conflict.fileValue.isEmpty() && conflict.kind == Kind::Notice
                                  ? QStringLiteral("(なし)")
                                  : quoted(conflict.fileValue),
                              conflict.removal ? QStringLiteral("(削除)") : quoted(conflict.ownValue));
            break;
        }
    }
    // Without the offer, the text explains that overwriting is withheld because the loaded entry
    // cannot be found in the file.
    const QString overwrite = overwriteOffered
                                  ? QStringLiteral("「自分の内容で上書き」は編集中の内容を保存します。\n")
                                  : QStringLiteral("読み込んだソフト情報がファイルのどこにあるか分からないため、"
                                                   "上書きはできません（ほかのソフト情報に書き込まないためです）。\n");
    // Conflict paragraphs are joined by single newlines, with a blank line before and after the
    // whole list.
    return QStringLiteral("読み込んだ後に、ほかのプログラムがファイルの同じ項目を変更しました。\n\n%1\n\n%2"
                          "「ファイルの内容を読み込む」は、これらの項目をファイルの内容にします"
                          "（入力した文字は Ctrl+Z で戻せます）。ほかの編集はそのまま残ります。\n"
                          "「キャンセル」は何も保存しません。編集はそのまま残ります。")
        .arg(lines.join(QStringLiteral("\n")), overwrite);
}

QString ConflictWording::recreateQuestion(const QString& shownPath, const QByteArray& section, bool emptied) {
    // Only the exact section name Info gets the Info wording. Any other section is said to be
    // saved as [Soft1], with a new [Info].
    const QString what = section == "Info"
                             ? QStringLiteral("新しいファイルを作り、表示中の [Info] の内容を保存しますか？")
                             : QStringLiteral("新しいファイルを作り、表示中のソフト情報を保存しますか？\n"
                                              "すべての項目とお知らせごと、最初のソフト情報 [Soft1] として保存します"
                                              "（[Info] は新規作成と同じ内容になります）。");
    // emptied picks the wording for a file that is present but empty over one that is missing;
    // both wordings then give the path and the question.
    return (emptied
                ? QStringLiteral("保存先のファイルが空になっています。ほかのプログラムが中身を消したようです。\n%1\n%2")
                : QStringLiteral("保存先のファイルが見つかりません。移動または削除されたようです。\n%1\n%2"))
        .arg(shownPath, what);
}
