/*
 * Implements the qrvl-inf command line. run passes the arguments to execute, which answers
 * --version and help itself, sends every other command through dispatch, and turns any CliError
 * into a message in the error buffer. dispatch parses each command's options by an arity table and
 * calls its handler. show, check and preview read a snapshot of the file. The changing commands go
 * through save, which either updates the file under its lock or, with --dry-run, prints a unified
 * diff of what would change. Standard output gathers in m_out and goes to the Output callback in
 * pieces of at least 64 KiB; warnings and errors gather in m_err. Each changing command sets
 * m_dryRun and m_lockWait before save reads them.
 */
#include "InfCommands.h"

#include "cli/ChangesFile.h"
#include "cli/CliArguments.h"
#include "cli/CliError.h"
#include "cli/CliHelp.h"
#include "cli/CliText.h"
#include "cli/InfCheck.h"
#include "cli/InfPreview.h"
#include "cli/InfReport.h"
#include "cli/SoftEntryEdits.h"
#include "cli/UnifiedDiff.h"
#include "cli/UnreachableSections.h"
#include "editor/EntryChange.h"
#include "editor/EntryOperation.h"
#include "editor/EntryProblem.h"
#include "editor/FieldInput.h"
#include "editor/LineBreaks.h"
#include "editor/UpdateInfoFile.h"
#include "editor/ValueProblem.h"
#include "editor/VersionFill.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"
#include "platform/SystemReason.h"
#include "version/TVersionInfoReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every message and warning begins with this name.
const QString program = QStringLiteral("qrvl-inf");
// execute strips this ending from the refusals of show and check.
const QString nothingWritten = QStringLiteral("; nothing written");

// Each option maps to the count of values it takes; 0 marks a flag. set uses this table as it
// stands, and fill adds --from and --block to a copy.
const QHash<QString, int> entryFieldOptions = {
    {QStringLiteral("--distinct"), 1},  {QStringLiteral("--display"), 1}, {QStringLiteral("--build"), 1},
    {QStringLiteral("--version"), 1},   {QStringLiteral("--update"), 1},  {QStringLiteral("--get-at"), 1},
    {QStringLiteral("--downgrade"), 1}, {QStringLiteral("--name"), 1},    {QStringLiteral("--new"), 0},
    {QStringLiteral("--create"), 0},    {QStringLiteral("--dry-run"), 0}, {QStringLiteral("--wait"), 1},
};

// Options of info and new, which edit the Info header rather than an entry.
const QHash<QString, int> infoOptions = {
    {QStringLiteral("--version"), 1}, {QStringLiteral("--author"), 1},  {QStringLiteral("--url"), 1},
    {QStringLiteral("--notice"), 1},  {QStringLiteral("--dry-run"), 0}, {QStringLiteral("--wait"), 1},
};

// Far beyond any wait a script means, and within what the lock's timer holds.
constexpr double maxWaitSeconds = 24 * 60 * 60;

// Any stat failure counts as absent, including a path whose folder cannot be searched.
bool exists(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) == 0;
}

// True when two target builds are saved under the same notice key.
bool sameNoticeKey(const QByteArray& a, const QByteArray& b) {
    // Only the key matters, so an empty value is passed. Keys compare by the document's own name
    // rule rather than byte for byte.
    return IniDocument::namesMatch(noticeKeyAndValue(a, {}).key, noticeKeyAndValue(b, {}).key);
}

// A string table block is named by language and code page, four hexadecimal digits each.
bool isBlockName(const QString& text) {
    // Compiled once. An 8-digit value such as 040904B0 passes, while "0409" or a ninth character
    // does not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    return pattern.match(text).hasMatch();
}

// The string table blocks an executable holds, for a message that says which to pick.
QString blocksFound(const TVersionInfoReader& reader) {
    // Block names are kept as bytes and shown as Latin-1.
    QStringList names;
    for (const QByteArray& block : reader.StringBlocks())
        names << QString::fromLatin1(block);
    return names.isEmpty() ? QStringLiteral("it has no string blocks")
                           : QStringLiteral("it has %1; pick one with --block").arg(names.join(QStringLiteral(", ")));
}

// Three forms: no block gives "the fixed file information", a block gives "block 040904B0", and a
// block whose version came from the fixed information gives both, joined by ", the version from".
QString sourceText(const VersionFillSource& source) {
    const QString fixed = QStringLiteral("the fixed file information");
    if (source.block.isEmpty())
        return fixed;
    const QString block = QStringLiteral("block %1").arg(QString::fromLatin1(source.block));
    return source.versionFromFixedInfo ? block + QStringLiteral(", the version from ") + fixed : block;
}

