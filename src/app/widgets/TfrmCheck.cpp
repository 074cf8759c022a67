#include "TfrmCheck.h"

#include "editor/CheckListing.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/SystemReason.h"
#include "ui_TfrmCheck.h"

#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QTime>
#include <sys/stat.h>

namespace {

constexpr int listRowRole = Qt::UserRole;
constexpr int fieldRole = Qt::UserRole + 1;

enum Column { LineColumn, EntryColumn, FieldColumn, ProblemColumn, EffectColumn };

QTreeWidgetItem* findingItem(const CheckListing::Row& row) {
    auto* item = new QTreeWidgetItem;
    item->setText(LineColumn, row.finding.line > 0 ? QString::number(row.finding.line) : QString());
    item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(EntryColumn, row.entry);
    item->setText(FieldColumn, row.field);
    item->setText(ProblemColumn, row.problem);
    item->setText(EffectColumn, row.effect);
    item->setData(0, listRowRole, row.listRow);
    item->setData(0, fieldRole, row.finding.field);
    // The columns are narrow: a row shows all of itself on hover.
    QString tip = row.field.isEmpty() ? row.entry : QStringLiteral("%1 の %2").arg(row.entry, row.field);
    tip += QStringLiteral("\n%1\n通知ソフト：%2").arg(row.problem, row.effect);
    if (row.listRow < 0)
        tip += QStringLiteral("\n(項目の一覧にないため開けません)");
    for (int column = LineColumn; column <= EffectColumn; ++column)
        item->setToolTip(column, tip);
    return item;
}

} // namespace

TfrmCheck::TfrmCheck(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmCheck>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmCheck"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    if (owner != nullptr)
        setFont(owner->font());
    m_ui->lsvFindings->setColumnWidth(LineColumn, fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    m_ui->lsvFindings->setColumnWidth(EntryColumn, fontMetrics().horizontalAdvance(QStringLiteral("00. ")) * 4);
    m_ui->lsvFindings->setColumnWidth(FieldColumn, fontMetrics().horizontalAdvance(QStringLiteral("DistinctName00")));
    m_ui->lsvFindings->setColumnWidth(EffectColumn, fontMetrics().horizontalAdvance(QChar(0x3042)) * 16);
    // What is wrong is what the author reads: that column grows with the window, the
    // notifier's part keeps its width, and a text still too long ends in "…" with the
    // whole row in its tooltip.
    m_ui->lsvFindings->header()->setStretchLastSection(false);
    m_ui->lsvFindings->header()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
    m_ui->lsvFindings->setTextElideMode(Qt::ElideRight);
    // Wide enough for every column at the window's own font and scale, within the screen.
    QSize wanted(fontMetrics().horizontalAdvance(QChar(0x3042)) * 64, fontMetrics().height() * 22);
    if (const QScreen* shownOn = owner != nullptr ? owner->screen() : screen())
        wanted = wanted.boundedTo(shownOn->availableGeometry().size() * 0.9);
    resize(wanted);
    connect(m_ui->lsvFindings, &QTreeWidget::itemActivated, this, &TfrmCheck::lsvFindingsActivated);
    connect(m_ui->lsvFindings, &QTreeWidget::currentItemChanged, this, &TfrmCheck::showCurrent);
    connect(m_ui->btnOpenEntry, &QPushButton::clicked, this, &TfrmCheck::btnOpenEntryClick);
    connect(m_ui->btnRecheck, &QPushButton::clicked, this, &TfrmCheck::btnRecheckClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    showCurrent();
}

TfrmCheck::~TfrmCheck() = default;

void TfrmCheck::checkFile(const QString& path, int selectEntry) {
    m_path = path;
    m_ui->lsvFindings->clear();
    const QString shownPath = QDir::toNativeSeparators(FilePath::shown(path));
    if (path.isEmpty()) {
        m_ui->lblSummary->setText(QStringLiteral("アップデート情報ファイルが開かれていません。"));
        return;
    }
    struct stat status {};
    if (::stat(FilePath::toNative(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        m_ui->lblSummary->setText(QStringLiteral("%1\nファイルがありません。").arg(shownPath));
        return;
    }
    std::shared_ptr<const IniDocument> file;
    try {
        file = IniFile(path).snapshot();
    } catch (const EIniFileError& error) {
        m_ui->lblSummary->setText(QStringLiteral("%1\nファイルを読み込めませんでした。%2")
                                      .arg(shownPath, failureReason(error, Language::Japanese)));
        return;
    }
    const QList<CheckListing::Row> rows = CheckListing(*file).rows();
    QTreeWidgetItem* selected = nullptr;
    for (const CheckListing::Row& row : rows) {
        QTreeWidgetItem* item = findingItem(row);
        m_ui->lsvFindings->addTopLevelItem(item);
        if (selected == nullptr && selectEntry > 0 && row.finding.entry == selectEntry)
            selected = item;
    }
    const QString checkedAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    m_ui->lblSummary->setText(
        rows.isEmpty()
            ? QStringLiteral("%1\n保存されている内容に、問題は見つかりませんでした (%2)。").arg(shownPath, checkedAt)
            : QStringLiteral("%1\n保存されている内容に、警告が %2 件あります (%3)。警告があっても保存はできます。")
                  .arg(shownPath)
                  .arg(rows.size())
                  .arg(checkedAt));
    m_ui->lsvFindings->setCurrentItem(selected != nullptr ? selected : m_ui->lsvFindings->topLevelItem(0));
    if (selected != nullptr)
        m_ui->lsvFindings->scrollToItem(selected);
}

void TfrmCheck::lsvFindingsActivated(QTreeWidgetItem* item) {
    const int listRow = item->data(0, listRowRole).toInt();
    if (listRow >= 0)
        emit entryRequested(listRow, item->data(0, fieldRole).toByteArray());
}

void TfrmCheck::btnOpenEntryClick() {
    if (QTreeWidgetItem* item = m_ui->lsvFindings->currentItem())
        lsvFindingsActivated(item);
}

void TfrmCheck::btnRecheckClick() {
    QTreeWidgetItem* current = m_ui->lsvFindings->currentItem();
    checkFile(m_path, current != nullptr ? current->data(0, listRowRole).toInt() : -1);
}

void TfrmCheck::showCurrent() {
    const QTreeWidgetItem* item = m_ui->lsvFindings->currentItem();
    m_ui->btnOpenEntry->setEnabled(item != nullptr && item->data(0, listRowRole).toInt() >= 0);
}
