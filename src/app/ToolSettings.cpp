#include "ToolSettings.h"

#include "platform/ExecutablePath.h"
#include "platform/IniFile.h"

#include <exception>

namespace {

QByteArray locationKey(int row) {
    return QByteArrayLiteral("Location") + QByteArray::number(row);
}

QString read(const QByteArray& section, const QByteArray& key) {
    try {
        const IniFile settings(ToolSettings::fileName(executablePath()));
        return QString::fromUtf8(settings.ReadString(section, key, {}));
    } catch (const std::exception&) {
        return {};
    }
}

void write(const QByteArray& section, const QByteArray& key, const QString& value) {
    try {
        IniFile settings(ToolSettings::fileName(executablePath()));
        settings.WriteString(section, key, value.toUtf8());
    } catch (const std::exception&) {
        // Settings are a convenience: a read-only folder must not disturb the tool.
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

QString readUpdateLocation() {
    return read("System", "UpdateLocation");
}

void writeUpdateLocation(const QString& path) {
    write("System", "UpdateLocation", path);
}

QString readLocation(int row) {
    return read("Soft", locationKey(row));
}

void writeLocation(int row, const QString& path) {
    write("Soft", locationKey(row), path);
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