// Values the version resource gave, once the options had their say: what the options
// give is checked already, and a value read from the file is one line by its nature.
void refuseLineBreaksFrom(const QString& executable, const SoftEntryFields& entry) {
    // ProductName fills both names, so two rows share its source and its options. The first line
    // break found ends the command.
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

// The option that gives a field of an entry.
QString optionOf(EntryProblem::Field field) {
    using Field = EntryProblem::Field;
    // A field with no entry in the table, such as the Info header's Author or Url, gives an empty
    // option name.
    static const QHash<Field, const char*> options = {
        {Field::DistinctName, "--distinct"}, {Field::DisplayName, "--display"}, {Field::Version, "--version"},
        {Field::Update, "--update"},         {Field::GetAt, "--get-at"},        {Field::NoticeTarget, "--add BUILD"},
        {Field::NoticeText, "--add TEXT"},
    };
    return QLatin1String(options.value(field));
}

// What the file layer or the value rules refuse, named by the option that gives the field.
void refuseProblemIn(const LoadedSoftEntry& loaded, const SoftEntryFields& entry, const QList<EditedNotice>& rows,
                     const QString& path, int number) {
    // Compares the loaded entry with the edited fields and notice rows, and returns the first
    // problem only.
    const std::optional<EntryProblem> problem = EntryProblem::inEdit(loaded, entry, rows);
    if (!problem)
        return;
    using Field = EntryProblem::Field;
    // A blank DistinctName, as from set --new without --distinct, gets its own message naming the
    // entry number and the option that supplies it.
    if (problem->field == Field::DistinctName && problem->problem.kind == ValueProblem::Kind::Blank)
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: entry %2 needs a DistinctName (--distinct); nothing written").arg(path).arg(number));
    // Any other problem is worded by CliText, naming the option and showing the offending value
    // decoded from file bytes.
    throw CliError(CliError::Failed, CliText::refusal(*problem, optionOf(problem->field),
                                                      CliText::fromFile(problem->valueIn(entry, rows))));
}

// A value saved whole that the notifier reads only in part.
QByteArray longValueWarning(const QString& path, const QString& argument, qsizetype bytes) {
    // Only a warning: the value is still written whole, and the text says how much of it the
    // notifier reads.
    return QStringLiteral("%1: warning: %2: %3: %4 bytes, of which the notifier reads the first %5\n")
        .arg(program, path, argument)
        .arg(bytes)
        .arg(IniDocument::maxValueBytes)
        .toUtf8();
}

// The bytes of a changes file, or of standard input for "-".
QByteArray readChanges(const QString& changesPath, bool fromStdin) {
    // Changes larger than any file they could apply to are no changes file.
    const auto tooLarge = [&changesPath, fromStdin] {
        // Builds the error without throwing it, so the pipe path and the file path can each throw
        // the same message.
        return CliError(CliError::Failed,
                        QStringLiteral("%1: larger than %2 bytes, the limit of a file; nothing written")
                            .arg(fromStdin ? QStringLiteral("standard input") : changesPath)
                            .arg(IniFile::maxFileSize));
    };
    if (fromStdin) {
        // A pipe gives its bytes in pieces as the writer sends them: read to the end.
        QByteArray json;
        // Read in 64 KiB pieces on the stack until read returns 0.
        char piece[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(STDIN_FILENO, piece, sizeof piece);
            // A signal that interrupts the read is no failure, so the read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: %2").arg(changesPath, systemReason(errno, Language::English)));
            if (got == 0)
                return json;
            // Checked before appending, so the buffer never grows past the file size limit even
            // when the input is endless.
            if (json.size() + got > IniFile::maxFileSize)
                throw tooLarge();
            json.append(piece, got);
        }
    }
    // The file layer's read: a folder or a pipe is refused, not waited on.
    try {
        // The size limit goes to the read itself, which reports EFBIG for a larger file.
        return AtomicFile::readFile(FilePath::toNative(changesPath), IniFile::maxFileSize);
    } catch (const AtomicFile::Error& error) {
        if (error.code() == EFBIG)
            throw tooLarge();
        struct stat status {};
        // A folder or a pipe shows up as EINVAL or EISDIR. A second stat names what the path
        // actually is, so the message can say what to give instead.
        if ((error.code() == EINVAL || error.code() == EISDIR) &&
            ::stat(FilePath::toNative(changesPath).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: it is %2, not a regular file; give the path of "
                                          "a file of changes or - for standard input")
                               .arg(changesPath, notRegularFileKind(status.st_mode, Language::English)));
        // Every other failure is reported with the system's reason for its error number.
        throw CliError(CliError::Failed,
                       QStringLiteral("%1: %2").arg(changesPath, systemReason(error.code(), Language::English)));
    }
}

} // namespace

InfCommands::InfCommands(Output output) : m_output(std::move(output)) {}

// The flush comes before the check, so an error from the last piece of output is reported too.
int InfCommands::run(const QStringList& args) {
    int status = execute(args);
    flushOutput();
    if (m_outputError != 0) {
        // A saving command prints after it saved, so its output failing undoes nothing.
        const bool saved = status == 0 && args.size() > 0 &&
                           QStringList{QStringLiteral("set"),  QStringLiteral("fill"),    QStringLiteral("notice"),
                                       QStringLiteral("info"), QStringLiteral("remove"),  QStringLiteral("copy"),
                                       QStringLiteral("move"), QStringLiteral("renumber")}
                               .contains(args.first());
        // The reason comes from the first failed write. When a saving command had already
        // succeeded, the message says that the file was saved all the same.
        m_err += QStringLiteral("%1: cannot write the output: %2%3\n")
                     .arg(program, systemReason(m_outputError, Language::English),
                          saved ? QStringLiteral("; the file was saved all the same") : QString())
                     .toUtf8();
        // A failed output never exits 0, and a higher status from the command itself is kept.
        status = std::max(status, 1);
    }
    return status;
}

void InfCommands::write(const QByteArray& bytes) {
    constexpr qsizetype flushAt = 64 * 1024;
    // One buffer for the whole output: growing a new one after each flush cost a tenth
    // of a large report.
    if (m_out.capacity() < flushAt)
        m_out.reserve(2 * flushAt);
    m_out.append(bytes);
    // The buffer goes out once it reaches 64 KiB; a 200 KiB report leaves in three or four pieces.
    // Code that appends to m_out directly waits for the flush at the end of run.
    if (m_out.size() >= flushAt)
        flushOutput();
}

