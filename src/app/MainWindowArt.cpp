#include "MainWindowArt.h"

#include <QHeaderView>
#include <QLabel>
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
    // to its header's text where the font needs it, at the expense of the text column.
    if (auto* notices = frmMain->findChild<QTreeWidget*>(QStringLiteral("lsvNotice"))) {
        const int target = std::max(50, notices->header()->sectionSizeHint(0));
        notices->setColumnWidth(0, target);
        notices->setColumnWidth(1, 240 - target);
    }
    // The label widths were laid out for a narrower Japanese UI font; labels grow
    // to their text as auto-sized labels do, so no caption loses its end.
    // A field to the right of its grown label gives way, keeping its right edge, so that
    // it does not cover the label's end.
    for (QLabel* label : frmMain->findChildren<QLabel*>()) {
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
        QWidget* buddy = label->buddy();
        const int clear = label->geometry().right() + 4;
        if (buddy && buddy->parentWidget() == label->parentWidget() && buddy->x() > label->x() && buddy->x() < clear &&
            clear < buddy->geometry().right() && buddy->geometry().bottom() >= label->y() &&
            buddy->y() <= label->geometry().bottom()) {
            const QRect field = buddy->geometry();
            buddy->setGeometry(clear, field.y(), field.right() + 1 - clear, field.height());
        }
    }
}
