#pragma once

#include <QMenu>
#include <QStringList>

// "最近使ったファイル": the files opened last, newest first, each under its number. A file
// that is no longer there stays listed, greyed, until newer ones push it out. The list
// comes from the tool settings when the menu is made and goes back there with save().
class RecentFilesMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentFilesMenu(QWidget* parent);

    // A file was opened: it goes first.
    void opened(const QString& path);
    QStringList files() const { return m_files; }
    // False when the settings file cannot be written.
    bool save() const;

signals:
    void fileChosen(const QString& path);

private:
    void rebuild();

    QStringList m_files;
};
