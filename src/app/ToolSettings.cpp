#include "ToolSettings.h"

#include "app/RecentFiles.h"
#include "platform/ExecutablePath.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray locationKey(int row) {
    return QByteArrayLiteral("Location") + QByteArray::number(row);
}

QByteArray recentKey(int n) {
    return QByteArrayLiteral("File") + QByteArray::number(n);
}

// A copy installed by a package or by `cmake --install` (which puts the menu entry
// beside the bin folder) is shared by every user of the machine; its folder is no
// place for one user's settings, even when root runs it.
bool isInstalled(const QString& folder) {
    return folder.startsWith(QStringLiteral("/usr/")) ||
           QFileInfo::exists(folder + QStringLiteral("/../share/applications/qrvl.desktop"));
}

// Trying is the only test that holds for every case: modes, ACLs, read-only mounts.
bool canCreateFilesIn(const QString& folder) {
    QTemporaryFile probe(folder + QStringLiteral("/.qrvl-probe-XXXXXX"));
    return probe.open();
}

// No settings file, as on a first start, reads as empty without trying to read it: the
// failed read would raise and catch an error, whose first raising is costly while the
// window comes up.
bool isMissing(const QString& path) {
    struct stat st;
    return ::stat(FilePath::toNative(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// A settings file that cannot be read reads as empty: IniFile's plain reads never throw.
QString read(const QByteArray& section, const QByteArray& key) {
    const QString path = ToolSettings::filePath();
    if (isMissing(path))
        return {};
    const IniFile settings(path);
    // Paths, UTF-8 but for the bytes of names that are no UTF-8, kept as they are.
    return FilePath::fromNative(settings.ReadString(section, key, {}));
}

bool write(const QByteArray& section, const QByteArray& key, const QString& value) {
    try {
        const QString path = ToolSettings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        IniFile(path).WriteString(section, key, FilePath::toNative(value));
        return true;
    } catch (const EIniFileError& error) {
        // Settings are a convenience: nowhere to keep them must not disturb the tool, and
        // a value no INI line can hold (a path with a line break) is no fault of the place.
        return error.failure().step == FileFailure::Step::Edit && error.code() == EINVAL;
    }
}

} // namespace

namespace ToolSettings {

QString fileName(const QString& executable) {
    const qsizetype dot = executable.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
    if (dot > slash)
        return executable.left(dot) + QStringLiteral(".ini");
    return executable + QStringLiteral(".ini");
}

QString userFileName() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative path.
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/qrvl/qrvl.ini");
}

QString filePath() {
    const QString executable = executablePath();
    const QString folder = QFileInfo(executable).absolutePath();
    if (!isInstalled(folder) && canCreateFilesIn(folder))
        return fileName(executable);
    return userFileName();
}

QString readUpdateLocation() {
    return read("System", "UpdateLocation");
}

bool writeUpdateLocation(const QString& path) {
    return write("System", "UpdateLocation", path);
}

QStringList readRecentFiles() {
    QStringList files;
    const QString path = filePath();
    if (isMissing(path))
        return files;
    try {
        const std::shared_ptr<const IniDocument> settings = IniFile(path).snapshot();
        for (int n = 1; n <= RecentFiles::maxCount; ++n) {
            const QByteArray file = settings->ReadString("Recent", recentKey(n), {});
            if (!file.isEmpty())
                files << FilePath::fromNative(file);
        }
    } catch (const EIniFileError&) {
        // As any other setting: one that cannot be read is not there.
    }
    return files;
}

bool writeRecentFiles(const QStringList& paths) {
    try {
        const QString path = filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        IniFile(path).Update([&paths](IniDocument& settings) {
            int n = 0;
            for (const QString& file : paths) {
                // A name no INI line can hold is left out, as a single setting's would be.
                if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')) || n == RecentFiles::maxCount)
                    continue;
                settings.WriteString("Recent", recentKey(++n), FilePath::toNative(file));
            }
            while (++n <= RecentFiles::maxCount)
                settings.DeleteKey("Recent", recentKey(n));
        });
        return true;
    } catch (const EIniFileError&) {
        return false;
    }
}

QString readLocation(int row) {
    return read("Soft", locationKey(row));
}

bool writeLocation(int row, const QString& path) {
    return write("Soft", locationKey(row), path);
}

QSize readWindowSize() {
    bool widthRead = false;
    bool heightRead = false;
    const int width = read("Window", "Width").toInt(&widthRead);
    const int height = read("Window", "Height").toInt(&heightRead);
    return widthRead && heightRead ? QSize(width, height) : QSize();
}

void writeWindowSize(const QSize& size) {
    write("Window", "Width", QString::number(size.width()));
    write("Window", "Height", QString::number(size.height()));
}

} // namespace ToolSettings
