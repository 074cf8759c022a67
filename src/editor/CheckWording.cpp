/*
 * Words each UpdateInfoCheck finding as text: one English line for the command line, and for the
 * window a Japanese problem and a separate Japanese effect. Each function switches on the
 * finding's kind or effect and fills the message from the finding's section, field, value and
 * count. What count holds depends on the kind: a line number, a byte length, a build, an entry
 * number or a key count. A value outside the enumerations falls through to an empty string.
 */
#include "CheckWording.h"

#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;
using Finding = UpdateInfoCheck::Finding;

// Every byte string of a finding is decoded here through Cp932::toUnicode before it goes into a
// message.
QString text(const QByteArray& bytes) {
    return Cp932::toUnicode(bytes);
}

// The target build a notice key names, which noticeTarget reads out of the key.
QString targetOf(const Finding& f) {
    return text(noticeTarget(f.field));
}

} // namespace

// Section and field are decoded once, up front, because most cases use one or both of them.
QString CheckWording::english(const Finding& f, bool utf8) {
    const QString section = text(f.section);
    const QString field = text(f.field);
    switch (f.kind) {
    // Only this case depends on utf8, since the file's encoding decides which bytes are invalid.
    case Kind::InvalidBytes:
        return utf8 ? QStringLiteral("bytes that are not valid UTF-8")
                    : QStringLiteral("bytes that are not valid code page 932");
    case Kind::DuplicateSection:
        return QStringLiteral("section [%1] again (first on line %2): never read").arg(section).arg(f.count);
    case Kind::TextBeforeSections:
        // An empty field means a stray line of text. A field means a key line, which falls under
        // the section with the empty name.
        return f.field.isEmpty() ? QStringLiteral("text before the first section: not read")
                                 : QStringLiteral("key %1 before the first section: it belongs to the section with "
                                                  "the empty name, which the notifier never reads")
                                       .arg(field);
    case Kind::DuplicateKey:
        return QStringLiteral("duplicate key %1 (first on line %2): never read").arg(field).arg(f.count);
    case Kind::ValueTooLong:
        // count is the value's length in bytes; IniDocument::maxValueBytes is the number of bytes
        // the notifier reads.
        return QStringLiteral("value of %1 is %2 bytes: only the first %3 are read")
            .arg(field)
            .arg(f.count)
            .arg(IniDocument::maxValueBytes);
    case Kind::ControlCharacters:
        return QStringLiteral("value of %1 holds control characters: shown as they are").arg(field);
    case Kind::NoEquals:
        return QStringLiteral("no \"=\": not read as a key");
    case Kind::NotAKey:
        return QStringLiteral("not read as a key");
    case Kind::OldInfoVersion:
        // count is the file's Info Version. With minInfoVersion at N, the message names N - 1 as
        // the limit and N as the value the window writes.
        return QStringLiteral("Info Version %1 is %2 or less: opening the file in the window rewrites it as %3")
            .arg(f.count)
            .arg(minInfoVersion - 1)
            .arg(minInfoVersion);
    case Kind::NoDistinctName:
        return QStringLiteral("[%1] has no DistinctName").arg(section);
    case Kind::EmptyDistinctName:
        return QStringLiteral("[%1] has an empty DistinctName").arg(section);
    case Kind::DuplicateDistinctName:
        // value is the shared DistinctName, and count is the number of the entry that already
        // holds it.
        return QStringLiteral("[%1] has the DistinctName \"%2\" of entry %3: which one the notifier takes is "
                              "not defined")
            .arg(section, text(f.value))
            .arg(f.count);
    case Kind::BuildNotInteger:
        return QStringLiteral("Build \"%1\" of [%2] is no integer: read as 1").arg(text(f.value), section);
    case Kind::BuildNotPositive:
        // The effect tells the two outcomes apart: NeverNotified means no user is notified, and
        // any other effect is worded as the DownGrade case, where every user is.
        return f.effect == Effect::NeverNotified
                   ? QStringLiteral("Build %1 of [%2] is not above 0: no user is notified").arg(f.count).arg(section)
                   : QStringLiteral("Build %1 of [%2] is not above 0: with DownGrade every user is notified")
                         .arg(f.count)
                         .arg(section);
    case Kind::UpdateNotDate:
        return QStringLiteral("Update \"%1\" of [%2] is not a date YYYY/MM/DD: shown as it is")
            .arg(text(f.value), section);
    case Kind::EmptyNotice:
        // NotShown marks an empty value; any other effect means a value of spaces only, which is
        // shown blank.
        return f.effect == Effect::NotShown
                   ? QStringLiteral("%1 of [%2] is empty: not shown").arg(field, section)
                   : QStringLiteral("%1 of [%2] holds nothing but spaces: shown blank").arg(field, section);
    case Kind::NoticeNotNotified:
        // targetOf gives the build the notice is written for, and count is the entry's Build.
        return QStringLiteral("%1 of [%2] is for build %3, whose users are not notified of Build %4: never shown")
            .arg(field, section, targetOf(f))
            .arg(f.count);
    case Kind::NoticesUnseen:
        return QStringLiteral("[%1] has %2 notice(s) beyond the key names the notifier lists: never read")
            .arg(section)
            .arg(f.count);
    case Kind::KeyListEnds:
        // An empty field means a line without a name ended the list. Otherwise value holds the
        // cut-off start of the field's key. In both cases count is the number of keys after the
        // end.
        if (f.field.isEmpty())
            return QStringLiteral("a line with an empty name ends the key names the notifier lists in [%1]: the "
                                  "%2 key(s) after it are not listed, notices among them never read")
                .arg(section)
                .arg(f.count);
        return QStringLiteral("the key names the notifier lists in [%1] end here with \"%2\", the cut-off start of "
                              "%3, which reads the key of that name if there is one; the %4 key(s) from here on are "
                              "not listed")
            .arg(section, text(f.value), field)
            .arg(f.count);
    case Kind::HeaderTextAfter:
        // value holds the section name as read, up to the line's last "]".
        return QStringLiteral("header text after \"]\" or \"]\" inside the name: read as section [%1], up to "
                              "the line's last \"]\"")
            .arg(text(f.value));
    case Kind::HeaderNotClosed:
        // value names the section the line still falls in.
        return QStringLiteral("\"[\" without \"]\": no section starts here; the line is no key of [%1]")
            .arg(text(f.value));
    case Kind::EmptySectionName:
        return QStringLiteral("section [] again: the lines before the first section are the section with the "
                              "empty name; the keys under this header are never read");
    case Kind::KeyNameFolded:
        return QStringLiteral("key name %1 has letters beyond ASCII: the notifier's key list finds it in "
                              "either letter case of them, a read only as spelt")
            .arg(field);
    case Kind::CtrlZAroundValue:
        return QStringLiteral("value of %1 has Ctrl-Z (0x1A) at an end: read without it, as \"%2\"")
            .arg(field, text(f.value));
    case Kind::NoticeZero:
        return QStringLiteral("%1 of [%2] is the notice for every build under another spelling: the window "
                              "writes it as Notice once the row is changed")
            .arg(field, section);
    case Kind::NoticeTargetNotBuild:
        return QStringLiteral("%1 of [%2] is for \"%3\", which is no build number: never shown")
            .arg(field, section, targetOf(f));
    // count is the last entry number reached before the gap. When revived is set, the hint adds
    // entry count + 1; for example, entries ending at 3 name adding entry 4.
    case Kind::HiddenSection: {
        QString message = QStringLiteral("[%1] comes after a gap in the numbering (entries end at %2): never read")
                              .arg(section)
                              .arg(f.count);
        message += QStringLiteral("; qrvl-inf renumber closes the gap");
        if (f.revived)
            message += QStringLiteral(", and so would adding entry %1").arg(f.count + 1);
        return message;
    }
    }
    return {};
}

