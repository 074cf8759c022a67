#pragma once

#include "ScriptedDialogs.h"
#include "app/widgets/TfrmMain.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QListWidget;

// A main window shown offscreen, with its executable, settings file and per-user
// store in a temporary folder and every dialog answered by a script.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();
    // Creates and shows the window (after a test has prepared its files).
    void start();

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes an update information file into the temporary folder and returns its path.
    QString writeInf(const QByteArray& bytes, const QString& name = QStringLiteral("update.inf"));
    // What most window tests start from: start(), the window made the active one when
    // keys are to reach it, then the file written and opened. Returns its path.
    enum class Activate { No, Yes };
    QString startWithFile(const QByteArray& bytes, const QString& name, Activate activate = Activate::No);
    // Names the file in the path field, which opens it.
    void open(const QString& filePath);
    // Selects a row the way the author does, with the mouse.
    void clickRow(int row);

    template <class T> T* widget(const char* name) const {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }
    QListWidget* list() const;
    QStringList rows() const;
    // The rows the search leaves shown.
    QStringList shownRows() const;
    QString settingsFile() const;

    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmMain> form;

private:
    QTemporaryDir m_dir;
};
