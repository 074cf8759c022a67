#include "InfCommands.h"

#include "cli/CliArguments.h"
#include "cli/CliError.h"
#include "cli/CliHelp.h"
#include "cli/CliText.h"
#include "cli/InfCheck.h"
#include "cli/InfReport.h"
#include "cli/SoftEntryEdits.h"
#include "cli/UnreachableSections.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "editor/ValueProblem.h"
#include "editor/VersionFill.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"
#include "platform/SystemReason.h"
#include "version/TVersionInfoReader.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

const QString program = QStringLiteral("qrvl-inf");

// The window's up-down holds the Info Version within these bounds.
constexpr int minInfoVersion = 6;
constexpr int maxInfoVersion = 100;

const QHash<QString, int> entryFieldOptions = {
    {QStringLiteral("--distinct"), 1},  {QStringLiteral("--display"), 1}, {QStringLiteral("--build"), 1},
    {QStringLiteral("--version"), 1},   {QStringLiteral("--update"), 1},  {QStringLiteral("--get-at"), 1},
    {QStringLiteral("--downgrade"), 1}, {QStringLiteral("--name"), 1},    {QStringLiteral("--new"), 0},
};

// True when two target builds are saved under the same notice key.
bool sameNoticeKey(const QByteArray& a, const QByteArray& b) {
    return IniDocument::namesMatch(noticeKeyAndValue(a, {}).key, noticeKeyAndValue(b, {}).key);
}

// Values the version resource gave, once the options had their say: what the options
// give is checked already, and a value read from the file is one line by its nature.
void refuseLineBreaksFrom(const QString& executable, const SoftEntryFields& entry) {
    const struct {
        const QByteArray& value;
        const char* source;
        const char* options;
    } filled[] = {
        {entry.distinctName, "ProductName", "--distinct and --display"},
        {entry.displayName, "ProductName", "--distinct and --display"},
        {entry.version, "FileVersion", "--version"},
    };
    for (const auto& field : filled) {
        if (const auto problem = ValueProblem::inOneLineValue(field.value))
            throw CliError(
                CliError::Failed,
                QStringLiteral("%1: its %2 holds a line break (%3), and every value is one line of the "
                               "file; give %4 instead; nothing written")
                    .arg(executable, QLatin1String(field.source), problem->lineBreak, QLatin1String(field.options)));
    }
}

} // namespace

InfCommands::InfCommands(Output output) : m_output(std::move(output)) {}

int InfCommands::run(const QStringList& args) {
    int status = execute(args);
    flushOutput();
    if (m_outputError != 0) {
        // A saving command prints after it saved, so its output failing undoes nothing.
        const bool saved =
            status == 0 && args.size() > 0 &&
            QStringList{QStringLiteral("set"), QStringLiteral("fill"), QStringLiteral("notice"), QStringLiteral("info")}
                .contains(args.first());
        m_err += QStringLiteral("%1: cannot write the output: %2%3\n")
                     .arg(program, systemReason(m_outputError, Language::English),
                          saved ? QStringLiteral("; the file was saved all the same") : QString())
                     .toUtf8();
        status = std::max(status, 1);
    }
    return status;
}

void InfCommands::write(const QByteArray& bytes) {
    m_out += bytes;
    if (m_out.size() >= 64 * 1024)
        flushOutput();
}

void InfCommands::flushOutput() {
    if (!m_output || m_out.isEmpty())
        return;
    // After a failure the rest is dropped: the first reason is the one reported.
    if (m_outputError == 0)
        m_outputError = m_output(m_out);
    m_out.clear();
}

int InfCommands::execute(const QStringList& args) {
    try {
        if (args.isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("no command given"));
        const QString& command = args.first();
        if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
            const QString help = args.size() > 1 ? CliHelp::forCommand(args[1]) : QString();
            m_out += (help.isEmpty() ? CliHelp::overview() : help).toUtf8();
            return 0;
        }
        if (CliHelp::forCommand(command).isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("unknown command \"%1\"").arg(command));
        const QStringList rest = args.mid(1);
        if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
            m_out += CliHelp::forCommand(command).toUtf8();
            return 0;
        }
        return dispatch(command, rest);
    } catch (const CliError& error) {
        // Messages quote file names, arguments and file text: none of it may steer the terminal.
        m_err += (program + QStringLiteral(": ") + CliText::forTerminal(error.message()) + QLatin1Char('\n')).toUtf8();
        if (error.status() == CliError::Usage)
            m_err += QStringLiteral("Try \"%1 --help\".\n").arg(program).toUtf8();
        return error.status();
    }
}

