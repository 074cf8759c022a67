/*
 * Holds the help texts the command line prints: one general overview and one text per command.
 * Each command text is a literal, with the Info Version bounds filled in where it mentions them.
 * Shared fragments for the ENTRY argument, --dry-run and --wait follow, added only to the commands
 * that take them. Nothing here parses arguments; it only returns strings, and the string is empty
 * for a name it does not know.
 */
#include "CliHelp.h"

#include "editor/UpdateInfoFile.h"

namespace {

// These fragments are plain char arrays read through QLatin1String, so they must stay ASCII,
// because a non-ASCII byte would be read as a Latin-1 character. entryText is added to show, set,
// fill, notice, remove, copy and move, the commands whose usage line has ENTRY.
const char* const entryText = "ENTRY is the entry's number, or --name DISTINCTNAME (the one entry of that name).\n";
// waitText and dryRunText go together to every command that saves: new, set, fill, notice, info,
// apply, remove, copy, move and renumber. show, preview and check write nothing and get neither.
const char* const waitText = "--wait SECONDS: how long to wait for a file another program holds locked (default 5),\n"
                             "then fail with nothing written.\n";

// The exit statuses 0 and 3 here repeat those in the overview's exit status line, so the two texts
// must be changed together.
const char* const dryRunText = "--dry-run writes nothing: it prints what the save would change as a unified diff and\n"
                               "exits 0 when nothing would change, 3 when something would.\n";

} // namespace

// The general text, for no command. Its command list matches the names forCommand answers, all
// thirteen of them.
QString CliHelp::overview() {
    // The last lines repeat the exit statuses and the five-second wait that the shared fragments
    // also state.
    return QStringLiteral("Usage: qrvl-inf COMMAND FILE [ARGUMENTS]\n"
                          "Reads and edits an update information file (.inf, code page 932) by the rules of the\n"
                          "window's editors. Arguments and output are UTF-8.\n"
                          "\n"
                          "Commands:\n"
                          "  new     create a file with an Info header\n"
                          "  show    the Info header and every soft entry (--json for JSON)\n"
                          "  set     set fields of a soft entry, or add one with --new\n"
                          "  fill    fill a soft entry's names, version and build from an executable\n"
                          "  notice  add, remove or clear the notices of a soft entry\n"
                          "  info    set fields of the Info header\n"
                          "  remove  remove a soft entry; the entries after it move down one number\n"
                          "  copy    copy a soft entry as a new last entry\n"
                          "  move    move a soft entry to another number\n"
                          "  renumber  close the gaps in the numbering\n"
                          "  check   warn about what will surprise the notifier or the author\n"
                          "  preview what a user on a build is told (--json for JSON)\n"
                          "  apply   apply changes given as JSON of the shape show --json prints\n"
                          "\n"
                          "qrvl-inf COMMAND --help describes a command; qrvl-inf --version prints the version.\n"
                          "Exit status: 0 success, 1 refused or failed (nothing written), 2 bad usage, 3\n"
                          "--dry-run would change the file. A save waits 5 seconds for a file another program\n"
                          "holds (--wait SECONDS changes that), then fails.\n");
}

