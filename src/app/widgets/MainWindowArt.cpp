#include "MainWindowArt.h"

#include <QApplication>
#include <QHeaderView>
#include <QIconEngine>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

// Q_INIT_RESOURCE may not appear inside a namespace, and a static library's
// resources are not registered until it runs.
static void initArtResources() {
    Q_INIT_RESOURCE(qrvl);
}

namespace {

// Our pictures are PNG files: read as such, instead of asking every image format plugin
// whether it knows the file, which loads all of them at start.
QPixmap pngResource(const QString& path) {
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Stands for one of a widget's style's standard icons and asks the style for it only when
// it is first wanted in pixels. It is never null, so a button keeps the icon's room in its
// size from the start.
class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(QStyle::StandardPixmap which, QWidget* widget) : m_which(which), m_widget(widget) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        styleIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The caller has already scaled the size to device pixels, so the style's icon is asked
    // at a ratio of 1; the size it fits into is that of the pixmap it gives.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return styleIcon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return styleIcon().availableSizes(mode, state);
    }
    QString iconName() override { return styleIcon().name(); }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new StyleIconEngine(*this); }

private:
    StyleIconEngine(const StyleIconEngine&) = default;

    const QIcon& styleIcon() {
        if (!m_icon) {
            QStyle* style = m_widget ? m_widget->style() : QApplication::style();
            m_icon = style->standardIcon(m_which, nullptr, m_widget);
        }
        return *m_icon;
    }

    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon applicationIcon() {
    initArtResources();
    QIcon icon;
    icon.addPixmap(pngResource(QStringLiteral(":/icons/qrvl-16.png")));
    icon.addPixmap(pngResource(QStringLiteral(":/icons/qrvl-32.png")));
    return icon;
}

void applyMainWindowArt(const MainWindowArtControls& controls) {
    initArtResources();
    controls.localGuide->setIcon(QIcon(new StyleIconEngine(QStyle::SP_DialogHelpButton, controls.localGuide)));
    controls.onlineGuide->setIcon(QIcon(pngResource(QStringLiteral(":/icons/globe-search-16.png"))));
}

void fitNoticeColumns(QTreeWidget* notices) {
    notices->setColumnWidth(0, std::max(50, notices->header()->sectionSizeHint(0)));
}
