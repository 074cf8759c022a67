/*
 * Classifies the path with a single stat call as missing, not examinable, a folder, or not a
 * regular file.
 */
#include "PathProblem.h"

#include "platform/FilePath.h"

#include <cerrno>
#include <sys/stat.h>

std::optional<QString> pathProblem(const QString& path) {
    if (path.trimmed().isEmpty())
        return std::nullopt;
    struct stat st {};
    if (::stat(FilePath::toNative(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? QStringLiteral("ファイルがありません")
                                                   : QStringLiteral("ファイルを調べられません");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("フォルダーです");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("ファイルではありません");
    return std::nullopt;
}
