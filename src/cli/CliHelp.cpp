#include "CliHelp.h"

namespace {

const char* const entryText = "ENTRY is the entry's number, or --name DISTINCTNAME (the one entry of that name).\n";

} // namespace

QString CliHelp::overview() {
    return QStringLiteral("Usage: qrvl-inf COMMAND FILE [ARGUMENTS]\n"
                          "Reads and edits an update information file (.inf, code page 932) by the rules of the\n"
                          "window's editors. Arguments and output are UTF-8.\n"
                          "\n"
                          "Commands:\n"
                          "  show    the Info header and every soft entry (--json for JSON)\n"
                          "  set     set fields of a soft entry, or add one with --new\n"
                          "  fill    fill a soft entry's names, version and build from an executable\n"
                          "  notice  add, remove or clear the notices of a soft entry\n"
                          "  info    set fields of the Info header\n"
                          "  check   warn about what will surprise the notifier or the author\n"
                          "\n"
                          "qrvl-inf COMMAND --help describes a command. Exit status: 0 success, 1 refused or\n"
                          "failed (nothing written), 2 bad usage.\n");
}

QString CliHelp::forCommand(const QString& command) {
    if (command == QLatin1String("show"))
        return QStringLiteral("Usage: qrvl-inf show FILE [ENTRY] [--json]\n"
                              "Prints the Info header and every soft entry as the window lists them, and\n"
                              "the sections that a gap in the numbering hides. With ENTRY, only that entry.\n"
                              "--json prints UTF-8 JSON instead (schema in qrvl-inf(1)).\n") +
               QLatin1String(entryText);
    if (command == QLatin1String("set"))
        return QStringLiteral("Usage: qrvl-inf set FILE ENTRY|--new [--distinct T] [--display T] [--build N]\n"
                              "                    [--version T] [--update today|YYYY/MM/DD] [--get-at URL]\n"
                              "                    [--downgrade on|off]\n"
                              "Saves the given fields of the entry as the window's Save does; all or nothing,\n"
                              "and no other line of FILE changes. --new adds an entry under the next number\n"
                              "(DistinctName required) and prints that number; it creates FILE when missing.\n") +
               QLatin1String(entryText);
    if (command == QLatin1String("fill"))
        return QStringLiteral("Usage: qrvl-inf fill FILE ENTRY|--new --from EXE [set options]\n"
                              "Fills the entry from the version resource of EXE as the window's auto-fill does:\n"
                              "DistinctName and DisplayName from ProductName only when DistinctName is empty,\n"
                              "Version and Build from FileVersion (1.2.0.84 gives 1.20 and 84). Options of set\n"
                              "are applied after that. Then saves the entry.\n") +
               QLatin1String(entryText);
    if (command == QLatin1String("notice"))
        return QStringLiteral("Usage: qrvl-inf notice FILE ENTRY --add BUILD TEXT | --remove BUILD | --clear\n"
                              "--add adds a notice for target build BUILD (0: every build) after the entry's\n"
                              "last notice; --remove drops the notices of that build; --clear drops them all,\n"
                              "also those beyond the notifier's key list. Then saves the entry.\n") +
               QLatin1String(entryText);
    if (command == QLatin1String("info"))
        return QStringLiteral("Usage: qrvl-inf info FILE [--version N] [--author T] [--url T] [--notice T]\n"
                              "Saves the given fields of the Info header as the window's Save does; the others\n"
                              "keep their lines. N is 6 to 100. Line breaks in the notice are stored as \"#r\".\n"
                              "Creates FILE when missing.\n");
    if (command == QLatin1String("check"))
        return QStringLiteral("Usage: qrvl-inf check FILE\n"
                              "Prints one warning per line, FILE:LINE: text, for: an Info Version of 5 or less,\n"
                              "a section beyond a gap in the numbering, an entry without DistinctName, a Build\n"
                              "that is no integer, a value over 2047 bytes, bytes that are not code page 932,\n"
                              "duplicate keys and sections, lines not read as keys, and notices beyond the\n"
                              "notifier's key list. Exit status 1 when it prints any warning.\n");
    return {};
}