int InfCommands::dispatch(const QString& command, const QStringList& args) {
    if (command == QLatin1String("show")) {
        show(CliArguments(command, args, {{QStringLiteral("--json"), 0}, {QStringLiteral("--name"), 1}}));
        return 0;
    }
    if (command == QLatin1String("set") || command == QLatin1String("fill")) {
        QHash<QString, int> arity = entryFieldOptions;
        if (command == QLatin1String("fill"))
            arity.insert(QStringLiteral("--from"), 1);
        set(CliArguments(command, args, arity), command == QLatin1String("fill"));
        return 0;
    }
    if (command == QLatin1String("notice")) {
        notice(CliArguments(command, args,
                            {{QStringLiteral("--add"), 2},
                             {QStringLiteral("--remove"), 1},
                             {QStringLiteral("--clear"), 0},
                             {QStringLiteral("--name"), 1}}));
        return 0;
    }
    if (command == QLatin1String("info")) {
        info(CliArguments(command, args,
                          {{QStringLiteral("--version"), 1},
                           {QStringLiteral("--author"), 1},
                           {QStringLiteral("--url"), 1},
                           {QStringLiteral("--notice"), 1}}));
        return 0;
    }
    return check(CliArguments(command, args, {}));
}

QString InfCommands::fileArgument(const CliArguments& args, qsizetype maxPositionals) {
    if (args.positionals().isEmpty())
        throw CliError(CliError::Usage, QStringLiteral("no FILE given"));
    if (args.positionals().size() > maxPositionals)
        throw CliError(CliError::Usage,
                       QStringLiteral("unexpected argument \"%1\"").arg(args.positionals().at(maxPositionals)));
    return args.positionals().first();
}

InfCommands::EntryChoice InfCommands::entryChoice(const CliArguments& args, bool allowNew) {
    EntryChoice choice;
    const bool hasNumber = args.positionals().size() > 1;
    const bool hasName = args.has(QStringLiteral("--name"));
    choice.isNew = args.has(QStringLiteral("--new"));
    if (int(hasNumber) + int(hasName) + int(choice.isNew) != 1)
        throw CliError(CliError::Usage, allowNew ? QStringLiteral("give the entry as a number, --name NAME or --new")
                                                 : QStringLiteral("give the entry as a number or --name NAME"));
    if (hasNumber) {
        bool ok = false;
        choice.number = args.positionals().at(1).toInt(&ok);
        if (!ok || choice.number < 1)
            throw CliError(CliError::Usage,
                           QStringLiteral("\"%1\" is no entry number (1, 2, ...)").arg(args.positionals().at(1)));
    }
    if (hasName)
        choice.name = CliText::toFile(args.value(QStringLiteral("--name")), QStringLiteral("--name"));
    return choice;
}

int InfCommands::entryNumber(const IniDocument& document, const EntryChoice& choice, const QString& path) {
    if (choice.number > 0) {
        // Entries run from Soft1 to the first gap; a big file need not be counted through.
        for (int n = 1; n <= choice.number; ++n) {
            if (!document.SectionExists(softSectionName(n)))
                throw CliError(CliError::Failed, QStringLiteral("%1: there is no entry %2 (the file has %3)")
                                                     .arg(path)
                                                     .arg(choice.number)
                                                     .arg(n - 1));
        }
        return choice.number;
    }
    const int count = softEntryCount(document);
    if (choice.isNew)
        return count + 1;
    QList<int> matches;
    for (int n = 1; n <= count; ++n) {
        if (document.ReadString(softSectionName(n), "DistinctName", {}) == choice.name)
            matches << n;
    }
    if (matches.isEmpty())
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: no entry has the DistinctName \"%2\"").arg(path, CliText::fromFile(choice.name)));
    if (matches.size() > 1) {
        QStringList numbers;
        for (int n : matches)
            numbers << QString::number(n);
        throw CliError(CliError::Failed,
                       QStringLiteral("%1: entries %2 all have the DistinctName \"%3\"; give the number")
                           .arg(path, numbers.join(QStringLiteral(", ")), CliText::fromFile(choice.name)));
    }
    return matches.first();
}

void InfCommands::requireFile(const QString& path) {
    // Only looked at, never opened: opening a FIFO to read would wait for a writer.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw CliError(CliError::Failed, path + QStringLiteral(": ") + systemReason(errno, Language::English));
    if (!S_ISREG(status.st_mode))
        throw CliError(CliError::Failed,
                       path + QStringLiteral(": ") + notRegularFileReason(status.st_mode, Language::English));
}

