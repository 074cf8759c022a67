#include "InfCheck.h"

#include "cli/CliText.h"
#include "editor/UpdateInfoCheck.h"
#include "platform/IniDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;

QString text(const QByteArray& bytes) {
    return CliText::fromFile(bytes);
}

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::InvalidBytes:
        return QStringLiteral("invalid-bytes");
    case Kind::DuplicateSection:
        return QStringLiteral("duplicate-section");
    case Kind::TextBeforeSections:
        return QStringLiteral("text-before-sections");
    case Kind::DuplicateKey:
        return QStringLiteral("duplicate-key");
    case Kind::ValueTooLong:
        return QStringLiteral("value-too-long");
    case Kind::ControlCharacters:
        return QStringLiteral("control-characters");
    case Kind::NoEquals:
        return QStringLiteral("no-equals-sign");
    case Kind::NotAKey:
        return QStringLiteral("not-a-key");
    case Kind::OldInfoVersion:
        return QStringLiteral("old-info-version");
    case Kind::NoDistinctName:
        return QStringLiteral("no-distinct-name");
    case Kind::EmptyDistinctName:
        return QStringLiteral("empty-distinct-name");
    case Kind::DuplicateDistinctName:
        return QStringLiteral("duplicate-distinct-name");
    case Kind::BuildNotInteger:
        return QStringLiteral("build-not-integer");
    case Kind::BuildNotPositive:
        return QStringLiteral("build-not-positive");
    case Kind::UpdateNotDate:
        return QStringLiteral("update-not-date");
    case Kind::EmptyNotice:
        return QStringLiteral("empty-notice");
    case Kind::NoticeNotNotified:
        return QStringLiteral("notice-not-notified");
    case Kind::NoticesUnseen:
        return QStringLiteral("notices-unseen");
    case Kind::HiddenSection:
        return QStringLiteral("hidden-section");
    }
    return {};
}

QString effectName(Effect effect) {
    switch (effect) {
    case Effect::NotRead:
        return QStringLiteral("not-read");
    case Effect::ReadAsDefault:
        return QStringLiteral("read-as-default");
    case Effect::ReadCut:
        return QStringLiteral("read-cut");
    case Effect::ShownGarbled:
        return QStringLiteral("shown-garbled");
    case Effect::ShownAsIs:
        return QStringLiteral("shown-as-is");
    case Effect::NotShown:
        return QStringLiteral("not-shown");
    case Effect::NeverNotified:
        return QStringLiteral("never-notified");
    case Effect::Ambiguous:
        return QStringLiteral("ambiguous");
    case Effect::CorrectedOnOpen:
        return QStringLiteral("corrected-on-open");
    }
    return {};
}

QString wording(const UpdateInfoCheck::Finding& f, bool utf8) {
    const QString section = text(f.section);
    const QString field = text(f.field);
    switch (f.kind) {
    case Kind::InvalidBytes:
        return utf8 ? QStringLiteral("bytes that are not valid UTF-8")
                    : QStringLiteral("bytes that are not valid code page 932");
    case Kind::DuplicateSection:
        return QStringLiteral("section [%1] again (first on line %2): never read").arg(section).arg(f.count);
    case Kind::TextBeforeSections:
        return QStringLiteral("text before the first section: not read");
    case Kind::DuplicateKey:
        return QStringLiteral("duplicate key %1 (first on line %2): never read").arg(field).arg(f.count);
    case Kind::ValueTooLong:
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
        return QStringLiteral("Info Version %1 is 5 or less: opening the file in the window rewrites it as 6")
            .arg(f.count);
    case Kind::NoDistinctName:
        return QStringLiteral("[%1] has no DistinctName").arg(section);
    case Kind::EmptyDistinctName:
        return QStringLiteral("[%1] has an empty DistinctName").arg(section);
    case Kind::DuplicateDistinctName:
        return QStringLiteral("[%1] has the DistinctName \"%2\" of entry %3: which one the notifier takes is "
                              "not defined")
            .arg(section, text(f.value))
            .arg(f.count);
    case Kind::BuildNotInteger:
        return QStringLiteral("Build \"%1\" of [%2] is no integer: read as 1").arg(text(f.value), section);
    case Kind::BuildNotPositive:
        return f.effect == Effect::NeverNotified
                   ? QStringLiteral("Build %1 of [%2] is not above 0: no user is notified").arg(f.count).arg(section)
                   : QStringLiteral("Build %1 of [%2] is not above 0: with DownGrade every user is notified")
                         .arg(f.count)
                         .arg(section);
    case Kind::UpdateNotDate:
        return QStringLiteral("Update \"%1\" of [%2] is not a date YYYY/MM/DD: shown as it is")
            .arg(text(f.value), section);
    case Kind::EmptyNotice:
        return f.effect == Effect::NotShown
                   ? QStringLiteral("%1 of [%2] is empty: not shown").arg(field, section)
                   : QStringLiteral("%1 of [%2] holds nothing but spaces: shown blank").arg(field, section);
    case Kind::NoticeNotNotified:
        return QStringLiteral("%1 of [%2] is for build %3, whose users are not notified of Build %4: never shown")
            .arg(field, section, text(f.field.mid(6)))
            .arg(f.count);
    case Kind::NoticesUnseen:
        return QStringLiteral("[%1] has %2 notice(s) beyond the key names the notifier lists: never read")
            .arg(section)
            .arg(f.count);
    case Kind::HiddenSection: {
        QString message = QStringLiteral("[%1] comes after a gap in the numbering (entries end at %2): never read")
                              .arg(section)
                              .arg(f.count);
        if (f.revived)
            message += QStringLiteral("; adding entry %1 (--new) brings it back").arg(f.count + 1);
        return message;
    }
    }
    return {};
}

} // namespace

QList<InfCheck::Warning> InfCheck::warnings(const IniDocument& document) {
    QList<Warning> out;
    const UpdateInfoCheck check(document);
    for (const UpdateInfoCheck::Finding& finding : check.findings())
        out << Warning{finding.line,
                       finding.entry,
                       text(finding.section),
                       text(finding.field),
                       kindName(finding.kind),
                       effectName(finding.effect),
                       wording(finding, document.isUtf8())};
    return out;
}

QByteArray InfCheck::json(const QString& path, const QList<Warning>& warnings) {
    QJsonArray list;
    for (const Warning& warning : warnings)
        list.append(QJsonObject{
            {QStringLiteral("line"), warning.line},
            {QStringLiteral("entry"), warning.entry},
            {QStringLiteral("section"), warning.section},
            {QStringLiteral("field"), warning.field},
            {QStringLiteral("kind"), warning.kind},
            {QStringLiteral("effect"), warning.effect},
            {QStringLiteral("message"), warning.text},
        });
    return QJsonDocument(QJsonObject{{QStringLiteral("file"), path}, {QStringLiteral("warnings"), list}})
        .toJson(QJsonDocument::Indented);
}
