#pragma once

#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class CliArguments;
struct EditedNotice;
struct SoftEntryFields;

// The commands of qrvl-inf. Each reads or saves the file through the same rules as
// the window: a save writes one EntryChange (what the command changed and nothing
// else), made from the file as it reads under the lock; the auto-fill, the build
// number rule. A save is one atomic replacement of the file, so a refusal or a
// failure leaves it as it was.
class InfCommands {
public:
    // Writes bytes to where the output goes; 0, or the errno of a failed write.
    using Output = std::function<int(const QByteArray&)>;

    // output: where a long output goes while it is made; without one it all stays in out().
    explicit InfCommands(Output output = {});
    // args: everything after the program name. Returns the exit status. A failed output
    // is reported in err(), and gives status 1 (saying whether the file was saved).
    int run(const QStringList& args);
    // Output not yet given to the output function (all of it without one).
    const QByteArray& out() const { return m_out; }
    const QByteArray& err() const { return m_err; }

private:
    // Which entry a command works on: a number, a DistinctName, or the next number.
    struct EntryChoice {
        int number = 0;
        QByteArray name;
        bool isNew = false;
        // With a name: the entry of that name, or a new one when there is none.
        bool create = false;
    };

    // The command's work and its refusals, without the report of a failed output.
    int execute(const QStringList& args);
    int dispatch(const QString& command, const QStringList& args);
    void show(const CliArguments& args);
    void set(const CliArguments& args, bool fill);
    void notice(const CliArguments& args);
    // mustBeNew: the new command, which refuses a file that exists.
    void info(const CliArguments& args, bool mustBeNew);
    int check(const CliArguments& args);
    void preview(const CliArguments& args);
    void apply(const CliArguments& args);
    // remove, copy, move and renumber: the entries as wholes, in one save.
    void entryOperation(const QString& command, const CliArguments& args);

    static QString fileArgument(const CliArguments& args, qsizetype maxPositionals);
    static EntryChoice entryChoice(const CliArguments& args, bool allowNew);
    static int entryNumber(const IniDocument& document, const EntryChoice& choice, const QString& path);
    static void requireFile(const QString& path);
    // --wait SECONDS, how long a save waits for a file another program holds.
    static std::chrono::milliseconds lockWait(const CliArguments& args);
    // The one place show and check read a file: whole, then parsed by the profile rules.
    static std::shared_ptr<const IniDocument> readDocument(const QString& path,
                                                           IniDocument::Text text = IniDocument::Text::Cp932);
    // Applies the edits in one save, or with --dry-run prints what they would change.
    void save(const QString& path, const std::function<void(IniDocument&)>& edits);
    // Reads the chosen entry, lets edit change its fields and its notice rows (every
    // notice line of the entry, those beyond the key-name list too), refuses an empty
    // DistinctName, and saves what edit changed. An entry added to a missing file comes
    // after the header a new file has.
    int saveEntry(const QString& path, const EntryChoice& choice,
                  const std::function<void(SoftEntryFields&, QList<EditedNotice>&)>& edit);

    // The exit status of a writing command: with --dry-run 3 when it would change the file.
    int written() const { return m_dryRun && m_wouldChange ? 3 : 0; }

    // Adds to the output, handing it on in large pieces where there is an output function.
    void write(const QByteArray& bytes);
    void flushOutput();

    Output m_output;
    int m_outputError = 0;
    QByteArray m_out;
    QByteArray m_err;
    bool m_dryRun = false;
    bool m_wouldChange = false;
    std::chrono::milliseconds m_lockWait = IniFile::standardLockWait;
};