std::shared_ptr<const IniDocument> InfCommands::readDocument(const QString& path) {
    requireFile(path);
    try {
        // The file layer's read: regular files only, bounded by its size limit.
        return IniFile(path).snapshot();
    } catch (const EIniFileError& error) {
        throw CliError(CliError::Failed, path + QStringLiteral(": ") + failureReason(error, Language::English));
    }
}

void InfCommands::show(const CliArguments& args) {
    const QString path = fileArgument(args, 2);
    const bool oneEntry = args.positionals().size() > 1 || args.has(QStringLiteral("--name"));
    const EntryChoice choice = oneEntry ? entryChoice(args, false) : EntryChoice{};
    const std::shared_ptr<const IniDocument> document = readDocument(path);
    const InfReport report(*document, oneEntry ? entryNumber(*document, choice, path) : 0,
                           oneEntry ? QList<UnreachableSections::Section>() : UnreachableSections::of(*document));
    const InfReport::Output out = [this](const QByteArray& piece) { write(piece); };
    if (args.has(QStringLiteral("--json")))
        report.writeJson(out);
    else
        report.writeText(out);
}

int InfCommands::saveEntry(const QString& path, const EntryChoice& choice,
                           const std::function<void(SoftEntryFields&)>& edit) {
    int number = 0;
    try {
        IniFile(path).Update([&](IniDocument& document) {
            number = entryNumber(document, choice, path);
            const QByteArray section = softSectionName(number);
            SoftEntryFields entry = readSoftEntry(document, section);
            edit(entry);
            if (Cp932::trimmed(entry.distinctName).isEmpty())
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: entry %2 needs a DistinctName (--distinct); nothing written")
                                   .arg(path)
                                   .arg(number));
            writeSoftEntry(document, section, entry);
        });
    } catch (const EIniFileError& error) {
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: %2; nothing written").arg(error.path(), failureReason(error, Language::English)));
    }
    return number;
}

void InfCommands::set(const CliArguments& args, bool fill) {
    const QString path = fileArgument(args, 2);
    const EntryChoice choice = entryChoice(args, true);
    const SoftEntryEdits edits = SoftEntryEdits::fromArguments(args);
    if (fill && !args.has(QStringLiteral("--from")))
        throw CliError(CliError::Usage, QStringLiteral("fill: --from EXE is required"));
    if (!fill && !edits.any())
        throw CliError(CliError::Usage, QStringLiteral("set: no field to set"));
    if (!choice.isNew || fill || QFileInfo::exists(path))
        requireFile(path);

    std::optional<TVersionInfoReader> reader;
    const QString executable = args.value(QStringLiteral("--from"));
    if (fill) {
        try {
            reader.emplace(executable);
        } catch (const EVersionInfoError&) {
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: no readable version resource; nothing written").arg(executable));
        }
    }
    const int number = saveEntry(path, choice, [&](SoftEntryFields& entry) {
        if (reader) {
            QString missing =
                entry.distinctName.isEmpty() ? QStringLiteral("ProductName") : QStringLiteral("FileVersion");
            try {
                fillFromVersionResource(
                    *reader, entry.distinctName.isEmpty(),
                    [&](const QByteArray& productName) {
                        entry.distinctName = productName;
                        entry.displayName = productName;
                        missing = QStringLiteral("FileVersion");
                    },
                    [&](const SplitVersion& version) {
                        entry.version = version.displayVersion;
                        // The window puts the build into its field and saves it by the integer rule.
                        const std::optional<qint32> build = parseInteger(Cp932::trimmed(version.build));
                        if (!build)
                            throw CliError(CliError::Failed,
                                           QStringLiteral("%1: the build \"%2\" of its FileVersion is not an "
                                                          "integer; nothing written")
                                               .arg(executable, CliText::fromFile(version.build)));
                        entry.build = *build;
                    });
            } catch (const EVersionInfoError&) {
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: no %2 in block 041103A4 of its version resource; nothing written")
                                   .arg(executable, missing));
            }
        }
        edits.applyTo(entry);
        if (reader)
            refuseLineBreaksFrom(executable, entry);
    });
    if (choice.isNew)
        m_out += QByteArray::number(number) + '\n';
}

