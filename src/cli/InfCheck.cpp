#include "InfCheck.h"

#include "cli/CliText.h"
#include "editor/CheckWording.h"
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
    case Kind::KeyListEnds:
        return QStringLiteral("key-list-ends");
    case Kind::HeaderTextAfter:
        return QStringLiteral("header-text-after");
    case Kind::HeaderNotClosed:
        return QStringLiteral("header-not-closed");
    case Kind::EmptySectionName:
        return QStringLiteral("empty-section-name");
    case Kind::KeyNameFolded:
        return QStringLiteral("key-name-folded");
    case Kind::CtrlZAroundValue:
        return QStringLiteral("ctrl-z-around-value");
    case Kind::NoticeZero:
        return QStringLiteral("notice-zero");
    case Kind::NoticeTargetNotBuild:
        return QStringLiteral("notice-target-not-build");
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
    case Effect::ReadTrimmed:
        return QStringLiteral("read-trimmed");
    case Effect::ReadDifferently:
        return QStringLiteral("read-differently");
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
                       CheckWording::english(finding, document.isUtf8())};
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
