/*
 * Builds the starting file of each stress target and performs or reads back one numbered save on
 * it. save turns a tag and number into content through the library calls the tool makes: a soft
 * entry in an update information file, a string value in a registry hive file, or the update
 * location in the settings file. savedNumber reads that place back and recovers the number after a
 * known prefix, giving -1 when prefix or number is absent, so a test can tell which save a file
 * last holds.
 */
#include "StressEdits.h"

#include "app/ToolSettings.h"
#include "editor/UpdateInfoFile.h"
#include "platform/ExecutablePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/RegistryStore.h"
#include "support/Fixtures.h"

namespace {

// Saves write under this key; registryFile already gives it a "Kept" value the saves must leave
// alone.
const QString kStressKey = QStringLiteral("\\Software\\Vanecall\\Stress");
constexpr int kSoftEntries = 2000;

// Values change length with i, so a torn or mixed write cannot match a whole state.
SoftEntryFields softEntry(int n, qint64 i) {
    SoftEntryFields entry;
    entry.distinctName = "App" + QByteArray::number(n);
    entry.displayName = sjis(QStringLiteral("アプリ%1 版%2").arg(n).arg(i));
    // Build wraps at 100000; Version carries the whole i, which savedNumber reads.
    entry.build = int(i % 100000);
    entry.version = "1." + QByteArray::number(n) + "." + QByteArray::number(i);
    // The day cycles 1 to 28: i = 30 gives "2026/12/3".
    entry.update = "2026/12/" + QByteArray::number(1 + i % 28);
    entry.getAt = "https://example.invalid/app" + QByteArray::number(n) + "/" + QByteArray(int(i % 13), 'x');
    // One to four notice rows: i = 5 gives rows with keys "0" and "10".
    for (qint64 row = 0; row <= i % 4; ++row)
        entry.notices << NoticeLine{row == 0 ? QByteArray("0") : QByteArray::number(row * 10),
                                    sjis(QStringLiteral("お知らせ%1-%2").arg(i).arg(row))};
    entry.downGrade = i % 2 == 1;
    return entry;
}

QByteArray softFile() {
    QByteArray bytes = "[Info]\r\nVersion=3\r\nAuthor=" + sjis(QStringLiteral("作者")) +
                       "\r\nURL=https://example.invalid/\r\nNotice=" + sjis(QStringLiteral("更新情報#rです")) + "\r\n";
    // Sections Soft1 to Soft2000; the comment of n % 40 dashes and the 120-byte Notice200 vary
    // their lengths.
    for (int n = 1; n <= kSoftEntries; ++n) {
        const QByteArray number = QByteArray::number(n);
        bytes +=
            "\r\n[Soft" + number + "]\r\nDistinctName=App" + number +
            "\r\nDisplayName=" + sjis(QStringLiteral("アプリケーション%1").arg(n)) + "\r\nBuild=" + number +
            "\r\nVersion=1.0." + number + "\r\nUpdate=2026/12/16\r\nGetAt=https://example.invalid/download/app" +
            number + "/setup.exe\r\nNotice=" + sjis(QStringLiteral("第%1版をお使いの方は更新してください。").arg(n)) +
            "\r\nNotice100=" + sjis(QStringLiteral("旧版では設定を引き継げません。")) + "\r\n; comment kept as it is " +
            QByteArray(n % 40, '-') + "\r\nNotice200=" + QByteArray(120, 'm') + "\r\n";
    }
    return bytes;
}

QByteArray registryFile() {
    QByteArray bytes = "Windows Registry Editor Version 5.00\n\n";
    // Forty unrelated keys precede the stress key, each with a string and a DWORD value.
    for (int n = 0; n < 40; ++n)
        bytes += "[HKEY_CURRENT_USER\\Software\\Other" + QByteArray::number(n) + "]\n\"Name\"=\"value " +
                 QByteArray::number(n) + "\"\n\"Count\"=dword:0000002a\n\n";
    bytes += "[HKEY_CURRENT_USER\\Software\\Vanecall\\Stress]\n\"Kept\"=\"untouched\"\n";
    return bytes;
}

QByteArray settingsFile() {
    QByteArray bytes = "[System]\nUpdateLocation=/srv/start/update.inf\n\n[Soft]\n";
    for (int row = 0; row < 50; ++row)
        bytes += "Location" + QByteArray::number(row) + "=/opt/app" + QByteArray::number(row) + "/bin/app.exe\n";
    return bytes;
}

QString registryValue(qint64 i) {
    // Repeats the unit 1 to 7 times: i = 8 gives "値8;値8;".
    return QStringLiteral("値%1;").arg(i).repeated(1 + int(i % 7));
}

QString settingsValue(const QByteArray& tag, qint64 i) {
    // Tag "a", i = 12 gives "/srv/a/12/d/update.inf".
    return QStringLiteral("/srv/%1/%2/%3/update.inf")
        .arg(QString::fromUtf8(tag))
        .arg(i)
        .arg(QString(int(i % 11), QLatin1Char('d')));
}

// The settings file lies beside the executable; a file "x.ini" belongs to executable "x".
QString executableFor(const QString& settingsFile) {
    // Drops the last four characters whatever they are: "/tmp/x.ini" gives "/tmp/x".
    return settingsFile.chopped(4);
}

// Parses text from `from` up to the first `end`: ("値8;値8;", 1, ';') gives 8; -1 when it is not a
// number.
qint64 numberIn(const QString& text, qsizetype from, QChar end) {
    bool ok = false;
    const qint64 number = text.mid(from, text.indexOf(end, from) - from).toLongLong(&ok);
    return ok ? number : -1;
}

} // namespace