void InfCommands::notice(const CliArguments& args) {
    const QString path = fileArgument(args, 2);
    const EntryChoice choice = entryChoice(args, false);
    const int actions = int(args.has(QStringLiteral("--add"))) + int(args.has(QStringLiteral("--remove"))) +
                        int(args.has(QStringLiteral("--clear")));
    if (actions != 1)
        throw CliError(CliError::Usage,
                       QStringLiteral("notice: give one of --add BUILD TEXT, --remove BUILD, --clear"));
    requireFile(path);

    if (args.has(QStringLiteral("--add"))) {
        if (args.value(QStringLiteral("--add"), 1).isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("notice: --add needs a text"));
        const QString build = args.value(QStringLiteral("--add"), 0);
        const QString text = args.value(QStringLiteral("--add"), 1);
        const QByteArray target = Cp932::trimmed(CliText::toFile(build, QStringLiteral("--add")));
        const QByteArray message = CliText::toFile(text, QStringLiteral("--add"));
        if (const auto problem = ValueProblem::inNoticeTarget(target))
            throw CliError(CliError::Failed, CliText::refusal(*problem, QStringLiteral("--add BUILD"), build));
        if (const auto problem = ValueProblem::inNewNoticeText(message))
            throw CliError(CliError::Failed, CliText::refusal(*problem, QStringLiteral("--add TEXT"), text));
        const NoticeLine row{target, Cp932::trimmed(message)};
        saveEntry(path, choice, [&row](SoftEntryFields& entry) { entry.notices << row; });
    } else if (args.has(QStringLiteral("--remove"))) {
        const QByteArray target =
            Cp932::trimmed(CliText::toFile(args.value(QStringLiteral("--remove")), QStringLiteral("--remove")));
        saveEntry(path, choice, [&](SoftEntryFields& entry) {
            const qsizetype removed =
                entry.notices.removeIf([&target](const NoticeLine& row) { return sameNoticeKey(row.target, target); });
            if (removed == 0)
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: the entry has no notice for build \"%2\"; nothing written")
                                   .arg(path, args.value(QStringLiteral("--remove"))));
        });
    } else {
        saveEntry(path, choice, [](SoftEntryFields& entry) { entry.notices.clear(); });
    }
}

void InfCommands::info(const CliArguments& args) {
    const QString path = fileArgument(args, 1);
    std::optional<int> version;
    if (args.has(QStringLiteral("--version"))) {
        version = parseInteger(args.value(QStringLiteral("--version")).trimmed().toLatin1());
        if (!version || *version < minInfoVersion || *version > maxInfoVersion)
            throw CliError(CliError::Failed,
                           QStringLiteral("--version: \"%1\" is not a number from %2 to %3; nothing written")
                               .arg(args.value(QStringLiteral("--version")))
                               .arg(minInfoVersion)
                               .arg(maxInfoVersion));
    }
    auto text = [&args](const QString& option) -> std::optional<QByteArray> {
        if (!args.has(option))
            return std::nullopt;
        // The notice's line breaks are stored as "#r"; the other fields are one line.
        return option == QLatin1String("--notice") ? CliText::toFile(CliText::withCrLf(args.value(option)), option)
                                                   : CliText::oneLineToFile(args.value(option), option);
    };
    const std::optional<QByteArray> author = text(QStringLiteral("--author"));
    const std::optional<QByteArray> url = text(QStringLiteral("--url"));
    const std::optional<QByteArray> notice = text(QStringLiteral("--notice"));
    if (QFileInfo::exists(path))
        requireFile(path);
    try {
        IniFile(path).Update([&](IniDocument& document) {
            writeInfoSection(
                document,
                version.value_or(qBound(minInfoVersion, document.ReadInteger("Info", "Version", 6), maxInfoVersion)),
                author.value_or(document.ReadString("Info", "Author", {})),
                url.value_or(document.ReadString("Info", "URL", {})),
                notice.value_or(DecodeLineBreaks(document.ReadString("Info", "Notice", {}))));
        });
    } catch (const EIniFileError& error) {
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: %2; nothing written").arg(error.path(), failureReason(error, Language::English)));
    }
}

int InfCommands::check(const CliArguments& args) {
    const QString path = fileArgument(args, 1);
    const QList<InfCheck::Warning> warnings = InfCheck::warnings(*readDocument(path));
    for (const InfCheck::Warning& warning : warnings)
        write(
            QStringLiteral("%1:%2: %3\n").arg(path).arg(warning.line).arg(CliText::forTerminal(warning.text)).toUtf8());
    return warnings.isEmpty() ? 0 : 1;
}
