#include "MainWindowArt.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

// Q_INIT_RESOURCE may not appear inside a namespace, and a static library's
// resources are not registered until it runs.
static void initArtResources() {
    Q_INIT_RESOURCE(qrvl);
}

QIcon applicationIcon() {
    initArtResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/qrvl-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/qrvl-32.png"), QSize(32, 32));
    return icon;
}

void applyMainWindowArt(QWidget* frmMain) {
    initArtResources();
    if (auto* help = frmMain->findChild<QPushButton*>(QStringLiteral("btnHTMLWMX")))
        help->setIcon(frmMain->style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, help));
    if (auto* online = frmMain->findChild<QPushButton*>(QStringLiteral("btnWMXOnline")))
        online->setIcon(QIcon(QStringLiteral(":/icons/globe-search-16.png")));
    // A form description holds no per-column widths. The target build column is widened
    // to its header's text where the font needs it; the text column takes the rest.
    if (auto* notices = frmMain->findChild<QTreeWidget*>(QStringLiteral("lsvNotice")))
        notices->setColumnWidth(0, std::max(50, notices->header()->sectionSizeHint(0)));
}