namespace StressEdits {

bool targetFromName(const QByteArray& name, Target& target) {
    for (Target candidate : {Target::SoftEntry, Target::Registry, Target::Settings}) {
        if (targetName(candidate) == name) {
            target = candidate;
            return true;
        }
    }
    return false;
}

QByteArray targetName(Target target) {
    switch (target) {
    case Target::SoftEntry:
        return "soft";
    case Target::Registry:
        return "registry";
    case Target::Settings:
        return "settings";
    }
    // Only for a value outside the three enumerators.
    return {};
}

QByteArray initialContent(Target target) {
    switch (target) {
    case Target::SoftEntry:
        return softFile();
    case Target::Registry:
        return registryFile();
    case Target::Settings:
        return settingsFile();
    }
    return {};
}

void save(Target target, const QString& file, const QByteArray& tag, qint64 i) {
    switch (target) {
    case Target::SoftEntry: {
        // The tag is the entry number; a non-numeric tag gives 0.
        const SoftEntryFields entry = softEntry(tag.toInt(), i);
        const QByteArray section = softSectionName(tag.toInt());
        IniFile(file).Update([&](IniDocument& document) { writeSoftEntry(document, section, entry); });
        return;
    }
    case Target::Registry: {
        RegistryStore store(file);
        store.OpenKey(kStressKey, true);
        store.WriteString(QString::fromUtf8(tag), registryValue(i));
        return;
    }
    case Target::Settings:
        // ToolSettings finds its file beside the executable, so the path is set before each write.
        setExecutablePathForTesting(executableFor(file));
        ToolSettings::writeUpdateLocation(settingsValue(tag, i));
        return;
    }
}

qint64 savedNumber(Target target, const QString& file, const QByteArray& tag) {
    switch (target) {
    case Target::SoftEntry: {
        const QByteArray version = IniFile(file).ReadString(softSectionName(tag.toInt()), "Version", {});
        const QByteArray prefix = "1." + tag + ".";
        // Tag "7" and version "1.7.42" give 42; any other entry's version gives -1.
        return version.startsWith(prefix) ? version.mid(prefix.size()).toLongLong() : -1;
    }
    case Target::Registry: {
        RegistryStore store(file);
        store.OpenKey(kStressKey, false);
        if (!store.ValueExists(QString::fromUtf8(tag)))
            return -1;
        const QString value = store.ReadString(QString::fromUtf8(tag));
        // Reads the first repeat only, after the one-character prefix.
        return value.startsWith(QStringLiteral("値")) ? numberIn(value, 1, QLatin1Char(';')) : -1;
    }
    case Target::Settings: {
        setExecutablePathForTesting(executableFor(file));
        const QString value = ToolSettings::readUpdateLocation();
        const QString prefix = QStringLiteral("/srv/%1/").arg(QString::fromUtf8(tag));
        // The number between the tag folder and the next slash: "/srv/a/12/d/update.inf" gives 12.
        return value.startsWith(prefix) ? numberIn(value, prefix.size(), QLatin1Char('/')) : -1;
    }
    }
    return -1;
}

} // namespace StressEdits