void InfCommands::flushOutput() {
    // Without an output callback the bytes stay in m_out.
    if (!m_output || m_out.isEmpty())
        return;
    // After a failure the rest is dropped: the first reason is the one reported.
    if (m_outputError == 0)
        m_outputError = m_output(m_out);
    m_out.truncate(0);
}

int InfCommands::execute(const QStringList& args) {
    try {
        // Without a command there is nothing to dispatch, so this is a usage error.
        if (args.isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("no command given"));
        const QString& command = args.first();
        // Only "--version" alone prints the version. With more arguments it is looked up as a
        // command name like any other.
        if (command == QLatin1String("--version") && args.size() == 1) {
            m_out += program.toUtf8() + ' ' + QRVL_VERSION + '\n';
            return 0;
        }
        // "help set" shows the help of set. A name with no help falls back to the overview instead
        // of failing.
        if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
            const QString help = args.size() > 1 ? CliHelp::forCommand(args[1]) : QString();
            m_out += (help.isEmpty() ? CliHelp::overview() : help).toUtf8();
            return 0;
        }
        // A command is known exactly when CliHelp has text for it, so help and dispatch cannot
        // disagree about which names exist.
        if (CliHelp::forCommand(command).isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("unknown command \"%1\"").arg(command));
        const QStringList rest = args.mid(1);
        // Checked before the options are parsed, so --help wins even over an unknown or malformed
        // option.
        if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
            m_out += CliHelp::forCommand(command).toUtf8();
            return 0;
        }
        return dispatch(command, rest);
    } catch (const CliError& error) {
        // A file name that is no UTF-8 shows readably; the file itself keeps its bytes. Messages
        // quote file names, arguments and file text: none of it may steer the terminal.
        // A command that only reads has nothing to write: its refusals do not promise it.
        QString message = error.message();
        // show and check only read, so they drop the "nothing written" ending; every other command
        // keeps it.
        if (!args.isEmpty() && (args.first() == QLatin1String("show") || args.first() == QLatin1String("check")) &&
            message.endsWith(nothingWritten))
            message.chop(nothingWritten.size());
        // The message passes through FilePath::shown and then forTerminalLine, so it prints as a
        // single line with no control characters.
        m_err +=
            (program + QStringLiteral(": ") + CliText::forTerminalLine(FilePath::shown(message)) + QLatin1Char('\n'))
                .toUtf8();
        // A usage error adds a pointer to help, for the command when it is known: "Try "qrvl-inf
        // set --help"."
        if (error.status() == CliError::Usage) {
            const bool command = !args.isEmpty() && !CliHelp::forCommand(args.first()).isEmpty();
            m_err += QStringLiteral("Try \"%1 --help\".\n")
                         .arg(command ? program + QLatin1Char(' ') + args.first() : program)
                         .toUtf8();
        }
        return error.status();
    }
}

// execute has already refused every name without help text, so any command not matched below
// reaches check.
int InfCommands::dispatch(const QString& command, const QStringList& args) {
    if (command == QLatin1String("show")) {
        show(CliArguments(command, args, {{QStringLiteral("--json"), 0}, {QStringLiteral("--name"), 1}}));
        return 0;
    }
    if (command == QLatin1String("set") || command == QLatin1String("fill")) {
        // A copy, so that fill's extra options never leak into set's table.
        QHash<QString, int> arity = entryFieldOptions;
        if (command == QLatin1String("fill")) {
            arity.insert(QStringLiteral("--from"), 1);
            arity.insert(QStringLiteral("--block"), 1);
        }
        const CliArguments parsed(command, args, arity);
        // Set before the handler runs, because save reads it.
        m_dryRun = parsed.has(QStringLiteral("--dry-run"));
        set(parsed, command == QLatin1String("fill"));
        return written();
    }
    if (command == QLatin1String("notice")) {
        // --add takes two values, BUILD then TEXT.
        const CliArguments parsed(command, args,
                                  {{QStringLiteral("--add"), 2},
                                   {QStringLiteral("--remove"), 1},
                                   {QStringLiteral("--clear"), 0},
                                   {QStringLiteral("--name"), 1},
                                   {QStringLiteral("--dry-run"), 0},
                                   {QStringLiteral("--wait"), 1}});
        m_dryRun = parsed.has(QStringLiteral("--dry-run"));
        notice(parsed);
        return written();
    }
    if (command == QLatin1String("info") || command == QLatin1String("new")) {
        const CliArguments parsed(command, args, infoOptions);
        m_dryRun = parsed.has(QStringLiteral("--dry-run"));
        info(parsed, command == QLatin1String("new"));
        return written();
    }
    if (command == QLatin1String("apply")) {
        const CliArguments parsed(
            command, args,
            {{QStringLiteral("--dry-run"), 0}, {QStringLiteral("--wait"), 1}, {QStringLiteral("--force"), 0}});
        m_dryRun = parsed.has(QStringLiteral("--dry-run"));
        apply(parsed);
        return written();
    }
    if (command == QLatin1String("preview")) {
        preview(CliArguments(command, args, {{QStringLiteral("--json"), 0}, {QStringLiteral("--build"), 1}}));
        return 0;
    }
    if (command == QLatin1String("remove") || command == QLatin1String("copy") || command == QLatin1String("move") ||
        command == QLatin1String("renumber")) {
        QHash<QString, int> arity = {{QStringLiteral("--dry-run"), 0}, {QStringLiteral("--wait"), 1}};
        // renumber acts on the whole file and takes no entry. move alone needs a destination.
        if (command != QLatin1String("renumber"))
            arity.insert(QStringLiteral("--name"), 1);
        if (command == QLatin1String("move"))
            arity.insert(QStringLiteral("--to"), 1);
        const CliArguments parsed(command, args, arity);
        m_dryRun = parsed.has(QStringLiteral("--dry-run"));
        entryOperation(command, parsed);
        return written();
    }
    return check(CliArguments(command, args, {{QStringLiteral("--json"), 0}, {QStringLiteral("--strict"), 0}}));
}

