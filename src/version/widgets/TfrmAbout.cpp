#include "TfrmAbout.h"

#include "AboutLinks.h"
#include "platform/Cp932.h"
#include "platform/ExecutablePath.h"
#include "platform/widgets/ShellOpen.h"
#include "ui_TfrmAbout.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

// Set only while showFor runs its dialog; nullptr otherwise.
TfrmAbout* frmAbout = nullptr;

namespace {

QString authorSite() {
    return QString::fromUtf8(AboutLinks::authorSite);
}
QString supportMail() {
    return QString::fromUtf8(AboutLinks::supportMail);
}

// Labels fit their run-time text, as the designed ones did.
void setRuntimeCaption(QLabel* label, const QByteArray& text) {
    label->setText(Cp932::toUnicode(text));
    label->adjustSize();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmAbout>()) {
    m_ui->setupUi(this);
    // Designer fonts carry point sizes only; the form is drawn for 12-pixel text.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{this, m_ui->ProductName, m_ui->Label1, m_ui->Label2, m_ui->Label4}) {
        QFont font = widget->font();
        font.setPixelSize(12);
        widget->setFont(font);
    }
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // The size after setupUi and the font change becomes the fixed size; labels resized later do
    // not change it.
    setFixedSize(size());
    // Centres on the owner's screen, or on the primary screen when there is no owner; with no
    // screen at all the dialog stays where it is.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_ui->Label1->setText(authorSite());
    m_ui->Label1->adjustSize();
    m_ui->Label4->setText(supportMail());
    m_ui->Label4->adjustSize();
    // The right-aligned line keeps its designed right edge and grows leftward when the
    // font is wider than the one it was designed for.
    const QRect designed = m_ui->Label3->geometry();
    const int needed = m_ui->Label3->sizeHint().width();
    if (needed > designed.width())
        m_ui->Label3->setGeometry(designed.right() + 1 - needed, designed.y(), needed, designed.height());
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    for (QLabel* link : {m_ui->Label1, m_ui->Label2, m_ui->Label4})
        link->installEventFilter(this);
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &TfrmAbout::cmdOKClick);
    m_ui->cmdOK->setFocus();
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::showFor(QWidget* owner) {
    TfrmAbout dialog(owner);
    // The dialog lives on this stack frame, so frmAbout is cleared before the dialog goes away.
    frmAbout = &dialog;
    dialog.exec();
    frmAbout = nullptr;
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    FormPaint();
}

// A label is clicked when the left button is released over it.
bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = static_cast<QLabel*>(watched);
        // Only a release inside the label counts, so pressing and dragging off cancels the click;
        // a handled release is consumed.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            // The filter is installed only on the three link labels, so the final branch is
            // Label4.
            if (label == m_ui->Label1)
                Label1Click();
            else if (label == m_ui->Label2)
                Label2Click();
            else
                Label4Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A failing read leaves the labels not yet filled at "実行時に取得".
void TfrmAbout::FormShow() {
    try {
        // Runs on every show. A throw from a later Value call keeps the captions already set
        // before it.
        const TVersionInfoReader reader(executablePath());
        setRuntimeCaption(m_ui->ProductName, reader.Value(QByteArrayLiteral("ProductName")));
        const SplitVersion split =
            SplitFileVersion(reader.Value(QByteArrayLiteral("FileVersion")), QByteArrayLiteral("Version "));
        setRuntimeCaption(m_ui->Version, split.displayVersion +
                                             reader.OptionalValue(QByteArrayLiteral("FileDescription")) +
                                             QByteArrayLiteral(" (Build ") + split.build + ')');
        setRuntimeCaption(m_ui->Copyright, reader.Value(QByteArrayLiteral("LegalCopyright")));
    } catch (const EVersionInfoError&) {
    }
}

void TfrmAbout::FormPaint() {
    QPainter painter(this);
    const QRect spot(24, 24, 32, 32);
    // Drawn after the dialog's own paint, so it lies on top; the device pixel ratio gives the
    // 32-pixel icon enough pixels on scaled screens.
    painter.drawPixmap(spot, qApp->windowIcon().pixmap(spot.size(), devicePixelRatio()));
}

void TfrmAbout::cmdOKClick() {
    accept();
}

void TfrmAbout::Label1Click() {
    ShellOpen::openOrWarn(this, authorSite());
}

void TfrmAbout::Label2Click() {
    ShellOpen::openOrWarn(this, authorSite() + QStringLiteral("users/"));
}

void TfrmAbout::Label4Click() {
    ShellOpen::openOrWarn(this, QStringLiteral("mailto:") + supportMail());
}
