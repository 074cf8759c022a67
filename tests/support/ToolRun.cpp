/*
 * Runs an external program to its end for the tests and returns its exit code and both outputs.
 * cmd turns UTF-8 literals into an argument list.
 */
#include "ToolRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

ToolRun runTool(const QString& program, const QStringList& args, const QString& folder, const QStringList& environment,
                const QByteArray& input, qsizetype piece) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // A value of SOURCE_DATE_EPOCH inherited from the calling environment is dropped. A test that
    // wants one passes it through environment.
    variables.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    for (const QString& variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(variables);
    process.start(program, args);
    if (!process.waitForStarted())
        return {};
    // With no piece size, step is the whole input, so it goes in one write. Empty input skips the
    // loop.
    const qsizetype step = piece > 0 ? piece : input.size();
    for (qsizetype at = 0; at < input.size() && process.state() == QProcess::Running; at += step) {
        process.write(input.mid(at, step));
        process.waitForBytesWritten(30000);
        if (piece > 0 && at < 8 * piece)
            QThread::msleep(100);
    }
    process.closeWriteChannel();
    // Both a timeout and a crash return a default ToolRun, whose status is -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QStringList cmd(std::initializer_list<const char*> parts) {
    QStringList args;
    for (const char* part : parts)
        args << QString::fromUtf8(part);
    return args;
}