// FILE is the first positional argument. The first argument beyond maxPositionals is named in the
// refusal: show takes FILE and N, so a third is refused.
QString InfCommands::fileArgument(const CliArguments& args, qsizetype maxPositionals) {
    if (args.positionals().isEmpty())
        throw CliError(CliError::Usage, QStringLiteral("no FILE given"));
    if (args.positionals().size() > maxPositionals)
        throw CliError(CliError::Usage,
                       QStringLiteral("unexpected argument \"%1\"").arg(args.positionals().at(maxPositionals)));
    return args.positionals().first();
}

// Exactly one of a number, --name or --new must pick the entry. allowNew only changes the wording,
// since --new can be given only where the option table lists it.
InfCommands::EntryChoice InfCommands::entryChoice(const CliArguments& args, bool allowNew) {
    EntryChoice choice;
    const bool hasNumber = args.positionals().size() > 1;
    const bool hasName = args.has(QStringLiteral("--name"));
    choice.isNew = args.has(QStringLiteral("--new"));
    choice.create = args.has(QStringLiteral("--create"));
    // "set f.inf 2 --name X" counts two choices and is refused, as is giving none.
    if (int(hasNumber) + int(hasName) + int(choice.isNew) != 1)
        throw CliError(CliError::Usage, allowNew ? QStringLiteral("give the entry as a number, --name NAME or --new")
                                                 : QStringLiteral("give the entry as a number or --name NAME"));
    // The name is trimmed the way the file trims values before it is tested, so "--name ' '" does
    // not satisfy --create.
    if (choice.create && (!hasName || Cp932::trimmed(args.value(QStringLiteral("--name"))).isEmpty()))
        throw CliError(CliError::Usage, QStringLiteral("--create needs --name with a DistinctName"));
    if (hasNumber) {
        bool ok = false;
        // toInt refuses "1.5" and "x". The test below also refuses 0 and negative numbers.
        choice.number = args.positionals().at(1).toInt(&ok);
        if (!ok || choice.number < 1)
            throw CliError(CliError::Usage,
                           QStringLiteral("\"%1\" is no entry number (1, 2, ...)").arg(args.positionals().at(1)));
    }
    if (hasName)
        choice.name = CliText::toFile(args.value(QStringLiteral("--name")), QStringLiteral("--name"));
    return choice;
}

// Turns an entry choice into a section number within the given document.
int InfCommands::entryNumber(const IniDocument& document, const EntryChoice& choice, const QString& path) {
    if (choice.number > 0) {
        // Entries run from Soft1 to the first gap; a big file need not be counted through.
        // The sections are named as softSectionName names them.
        const int existing = document.NumberedSectionsExisting("Soft", choice.number);
        // With Soft1 to Soft3 present, asking for 5 fails with "the file has 3".
        if (existing < choice.number)
            throw CliError(CliError::Failed, QStringLiteral("%1: there is no entry %2 (the file has %3)")
                                                 .arg(path)
                                                 .arg(choice.number)
                                                 .arg(existing));
        return choice.number;
    }
    const int count = softEntryCount(document);
    // A new entry goes one past the last entry before the first gap.
    if (choice.isNew)
        return count + 1;
    QList<int> matches;
    for (int n = 1; n <= count; ++n) {
        // DistinctName must equal the given name byte for byte. Every entry is scanned, so
        // duplicates are found.
        if (document.ReadString(softSectionName(n), "DistinctName", {}) == choice.name)
            matches << n;
    }
    // --create adds the named entry when no entry carries the name yet.
    if (matches.isEmpty() && choice.create)
        return count + 1;
    if (matches.isEmpty())
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: no entry has the DistinctName \"%2\"").arg(path, CliText::fromFile(choice.name)));
    // Several matches are refused and listed, as in "entries 2, 5 all have", since the name alone
    // cannot say which one is meant.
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
    // A missing path reports the system's reason, such as the file not existing.
    if (::stat(FilePath::toNative(path).constData(), &status) != 0)
        throw CliError(CliError::Failed, path + QStringLiteral(": ") + systemReason(errno, Language::English));
    if (!S_ISREG(status.st_mode))
        throw CliError(CliError::Failed,
                       path + QStringLiteral(": ") + notRegularFileReason(status.st_mode, Language::English));
}

// Without --wait, the file layer's standard wait applies.
std::chrono::milliseconds InfCommands::lockWait(const CliArguments& args) {
    if (!args.has(QStringLiteral("--wait")))
        return IniFile::standardLockWait;
    bool ok = false;
    const double seconds = args.value(QStringLiteral("--wait")).toDouble(&ok);
    // "nan", "inf", "-1" and anything over 86400 seconds are refused.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > maxWaitSeconds)
        throw CliError(CliError::Usage, QStringLiteral("--wait: \"%1\" is no number of seconds from 0 to %2")
                                            .arg(args.value(QStringLiteral("--wait")))
                                            .arg(maxWaitSeconds));
    // Rounded to the nearest millisecond: 1.5 becomes 1500 ms, and 0.0004 becomes 0.
    return std::chrono::milliseconds(qint64(std::llround(seconds * 1000)));
}

