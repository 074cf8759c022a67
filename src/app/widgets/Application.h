#pragma once

#include <QApplication>

// The application object: carries the title, loads Qt's Japanese texts and shows any
// exception that escapes an event handler in an error box, after which the tool keeps
// running.
class Application : public QApplication {
    Q_OBJECT
public:
    static QString title();

    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box captioned with the application title.
    static void showException(const std::exception& error);
};