// Names only what is wrong, because the list's other columns carry the entry and the field, so
// most wordings leave both out.
QString CheckWording::japaneseProblem(const Finding& f, bool utf8) {
    switch (f.kind) {
    case Kind::InvalidBytes:
        return utf8 ? QStringLiteral("UTF-8 として正しくないバイトがあります")
                    : QStringLiteral("シフト JIS として正しくないバイトがあります");
    case Kind::DuplicateSection:
        return QStringLiteral("同じ名前のセクションが %1 行目にもあります").arg(f.count);
    case Kind::TextBeforeSections:
        return QStringLiteral("最初のセクションより前に書かれています");
    case Kind::DuplicateKey:
        return QStringLiteral("同じ名前のキーが %1 行目にもあります").arg(f.count);
    case Kind::ValueTooLong:
        return QStringLiteral("値が %1 バイトあります").arg(f.count);
    case Kind::ControlCharacters:
        return QStringLiteral("値に制御文字が含まれています");
    case Kind::NoEquals:
        return QStringLiteral("「=」のない行です");
    case Kind::NotAKey:
        return QStringLiteral("キー名のない行です");
    case Kind::OldInfoVersion:
        // The same limit as the English line: minInfoVersion - 1.
        return QStringLiteral("Version が %1 です (%2 以下)").arg(f.count).arg(minInfoVersion - 1);
    case Kind::NoDistinctName:
        return QStringLiteral("DistinctName がありません");
    case Kind::EmptyDistinctName:
        return QStringLiteral("DistinctName が空です");
    case Kind::DuplicateDistinctName:
        return QStringLiteral("DistinctName「%1」が項目 %2 と同じです").arg(text(f.value)).arg(f.count);
    case Kind::BuildNotInteger:
        return QStringLiteral("Build「%1」が整数ではありません").arg(text(f.value));
    case Kind::BuildNotPositive:
        return QStringLiteral("Build %1 が 0 以下です").arg(f.count);
    case Kind::UpdateNotDate:
        return QStringLiteral("Update「%1」が YYYY/MM/DD の日付ではありません").arg(text(f.value));
    case Kind::EmptyNotice:
        // The same split as the English line: NotShown for an empty notice, any other effect for
        // one of spaces only.
        return f.effect == Effect::NotShown ? QStringLiteral("お知らせが空です")
                                            : QStringLiteral("お知らせが空白だけです");
    case Kind::NoticeNotNotified:
        return QStringLiteral("対象ビルド %1 のユーザーには、ビルド %2 のこの項目は通知されません")
            .arg(targetOf(f))
            .arg(f.count);
    case Kind::NoticesUnseen:
        return QStringLiteral("お知らせ %1 件が、通知ソフトの読むキー名の一覧に収まりません").arg(f.count);
    case Kind::HiddenSection:
        return QStringLiteral("番号の抜けより後にあります (項目は %1 まで)").arg(f.count);
    case Kind::KeyListEnds:
        // The cut-off case names the field and the cut value together in one sentence, since no
        // other column shows the value.
        if (f.field.isEmpty())
            return QStringLiteral("キー名のない行で、通知ソフトの読むキー名の一覧が終わります (後のキー %1 個)")
                .arg(f.count);
        return QStringLiteral("通知ソフトの読むキー名の一覧が、%1 の途中「%2」で終わります (後のキー %3 個)")
            .arg(text(f.field), text(f.value))
            .arg(f.count);
    case Kind::HeaderTextAfter:
        return QStringLiteral("見出しの「]」の後に文字があるか、名前に「]」があります");
    case Kind::HeaderNotClosed:
        return QStringLiteral("「[」で始まり「]」のない行です");
    case Kind::EmptySectionName:
        return QStringLiteral("名前のないセクション [] です");
    case Kind::KeyNameFolded:
        return QStringLiteral("キー名に ASCII 以外の英字があります");
    case Kind::CtrlZAroundValue:
        return QStringLiteral("値の端に Ctrl-Z (0x1A) があります");
    case Kind::NoticeZero:
        return QStringLiteral("すべてのビルド向けのお知らせが Notice0 と書かれています");
    case Kind::NoticeTargetNotBuild:
        return QStringLiteral("対象ビルド「%1」がビルド番号ではありません").arg(targetOf(f));
    }
    return {};
}

