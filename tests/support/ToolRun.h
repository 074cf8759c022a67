#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>

// A run of a command-line program as the tests look at it.
struct ToolRun {
    int status = -1; // -1 when it crashed or did not end within a minute
    QByteArray out;
    QByteArray err;
};

// Runs program with args in folder to its end. environment: NAME=VALUE pairs added to
// this process's environment, from which SOURCE_DATE_EPOCH is taken out. input goes to
// standard input, in pieces of piece bytes when piece is given (the first eight slowly,
// as from a producer that is slow to start), and standard input is closed after it.
ToolRun runTool(const QString& program, const QStringList& args, const QString& folder,
                const QStringList& environment = {}, const QByteArray& input = {}, qsizetype piece = 0);

// Arguments as a shell passes them: UTF-8.
QStringList cmd(std::initializer_list<const char*> parts);