// Compares the command name exactly, case included, with one branch per command. Each branch
// builds that command's text: the usage line, a description, then the shared fragments it needs.
QString CliHelp::forCommand(const QString& command) {
    // arg runs on the literal before the fragments are added, so %1 takes minInfoVersion and %2
    // takes maxInfoVersion. The fragments are never scanned for markers, and a % added to a
    // fragment would stay as written.
    if (command == QLatin1String("new"))
        return QStringLiteral("Usage: qrvl-inf new FILE [--version N] [--author T] [--url T] [--notice T] [--dry-run]\n"
                              "                      [--wait SECONDS]\n"
                              "Creates FILE with an Info header, as the window creates a file: Version 6 (or N,\n"
                              "%1 to %2), Author, URL and Notice, in code page 932 with CR LF line ends. A FILE\n"
                              "that exists is refused.\n")
                   .arg(minInfoVersion)
                   .arg(maxInfoVersion) +
               QLatin1String(dryRunText) + QLatin1String(waitText);
    // show only reads, so it takes the ENTRY fragment but neither --dry-run nor --wait.
    if (command == QLatin1String("show"))
        return QStringLiteral("Usage: qrvl-inf show FILE [ENTRY] [--json]\n"
                              "Prints the Info header and every soft entry as the window lists them, and\n"
                              "the sections that a gap in the numbering hides. With ENTRY, only that entry.\n"
                              "--json prints UTF-8 JSON instead (schema in qrvl-inf(1)).\n") +
               QLatin1String(entryText);
    // The compiler joins adjacent string literals into one before QStringLiteral encodes them, so
    // the split around "DistinctName required" yields one unbroken sentence.
    if (command == QLatin1String("set"))
        return QStringLiteral("Usage: qrvl-inf set FILE ENTRY|--new|--name NAME --create [--distinct T] [--display T]\n"
                              "                    [--build N] [--version T] [--update today|YYYY/MM/DD]\n"
                              "                    [--get-at URL] [--downgrade on|off] [--dry-run] [--wait SECONDS]\n"
                              "Saves the given fields of the entry as the window's Save does; all or nothing, and\n"
                              "no other line of FILE changes. --new adds an entry under the next number (DistinctName "
                              "required) and\n"
                              "prints that number. --name NAME --create updates the entry of that DistinctName,\n"
                              "or adds one with it when there is none, and prints its number. Both create a\n"
                              "missing FILE as new does. --update today takes the day of SOURCE_DATE_EPOCH (UTC)\n"
                              "when that is set, else the local date.\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // fill refers to set's options as "[set options]" instead of listing them, so its usage line
    // names none of them one by one.
    if (command == QLatin1String("fill"))
        return QStringLiteral("Usage: qrvl-inf fill FILE ENTRY|--new|--name NAME --create --from EXE\n"
                              "                     [--block BLOCK|auto] [set options]\n"
                              "Fills the entry from the version resource of EXE as the window's auto-fill does:\n"
                              "DistinctName and DisplayName from ProductName only when DistinctName is empty,\n"
                              "Version and Build from FileVersion (1.2.0.84 gives 1.20 and 84). An entry that\n"
                              "--create adds is filled as an empty one, then takes NAME as its DistinctName.\n"
                              "Options of set are applied after that. Then saves the entry.\n"
                              "The strings are read from block 041103A4 (Japanese, code page 932) unless --block\n"
                              "names another, such as 040904B0; a block EXE lacks is refused, naming those it\n"
                              "has. --block auto reads as the window does: 041103A4, else 041104B0, a neutral\n"
                              "block, 040904B0 or the first, and the version from the fixed file information\n"
                              "when the block has no FileVersion; it says on stderr what it read. An EXE without\n"
                              "any string block gives the version from the fixed file information, and the\n"
                              "entry --create adds takes NAME alone.\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // notice's usage line shows ENTRY only, so the appended ENTRY fragment is where --name
    // DISTINCTNAME is explained for it.
    if (command == QLatin1String("notice"))
        return QStringLiteral("Usage: qrvl-inf notice FILE ENTRY --add BUILD TEXT | --remove BUILD | --clear\n"
                              "                       [--dry-run] [--wait SECONDS]\n"
                              "--add adds a notice for target build BUILD (0: every build) after the entry's\n"
                              "last notice; --remove drops the notices of that build; --clear drops them all,\n"
                              "also those beyond the notifier's key list. Then saves the entry.\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // info has no ENTRY, so, like new, it fills in the Version bounds through arg and then adds
    // only the --dry-run and --wait fragments.
    if (command == QLatin1String("info"))
        return QStringLiteral("Usage: qrvl-inf info FILE [--version N] [--author T] [--url T] [--notice T]\n"
                              "                     [--dry-run] [--wait SECONDS]\n"
                              "Saves the given fields of the Info header as the window's Save does; the others\n"
                              "keep their lines. N is %1 to %2. Line breaks in the notice are stored as \"#r\".\n"
                              "Creates FILE when missing.\n")
                   .arg(minInfoVersion)
                   .arg(maxInfoVersion) +
               QLatin1String(dryRunText) + QLatin1String(waitText);
    // apply is the only text here that mentions --force. Like the other saving commands, it ends
    // with the --dry-run and --wait fragments.
    if (command == QLatin1String("apply"))
        return QStringLiteral("Usage: qrvl-inf apply FILE CHANGES.json [--force] [--dry-run] [--wait SECONDS]\n"
                              "Applies changes given as JSON of the shape show --json prints (any subset of the\n"
                              "info fields and of the entries and their fields; \"-\" reads standard input) in one\n"
                              "save. An entry with \"number\" is that entry, and its \"name\", when given, must\n"
                              "still be its name; one without is the entry of its \"distinctName\", or a new one.\n"
                              "\"notices\" replaces all the entry's notices. Only changes are written: what is\n"
                              "not changed keeps its lines. With the \"base\" show --json prints, only what\n"
                              "differs from it is a change, and a field or notice the file changed since where\n"
                              "the JSON changes it too is refused, named; --force writes the JSON's value over\n"
                              "it. Values follow the rules of set, notice and info (\"update\" is a day\n"
                              "YYYY/MM/DD or empty). A refusal, a changed name or ambiguous JSON (a member\n"
                              "twice, an entry twice, two notices for one build) writes nothing. Schema in\n"
                              "qrvl-inf(1).\n") +
               QLatin1String(dryRunText) + QLatin1String(waitText);
    // preview has nothing appended: no ENTRY fragment, since it goes through every entry, and no
    // --dry-run or --wait, since it changes nothing.
    if (command == QLatin1String("preview"))
        return QStringLiteral("Usage: qrvl-inf preview FILE --build N [--json]\n"
                              "Prints, entry by entry, whether the notifier tells a user on build N (a newer\n"
                              "build does; an older one only with DownGrade; the same build never) and the\n"
                              "notices he reads then: those for every build (Notice, Notice0), then the one for\n"
                              "build N, each once, as the window's preview shows them. Notices the notifier's\n"
                              "key list does not hold are not read. --json prints UTF-8 JSON (schema in\n"
                              "qrvl-inf(1)). Changes nothing.\n");
    // remove, copy and move each take ENTRY and save, so each appends all three fragments.
    if (command == QLatin1String("remove"))
        return QStringLiteral("Usage: qrvl-inf remove FILE ENTRY [--dry-run] [--wait SECONDS]\n"
                              "Removes the entry's section, its header and every line up to the next section;\n"
                              "the entries after it move down one number, so the numbering keeps no gap. An\n"
                              "entry that takes a new number changes only the name in its header line; every\n"
                              "other line of FILE keeps its bytes. One save.\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // The Japanese suffix can sit in this literal because QStringLiteral stores it as UTF-16 at
    // compile time. It could not move into a QLatin1String fragment.
    if (command == QLatin1String("copy"))
        return QStringLiteral("Usage: qrvl-inf copy FILE ENTRY [--dry-run] [--wait SECONDS]\n"
                              "Adds a copy of the entry as a new last entry and prints its number: the entry's\n"
                              "lines up to its last key, every field and notice, with \"のコピー\" after its\n"
                              "DistinctName (and a number while another entry has that name).\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // move's --to M is described only in this text. The shared fragments say nothing about it.
    if (command == QLatin1String("move"))
        return QStringLiteral("Usage: qrvl-inf move FILE ENTRY --to M [--dry-run] [--wait SECONDS]\n"
                              "Gives the entry number M; the entries between move by one number toward its old\n"
                              "place (--to of the number before or after trades the two). Only the names in\n"
                              "the header lines change.\n") +
               QLatin1String(entryText) + QLatin1String(dryRunText) + QLatin1String(waitText);
    // renumber works on the whole file, so it takes no ENTRY fragment but keeps --dry-run and
    // --wait.
    if (command == QLatin1String("renumber"))
        return QStringLiteral("Usage: qrvl-inf renumber FILE [--dry-run] [--wait SECONDS]\n"
                              "Closes the gaps in the numbering that check reports: the sections beyond the\n"
                              "first gap take the numbers after the last entry, in the order of their numbers,\n"
                              "so the notifier reads them again. Only the names in the header lines change.\n") +
               QLatin1String(dryRunText) + QLatin1String(waitText);
    // check only reads and reports, so no fragment is added. Its text gives exit status 1 only
    // with --strict.
    if (command == QLatin1String("check"))
        return QStringLiteral(
            "Usage: qrvl-inf check FILE [--json] [--strict]\n"
            "Prints one warning per line, FILE:LINE: text, each saying what the notifier does,\n"
            "for: an Info Version of 5 or less; a section beyond a gap in the numbering (which\n"
            "renumber brings back, and whether the next entry added would too); an entry\n"
            "without DistinctName, or with one another entry has; a Build that is no integer,\n"
            "or 0 or less; an Update that is no date; a notice that is empty or spaces only, for a build that is not\n"
            "notified, for no build number, spelt Notice0, or beyond the key names the\n"
            "notifier lists; where that list ends early (a line with an empty name, a name\n"
            "cut off at 16384 bytes); control characters; Ctrl-Z at a value's end; a value\n"
            "over 2047 bytes; key names with letters beyond ASCII; bytes that are not code\n"
            "page 932; duplicate keys and sections; headers with text after \"]\", without\n"
            "\"]\", or named \"[]\"; lines before the first section; lines not read as keys.\n"
            "--json prints them as JSON (schema in qrvl-inf(1)). Exit status 0, or 1 with\n"
            "--strict when it warns.\n");
    // Any other name, including one that differs only in case, gives an empty string, which is how
    // a caller can tell that a command is unknown.
    return {};
}
