#pragma once

#include <QString>
#include <stdexcept>

// What ends a command early: the message for stderr and the exit status, 1 for a
// refused or failed operation, 2 for a command line that makes no sense.
class CliError : public std::runtime_error {
public:
    enum Status { Failed = 1, Usage = 2 };
    CliError(Status status, QString message)
        : std::runtime_error(message.toStdString()), m_status(status), m_message(std::move(message)) {}
    Status status() const { return m_status; }
    const QString& message() const { return m_message; }

private:
    Status m_status;
    QString m_message;
};