// The stat comes first, so a FIFO is refused without being opened.
std::shared_ptr<const IniDocument> InfCommands::readDocument(const QString& path, IniDocument::Text text) {
    requireFile(path);
    try {
        // The file layer's read: regular files only, bounded by its size limit.
        return IniFile(path).snapshot(text);
    } catch (const EIniFileError& error) {
        throw CliError(CliError::Failed, path + QStringLiteral(": ") + failureReason(error, Language::English));
    }
}

void InfCommands::show(const CliArguments& args) {
    // show takes FILE and an optional entry number.
    const QString path = fileArgument(args, 2);
    const bool oneEntry = args.positionals().size() > 1 || args.has(QStringLiteral("--name"));
    // Parsed before the read, so a usage error is refused without touching the file.
    EntryChoice choice = oneEntry ? entryChoice(args, false) : EntryChoice{};
    // JSON carries the file's own text, which apply takes back.
    const bool json = args.has(QStringLiteral("--json"));
    const std::shared_ptr<const IniDocument> document =
        readDocument(path, json ? IniDocument::Text::Own : IniDocument::Text::Cp932);
    // Stays alive for the rest of show, so the name lookup and the report both use the file's own
    // text when the document passes UTF-8.
    const CliText::OwnText ownText(*document);
    // A name is looked up as the document passes names.
    if (!choice.name.isEmpty())
        choice = entryChoice(args, false);
    // Unreachable sections are listed only for the whole file; entry 0 means the whole file.
    const InfReport report(*document, oneEntry ? entryNumber(*document, choice, path) : 0,
                           oneEntry ? QList<UnreachableSections::Section>() : UnreachableSections::of(*document));
    // The report streams through write, so a large file never stands whole in m_out.
    const InfReport::Output out = [this](const QByteArray& piece) { write(piece); };
    if (json)
        report.writeJson(out);
    else
        report.writeText(out);
}

