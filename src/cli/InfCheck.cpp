/*
 * Turns the findings UpdateInfoCheck makes for a document into warnings the check command prints.
 * Each finding's kind and effect become fixed hyphenated identifiers, its section and field bytes
 * are decoded as code page 932 text, and its English message is built only when the warning is
 * visited. The constructor runs the check once and keeps the findings. forEachWarning and
 * writeJson both walk that stored list in its order. The document is held by reference, so it must
 * outlive the InfCheck.
 */
#include "InfCheck.h"

#include "cli/CliText.h"
#include "cli/JsonWriter.h"
#include "editor/CheckWording.h"
#include "platform/IniDocument.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;

// Section and field names are file bytes, so they are decoded by the same replacement rule as
// every other file text.
QString text(const QByteArray& bytes) {
    return CliText::fromFile(bytes);
}

// These identifiers are what check --json prints under "kind", so renaming one changes the output
// scripts read.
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
    // Reached only for a value outside the enumerators; it gives an empty identifier.
    return {};
}

// The identifiers printed under "effect"; the same stability rule holds as for kindName.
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

} // namespace

// The check runs once here, so count and every later visit see the same findings.
InfCheck::InfCheck(const IniDocument& document)
    : m_document(document), m_findings(UpdateInfoCheck(document).findings()) {}

// The message wording depends on whether the document is UTF-8, so the same finding can read
// differently for a UTF-8 file.
void InfCheck::forEachWarning(const std::function<void(const Warning&)>& visit) const {
    for (const UpdateInfoCheck::Finding& finding : m_findings)
        visit(Warning{finding.line, finding.entry, text(finding.section), text(finding.field), kindName(finding.kind),
                      effectName(finding.effect), CheckWording::english(finding, m_document.isUtf8())});
}

void InfCheck::writeJson(const QString& path, const std::function<void(const QByteArray&)>& out) const {
    // Members in QJsonObject's order (sorted by name); one warning per piece of output.
    JsonWriter json;
    // "file" sorts before "warnings", so the outer object follows the same name order as each
    // warning.
    json.beginObject();
    json.key("file"_L1);
    json.value(path);
    json.key("warnings"_L1);
    json.beginArray();
    forEachWarning([&](const Warning& warning) {
        json.beginObject();
        json.key("effect"_L1);
        json.value(warning.effect);
        json.key("entry"_L1);
        json.value(warning.entry);
        json.key("field"_L1);
        json.value(warning.field);
        json.key("kind"_L1);
        json.value(warning.kind);
        json.key("line"_L1);
        json.value(warning.line);
        json.key("message"_L1);
        json.value(warning.text);
        json.key("section"_L1);
        json.value(warning.section);
        json.endObject();
        // Each take hands out the text built since the last one. The first piece therefore also
        // carries the opening of the object and the array, and with no warnings everything goes
        // out in the final piece.
        out(json.take());
    });
    json.endArray();
    json.endObject();
    // The closing brackets and a final newline end the output.
    out(json.take() + '\n');
}
