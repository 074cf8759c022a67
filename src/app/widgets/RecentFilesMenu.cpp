/*
 * Keeps the recent-files list in memory: it is read from the tool settings when the menu is made,
 * reordered by opened(), and written back by save(). The menu's actions are not kept; they are
 * made again from that list each time the menu is about to show. Choosing one emits fileChosen
 * with the stored path, not the text shown.
 */
#include "RecentFilesMenu.h"

#include "app/RecentFiles.h"
#include "app/ToolSettings.h"
#include "platform/FilePath.h"

#include <QDir>
#include <sys/stat.h>

namespace {

// A path that cannot be stat'ed, or that names a folder or device, counts as not there.
bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(FilePath::toNative(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QWidget* parent) : QMenu(QStringLiteral("最近使ったファイル(&R)"), parent) {
    setObjectName(QStringLiteral("mnuRecentFiles"));
    m_files = ToolSettings::readRecentFiles();
    // Whether a file is still there is asked when the menu opens, not before.
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::rebuild);
    // The submenu's own action is greyed while the list is empty, so an empty menu cannot be
    // opened.
    menuAction()->setEnabled(!m_files.isEmpty());
}

void RecentFilesMenu::opened(const QString& path) {
    m_files = RecentFiles::withOpened(m_files, path);
    menuAction()->setEnabled(!m_files.isEmpty());
}

bool RecentFilesMenu::save() const {
    return ToolSettings::writeRecentFiles(m_files);
}

void RecentFilesMenu::rebuild() {
    clear();
    int number = 0;
    for (const QString& file : m_files) {
        ++number;
        QString shown = QDir::toNativeSeparators(FilePath::shown(file));
        // A lone & would be read as a mnemonic marker; doubled, it shows as typed, e.g. "A&B.inf"
        // shows as A&B.inf.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only entries 1 to 9 get an access key; "&10" would make 1 the key and clash with the
        // first entry.
        QAction* action = addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(shown)
                                                : QStringLiteral("%1 %2").arg(number).arg(shown));
        const bool there = isRegularFile(file);
        action->setEnabled(there);
        if (!there)
            action->setToolTip(QStringLiteral("ファイルがありません"));
        // The path is captured by value, so each action keeps its own file; the next rebuild
        // clears the old actions.
        connect(action, &QAction::triggered, this, [this, file] { emit fileChosen(file); });
    }
}