// Switches on the effect rather than the kind. Where several kinds share an effect, it tests the
// kind first and ends with a shared default wording.
QString CheckWording::japaneseEffect(const Finding& f) {
    switch (f.effect) {
    case Effect::NotRead:
        // Mirrors the English hint: revived adds entry count + 1 as a second way back into the
        // list.
        if (f.kind == Kind::HiddenSection)
            return f.revived ? QStringLiteral("読まれません。番号を詰めるか、項目 %1 を追加すると一覧に戻ります")
                                   .arg(f.count + 1)
                             : QStringLiteral("読まれません。番号を詰めると一覧に戻ります");
        if (f.kind == Kind::KeyListEnds)
            return f.field.isEmpty() ? QStringLiteral("後のキーは一覧に載らず、そこのお知らせは読まれません")
                                     : QStringLiteral("「%1」という名前のキーが読まれ、後のキーは一覧に載りません")
                                           .arg(text(f.value));
        if (f.kind == Kind::HeaderNotClosed)
            return QStringLiteral("セクションは始まらず、[%1] のキーでもありません").arg(text(f.value));
        if (f.kind == Kind::TextBeforeSections && !f.field.isEmpty())
            return QStringLiteral("名前のないセクションのキーとなり、通知ソフトには読まれません");
        return QStringLiteral("読まれません");
    case Effect::ReadAsDefault:
        // A Build field is worded as read as 1; any other field with this effect is worded as the
        // name falling back to the section name.
        return f.field == "Build" ? QStringLiteral("1 として読まれます")
                                  : QStringLiteral("名前にはセクション名 %1 が使われます").arg(text(f.section));
    case Effect::ReadCut:
        // Takes the byte count from IniDocument::maxValueBytes, like the English line, so both
        // name the same limit.
        return QStringLiteral("最初の %1 バイトだけが読まれます").arg(IniDocument::maxValueBytes);
    case Effect::ShownGarbled:
        return QStringLiteral("文字化けして表示されます");
    case Effect::ShownAsIs:
        // BuildNotPositive, EmptyNotice and NoticeZero each get their own wording; any other kind
        // with this effect is shown as written.
        if (f.kind == Kind::BuildNotPositive)
            return QStringLiteral("バージョンダウンの指定で、すべてのユーザーに通知されます");
        if (f.kind == Kind::EmptyNotice)
            return QStringLiteral("空白のまま表示されます");
        if (f.kind == Kind::NoticeZero)
            return QStringLiteral("すべてのビルドに表示され、行を変更するとウィンドウが Notice として保存します");
        return QStringLiteral("書かれたとおりに表示されます");
    case Effect::NotShown:
        return QStringLiteral("誰にも表示されません");
    case Effect::NeverNotified:
        return QStringLiteral("どのユーザーにも通知されません");
    case Effect::Ambiguous:
        return QStringLiteral("通知ソフトがどちらを使うかは決まっていません");
    case Effect::CorrectedOnOpen:
        // The only effect worded as what this tool does, naming minInfoVersion as the value
        // written on opening.
        return QStringLiteral("このツールで開くと %1 に書き換えられます").arg(minInfoVersion);
    case Effect::ReadTrimmed:
        // Ctrl-Z around a value reads as the trimmed value. Any other kind with this effect is
        // worded as a header name read up to its last "]".
        if (f.kind == Kind::CtrlZAroundValue)
            return QStringLiteral("Ctrl-Z を除いた「%1」として読まれます").arg(text(f.value));
        return QStringLiteral("最後の「]」までが名前 [%1] として読まれます").arg(text(f.value));
    case Effect::ReadDifferently:
        // Says that the key list finds the name in either letter case, while reading the value
        // finds it only as spelt.
        return QStringLiteral(
            "キー名の一覧では大文字と小文字を区別せずに見つかり、値の読み込みでは書かれたとおりにだけ見つかります");
    }
    return {};
}