void InfCommands::save(const QString& path, const std::function<void(IniDocument&)>& edits) {
    try {
        if (!m_dryRun) {
            // The real save: the edits run on the file under its lock, waiting up to m_lockWait
            // for it.
            IniFile file(path);
            file.setLockWait(m_lockWait);
            file.Update(edits);
            return;
        }
        // Dry run: the edits run on a preview, and the difference is printed instead of written.
        const bool found = exists(path);
        // The write is not tried, but a file that cannot even be created is no change.
        if (!found && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
            throw EIniFileError(FileFailure{FileFailure::Step::Create, ENOENT, path});
        // UpdatePreview gives the document before and after the edits; nothing is written.
        const IniFile::Preview preview = IniFile(path).UpdatePreview(edits);
        const QByteArray before = preview.before->serialize();
        const QByteArray after = preview.after->serialize();
        // What the real save refuses is a refusal here too, not a change to show.
        if (after != before && after.size() > IniFile::maxFileSize)
            throw EIniFileError(FileFailure{FileFailure::Step::Edit, EFBIG, path, after.size()});
        // An unchanged file still gets a diff call, which shows no difference.
        m_wouldChange = after != before;
        // A file that does not exist yet is diffed from /dev/null, in the manner of a diff that
        // creates a new file.
        m_out +=
            UnifiedDiff::of(before, after, preview.after->isUtf8(), found ? path : QStringLiteral("/dev/null"), path);
    } catch (const EIniFileError& error) {
        // Every file-layer failure, real or previewed, becomes one refusal that names the path the
        // error carries.
        throw CliError(
            CliError::Failed,
            QStringLiteral("%1: %2; nothing written").arg(error.path(), failureReason(error, Language::English)));
    }
}

// Runs edit on one entry inside save and writes the result as a single change. It returns the
// entry number, and prints warnings for long values and revived sections only after the save
// succeeded.
int InfCommands::saveEntry(const QString& path, const EntryChoice& choice,
                           const std::function<void(SoftEntryFields&, QList<EditedNotice>&)>& edit) {
    // Decided before the lock: only a command that may add an entry can make a missing file.
    const bool createsFile = (choice.isNew || choice.create) && !exists(path);
    int number = 0;
    int revivedUpTo = 0;
    QList<EntryProblem::LongValue> longValues;
    save(path, [&](IniDocument& document) {
        // A new file gets its starting content only when it is still empty under the lock.
        if (createsFile && document.serialize().isEmpty())
            writeNewFile(document);
        // Resolved inside the edit, under the lock, so the number reflects the file as it is being
        // changed.
        number = entryNumber(document, choice, path);
        const QByteArray section = softSectionName(number);
        // An absent section means the entry is being added, perhaps into a gap in the numbering.
        const bool added = !document.SectionExists(section);
        const LoadedSoftEntry loaded = loadSoftEntry(document, section);
        SoftEntryFields entry = loaded.fields;
        QList<EditedNotice> rows = loaded.untouchedRows(false) + loaded.untouchedRows(true);
        // A CliError thrown by edit leaves save before anything is written.
        edit(entry, rows);
        // Refused before the change is applied, so a bad value never reaches the document.
        refuseProblemIn(loaded, entry, rows, path, number);
        // Collected here and reported after save, so a refused save prints no warnings.
        longValues = EntryProblem::longValuesIn(loaded, entry, rows);
        softEntryChange(loaded, entry, rows).applyTo(document);
        // An entry that fills a gap in the numbering brings the sections after it back.
        revivedUpTo = added ? softEntryCount(document) : 0;
    });
    for (const EntryProblem::LongValue& value : longValues)
        m_err += longValueWarning(path, optionOf(value.field), value.bytes);
    // With Soft1, Soft2, Soft4 and Soft5 present, adding entry 3 makes the count 5, and the
    // warning names entries up to 5.
    if (revivedUpTo > number)
        m_err += QStringLiteral("%1: warning: %2: adding entry %3 brings back the entries up to %4, hidden behind "
                                "the gap until now\n")
                     .arg(program, CliText::forTerminalLine(FilePath::shown(path)))
                     .arg(number)
                     .arg(revivedUpTo)
                     .toUtf8();
    return number;
}

void InfCommands::set(const CliArguments& args, bool fill) {
    const QString path = fileArgument(args, 2);
    const EntryChoice choice = entryChoice(args, true);
    const SoftEntryEdits edits = SoftEntryEdits::fromArguments(args);
    // fill reads its values from an executable, so --from is required.
    if (fill && !args.has(QStringLiteral("--from")))
        throw CliError(CliError::Usage, QStringLiteral("fill: --from EXE is required"));
    // With --create the name alone is a change: the entry comes into being.
    if (!fill && !edits.any() && !choice.create)
        throw CliError(CliError::Usage, QStringLiteral("set: no field to set"));
    m_lockWait = lockWait(args);
    // Only a new or created entry may go into a file that does not exist; any other path must be a
    // regular file.
    if ((!choice.isNew && !choice.create) || exists(path))
        requireFile(path);

    std::optional<TVersionInfoReader> reader;
    VersionFillSource source;
    const QString executable = args.value(QStringLiteral("--from"));
    if (fill) {
        // Without --block, the default block is read. "auto" lets versionFillSource try other
        // blocks.
        const QString block = args.has(QStringLiteral("--block")) ? args.value(QStringLiteral("--block"))
                                                                  : QString::fromLatin1(kDefaultFillBlock);
        if (block != QLatin1String("auto") && !isBlockName(block))
            throw CliError(
                CliError::Usage,
                QStringLiteral("--block: \"%1\" is neither auto nor a block name such as 040904B0").arg(block));
        // A missing or unreadable executable is named as such, not as one without a resource.
        if (struct stat status{}; ::stat(FilePath::toNative(executable).constData(), &status) != 0)
            throw CliError(
                CliError::Failed,
                QStringLiteral("%1: %2; nothing written").arg(executable, systemReason(errno, Language::English)));
        // A file that exists but has no version resource is reported as such.
        try {
            reader.emplace(executable);
        } catch (const EVersionInfoError&) {
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: no readable version resource; nothing written").arg(executable));
        }
        // An explicit block has no fallback; "auto" may settle on another block that the
        // executable holds.
        source = block == QLatin1String("auto")
                     ? versionFillSource(*reader, kDefaultFillBlock, BlockFallback::OtherBlocks)
                     : versionFillSource(*reader, block.toLatin1(), BlockFallback::None);
        // Without any string block, the fixed file information is all there is to read.
        if (source.block.isEmpty() && reader->StringBlocks().isEmpty() && reader->FixedFileVersion())
            source.versionFromFixedInfo = true;
        // With neither a block nor a fixed version there is nothing to fill, and the message lists
        // the blocks found.
        if (source.block.isEmpty() && !source.versionFromFixedInfo)
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: no block %2 in its version resource (%3); nothing written")
                               .arg(executable, block == QLatin1String("auto") ? QStringLiteral("of strings") : block,
                                    blocksFound(*reader)));
        // Under auto the block actually read goes to the error stream, so output scripts read
        // stays unchanged.
        if (block == QLatin1String("auto"))
            m_err += (program + QStringLiteral(": %1: read %2\n"))
                         .arg(CliText::forTerminalLine(FilePath::shown(executable)), sourceText(source))
                         .toUtf8();
    }
    // Runs inside save's lock, once for the entry's current fields.
    const int number = saveEntry(path, choice, [&](SoftEntryFields& entry, QList<EditedNotice>&) {
        // Only an entry without a DistinctName takes its names from ProductName; a named entry
        // keeps its names.
        const bool unnamed = entry.distinctName.isEmpty();
        if (reader) {
            // An entry created by name needs no ProductName: it takes what the executable has.
            const bool takesNames =
                unnamed &&
                !(choice.create && (source.block.isEmpty() || !reader->BlockValue(source.block, "ProductName")));
            // The callbacks receive what the resource holds. The return value names a field the
            // resource lacks, or is empty.
            const QByteArray missing = fillFromVersionResource(
                *reader, source, takesNames,
                [&](const QByteArray& productName) {
                    // DistinctName and the display name both come from ProductName.
                    entry.distinctName = productName;
                    entry.displayName = productName;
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
            // A field the resource lacks refuses the whole fill, naming the block that was
            // searched.
            if (!missing.isEmpty())
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: no %2 in %3 of its version resource (%4); nothing written")
                                   .arg(executable, QLatin1String(missing),
                                        source.block.isEmpty()
                                            ? QStringLiteral("any block")
                                            : QStringLiteral("block %1").arg(QString::fromLatin1(source.block)),
                                        blocksFound(*reader)));
        }
        // An entry added by name is filled as an empty one is, then takes that name.
        if (choice.create && unnamed)
            entry.distinctName = choice.name;
        // The options apply after the resource, so an option given on the command line overrides
        // the value read from the executable.
        edits.applyTo(entry);
        // Checked last, because only values that came from the resource are still unchecked at
        // this point.
        if (reader)
            refuseLineBreaksFrom(executable, entry);
    });
    // The number of an added entry is printed for scripts. A dry run prints the diff instead.
    if ((choice.isNew || choice.create) && !m_dryRun)
        m_out += QByteArray::number(number) + '\n';
}

void InfCommands::notice(const CliArguments& args) {
    const QString path = fileArgument(args, 2);
    const EntryChoice choice = entryChoice(args, false);
    // --add, --remove and --clear are exclusive, and one of them is required.
    const int actions = int(args.has(QStringLiteral("--add"))) + int(args.has(QStringLiteral("--remove"))) +
                        int(args.has(QStringLiteral("--clear")));
    if (actions != 1)
        throw CliError(CliError::Usage,
                       QStringLiteral("notice: give one of --add BUILD TEXT, --remove BUILD, --clear"));
    m_lockWait = lockWait(args);
    requireFile(path);

    if (args.has(QStringLiteral("--add"))) {
        // An empty text is refused before any conversion.
        if (args.value(QStringLiteral("--add"), 1).isEmpty())
            throw CliError(CliError::Usage, QStringLiteral("notice: --add needs a text"));
        const QString build = args.value(QStringLiteral("--add"), 0);
        const QString text = args.value(QStringLiteral("--add"), 1);
        // The build is trimmed the way the file stores it before it is checked.
        const QByteArray target = Cp932::trimmed(CliText::toFile(build, QStringLiteral("--add")));
        const QByteArray message = CliText::toFile(text, QStringLiteral("--add"));
        if (const auto problem = ValueProblem::inNewNoticeTarget(target))
            throw CliError(CliError::Failed, CliText::refusal(*problem, QStringLiteral("--add BUILD"), build));
        if (const auto problem = ValueProblem::inNewNoticeText(message))
            throw CliError(CliError::Failed, CliText::refusal(*problem, QStringLiteral("--add TEXT"), text));
        // The text is checked as given and stored trimmed.
        const NoticeLine row{target, Cp932::trimmed(message)};
        // The notice is appended as a new row after the existing ones.
        saveEntry(path, choice, [&row](SoftEntryFields&, QList<EditedNotice>& rows) { rows.append({-1, row}); });
    } else if (args.has(QStringLiteral("--remove"))) {
        const QByteArray target =
            Cp932::trimmed(CliText::toFile(args.value(QStringLiteral("--remove")), QStringLiteral("--remove")));
        saveEntry(path, choice, [&](SoftEntryFields&, QList<EditedNotice>& rows) {
            // Every row whose build is saved under the same key is removed, so two rows that
            // collide both go.
            const qsizetype removed =
                rows.removeIf([&target](const EditedNotice& row) { return sameNoticeKey(row.row.target, target); });
            // Throwing inside the edit leaves save, so nothing is written when no row matched.
            if (removed == 0)
                throw CliError(CliError::Failed,
                               QStringLiteral("%1: the entry has no notice for build \"%2\"; nothing written")
                                   .arg(path, args.value(QStringLiteral("--remove"))));
        });
    } else {
        // Every notice row of the entry is dropped.
        saveEntry(path, choice, [](SoftEntryFields&, QList<EditedNotice>& rows) { rows.clear(); });
    }
}

void InfCommands::info(const CliArguments& args, bool mustBeNew) {
    const QString path = fileArgument(args, 1);
    std::optional<int> version;
    if (args.has(QStringLiteral("--version"))) {
        // A version outside the accepted range or a non-number is refused before the file is
        // touched.
        version = infoVersionFromText(args.value(QStringLiteral("--version")));
        if (!version)
            throw CliError(CliError::Failed,
                           QStringLiteral("--version: \"%1\" is not a number from %2 to %3; nothing written")
                               .arg(args.value(QStringLiteral("--version")))
                               .arg(minInfoVersion)
                               .arg(maxInfoVersion));
    }
    // Gives nothing for an absent option, so that field stays unchanged.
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
    const InfoEdit edit{version, author, url, notice};
    // Any field other than Author or Url is reported against --notice.
    if (const auto problem = EntryProblem::inInfo(edit)) {
        const QString option = problem->field == EntryProblem::Field::Author ? QStringLiteral("--author")
                               : problem->field == EntryProblem::Field::Url  ? QStringLiteral("--url")
                                                                             : QStringLiteral("--notice");
        throw CliError(CliError::Failed, CliText::refusal(*problem, option, args.value(option)));
    }
    // Built once, because the check before the lock and the check under it both use it.
    const QString existing = QStringLiteral("%1: already exists; nothing written").arg(path);
    // new refuses an existing file early; the same test runs again under the lock.
    if (mustBeNew && exists(path))
        throw CliError(CliError::Failed, existing);
    m_lockWait = lockWait(args);
    // A missing file is allowed: info creates it.
    if (exists(path))
        requireFile(path);
    save(path, [&](IniDocument& document) {
        // Another program may have made the file since it was looked at.
        if (mustBeNew && !document.serialize().isEmpty())
            throw CliError(CliError::Failed, existing);
        // A file empty under the lock, whether missing or zero bytes, gets its starting content
        // before the header is edited.
        if (document.serialize().isEmpty())
            writeNewFile(document);
        infoChange(loadInfo(document), edit).applyTo(document);
    });
    // Measured after trimming, as saved, and printed only once the save has succeeded.
    for (const auto& [option, value] : {std::pair{"--author", author}, {"--url", url}, {"--notice", notice}}) {
        if (value && ValueProblem::isTooLong(Cp932::trimmed(*value)))
            m_err += longValueWarning(path, QLatin1String(option), Cp932::trimmed(*value).size());
    }
}

int InfCommands::check(const CliArguments& args) {
    const QString path = fileArgument(args, 1);
    // A plain read with the default text, since check prints the findings only.
    const std::shared_ptr<const IniDocument> document = readDocument(path);
    const InfCheck check(*document);
    if (args.has(QStringLiteral("--json"))) {
        check.writeJson(path, [this](const QByteArray& piece) { write(piece); });
    } else {
        // The path is made printable once, not once per warning.
        const QByteArray shownPath = CliText::forTerminalLine(FilePath::shown(path)).toUtf8();
        check.forEachWarning([&](const InfCheck::Warning& warning) {
            // One line per warning, as "path:line: text", with control characters in the text
            // neutralised.
            write(shownPath + ':' + QByteArray::number(warning.line) + ": " +
                  CliText::forTerminal(warning.text).toUtf8() + '\n');
        });
    }
    // --strict exits with 1 when there is any warning; otherwise check exits with 0 whatever it
    // found.
    return args.has(QStringLiteral("--strict")) && check.count() > 0 ? 1 : 0;
}

void InfCommands::preview(const CliArguments& args) {
    const QString path = fileArgument(args, 1);
    if (!args.has(QStringLiteral("--build")))
        throw CliError(CliError::Usage, QStringLiteral("preview: --build N is required"));
    // The build is parsed by the same rule as the window's field; a non-integer is a usage error.
    const std::optional<qint32> build = FieldInput::build(args.value(QStringLiteral("--build")));
    if (!build)
        throw CliError(
            CliError::Usage,
            QStringLiteral("preview: --build \"%1\" is not an integer").arg(args.value(QStringLiteral("--build"))));
    const std::shared_ptr<const IniDocument> document = readDocument(path);
    // The preview output is built whole and passed to write once.
    write(args.has(QStringLiteral("--json")) ? InfPreview::json(path, *document, *build)
                                             : InfPreview::text(*document, *build));
}

void InfCommands::apply(const CliArguments& args) {
    const QString path = fileArgument(args, 2);
    // apply needs FILE and CHANGES.json; "-" reads the changes from standard input.
    if (args.positionals().size() < 2)
        throw CliError(CliError::Usage, QStringLiteral("apply: no CHANGES.json given"));
    const QString changesPath = args.positionals().at(1);
    const bool fromStdin = changesPath == QLatin1String("-");
    // Read and parsed before the lock, so malformed changes are refused without waiting on or
    // touching the file.
    const QByteArray json = readChanges(changesPath, fromStdin);
    const ChangesFile changes = ChangesFile::parse(json, fromStdin ? QStringLiteral("standard input") : changesPath);
    m_lockWait = lockWait(args);
    requireFile(path);
    save(path, [&](IniDocument& document) {
        // The JSON holds the file's own text, as show --json printed it.
        document.setText(IniDocument::Text::Own);
        // In scope only while the changes are applied.
        const CliText::OwnText ownText(document);
        changes.applyTo(document, path, args.has(QStringLiteral("--force")));
    });
    // The warnings from the parse are printed only after the save went through.
    for (const QString& warning : changes.warnings())
        m_err += QStringLiteral("%1: warning: %2: %3\n").arg(program, path, warning).toUtf8();
}

void InfCommands::entryOperation(const QString& command, const CliArguments& args) {
    const bool renumber = command == QLatin1String("renumber");
    const QString path = fileArgument(args, renumber ? 1 : 2);
    // renumber takes no entry; the closeGaps default below applies to it.
    const EntryChoice choice = renumber ? EntryChoice{} : entryChoice(args, false);
    int to = 0;
    if (command == QLatin1String("move")) {
        if (!args.has(QStringLiteral("--to")))
            throw CliError(CliError::Usage, QStringLiteral("move: --to M is required"));
        bool ok = false;
        // toInt refuses "x" and "2.5", and the test refuses numbers below 1.
        to = args.value(QStringLiteral("--to")).toInt(&ok);
        if (!ok || to < 1)
            throw CliError(
                CliError::Usage,
                QStringLiteral("--to: \"%1\" is no entry number (1, 2, ...)").arg(args.value(QStringLiteral("--to"))));
    }
    m_lockWait = lockWait(args);
    requireFile(path);
    EntryOperation::Outcome outcome;
    save(path, [&](IniDocument& document) {
        // renumber keeps this default; every other command replaces it below.
        EntryOperation operation = EntryOperation::closeGaps();
        if (!renumber) {
            // Named under the same lock as it is changed: the entry is the one meant.
            const int number = entryNumber(document, choice, path);
            // The entry's DistinctName, read whole, goes with its number to the operation.
            const QByteArray name = document.ReadWholeString(softSectionName(number), "DistinctName", {});
            operation = command == QLatin1String("remove") ? EntryOperation::remove(number, name)
                        : command == QLatin1String("copy") ? EntryOperation::copy(number, name)
                                                           : EntryOperation::move(number, name, to);
        }
        try {
            outcome = operation.applyTo(document);
        } catch (const EntryOperation::Problem& problem) {
            // The operation's refusal gets the path and the "nothing written" ending that every
            // saving command uses.
            throw CliError(CliError::Failed,
                           QStringLiteral("%1: %2; nothing written").arg(path, CliText::refusal(problem)));
        }
    });
    // copy prints the number of the new entry for scripts, except on a dry run.
    if (command == QLatin1String("copy") && !m_dryRun)
        m_out += QByteArray::number(outcome.entry) + '\n';
    // A copy that fills a gap brings back the entries beyond it, just as saveEntry warns when an
    // entry is added.
    if (outcome.countAfter > outcome.entry && command == QLatin1String("copy"))
        m_err += QStringLiteral("%1: warning: %2: the copy, entry %3, brings back the entries up to %4, hidden "
                                "behind the gap until now\n")
                     .arg(program, path)
                     .arg(outcome.entry)
                     .arg(outcome.countAfter)
                     .toUtf8();
}
