#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

class EIniFileError;
struct FileFailure;

// The one wording of why a file operation failed, in either language the tool speaks:
// English for the command line, Japanese for the window. Front ends add the file and
// what they were doing; they never word an errno themselves.
enum class Language { English, Japanese };

// The reason an errno gives. The causes a file operation meets are worded in both
// languages, with what to do where the reason alone does not say; any other code gets
// the system's English description, or in Japanese a sentence naming the code (EIO).
QString systemReason(int code, Language language);

// What stands at a path that is no regular file: "a named pipe (FIFO)", "a folder".
QString notRegularFileKind(mode_t mode, Language language);
// The same as the reason an update information file cannot be edited, with what to do.
QString notRegularFileReason(mode_t mode, Language language);

// The reason a read or save of the update information file failed: a file over the
// size limit with its size, a file another program keeps locked, a symlink not
// followed, a path that names no regular file with what stands there, otherwise
// systemReason() of its errno.
QString failureReason(const FileFailure& failure, Language language);
// The same for the exception that carries it; one without an errno gives the reason it
// carries.
QString failureReason(const EIniFileError& error, Language language);
