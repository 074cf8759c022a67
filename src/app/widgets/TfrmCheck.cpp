/*
 * Runs the check on an update information file through BackgroundWork and shows one tree row per
 * finding. checkFile clears the list and cancels any earlier run. It answers at once for an empty
 * path or a missing file. Otherwise the work reads a snapshot, builds CheckListing rows and their
 * QTreeWidgetItems into a Findings, and returns a closure that calls showFindings with them. The
 * item roles carry everything the buttons and entryRequested need. fitEffectColumn sizes the
 * notifier column from m_effectWidth each time the list fills or the window is resized.
 */
#include "TfrmCheck.h"

#include "app/widgets/BackgroundWork.h"
#include "editor/CheckListing.h"
#include "platform/FilePath.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/SystemReason.h"
#include "ui_TfrmCheck.h"

#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace {

// The data roles are read from column 0: the item-list row (negative when nothing can be opened),
// whether the finding is a hidden section, and the key as the file spells it.
constexpr int listRowRole = Qt::UserRole;
constexpr int hiddenSectionRole = Qt::UserRole + 1;
constexpr int fieldRole = Qt::UserRole + 2;

enum Column { LineColumn, EntryColumn, FieldColumn, ProblemColumn, EffectColumn };

QTreeWidgetItem* findingItem(const CheckListing::Row& row) {
    auto* item = new QTreeWidgetItem;
    // A line of 0 or below means the finding has no line in the file, so the cell stays empty.
    item->setText(LineColumn, row.finding.line > 0 ? QString::number(row.finding.line) : QString());
    item->setTextAlignment(LineColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(EntryColumn, row.entry);
    item->setText(FieldColumn, row.field);
    item->setText(ProblemColumn, row.problem);
    item->setText(EffectColumn, row.effect);
    item->setData(0, listRowRole, row.listRow);
    item->setData(0, hiddenSectionRole, row.finding.kind == UpdateInfoCheck::Kind::HiddenSection);
    item->setData(0, fieldRole, row.finding.field);
    // The columns are narrow: a row shows all of itself on hover.
    QString tip = row.field.isEmpty() ? row.entry : QStringLiteral("%1 の %2").arg(row.entry, row.field);
    tip += QStringLiteral("\n%1\n通知ソフト：%2").arg(row.problem, row.effect);
    // For a negative listRow, activation emits nothing and 項目を開く stays disabled.
    if (row.listRow < 0)
        tip += QStringLiteral("\n(項目の一覧にないため開けません)");
    for (int column = LineColumn; column <= EffectColumn; ++column)
        item->setToolTip(column, tip);
    return item;
}

QString summaryOf(const QString& shownPath, qsizetype findings) {
    const QString checkedAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // The time tells one reading from the next, so a recheck with the same count still reads
    // differently.
    return findings == 0
               ? QStringLiteral("%1\n保存されている内容に、問題は見つかりませんでした (%2)。").arg(shownPath, checkedAt)
               : QStringLiteral("%1\n保存されている内容に、警告が %2 件あります (%3)。警告があっても保存はできます。")
                     .arg(shownPath)
                     .arg(findings)
                     .arg(checkedAt);
}

} // namespace

// The rows of a check, made off the window's thread; those never shown go with it.
struct TfrmCheck::Findings {
    // Owned by the Findings until showFindings moves them into the list. If they are never shown,
    // the destructor deletes them.
    QList<QTreeWidgetItem*> items;
    // Points into items; it is not owned separately.
    QTreeWidgetItem* selected = nullptr;
    QString summary;
    ~Findings() { qDeleteAll(items); }
};

TfrmCheck::TfrmCheck(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmCheck>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmCheck"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The font is set before the widths below are measured, so they follow the owner's font.
    if (owner != nullptr)
        setFont(owner->font());
    m_ui->lsvFindings->setColumnWidth(LineColumn, fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    m_ui->lsvFindings->setColumnWidth(EntryColumn, fontMetrics().horizontalAdvance(QStringLiteral("00. ")) * 4);
    m_ui->lsvFindings->setColumnWidth(FieldColumn, fontMetrics().horizontalAdvance(QStringLiteral("DistinctName00")));
    // What is wrong is what the author reads: that column grows with the window, the
    // notifier's part takes what its texts need up to half of that room, and a text still
    // too long ends in "…" with the whole row in its tooltip.
    m_ui->lsvFindings->header()->setStretchLastSection(false);
    m_ui->lsvFindings->header()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
    m_ui->lsvFindings->setTextElideMode(Qt::ElideRight);
    // Wide enough for every column at the window's own font and scale, within the screen.
    QSize wanted(fontMetrics().horizontalAdvance(QChar(0x3042)) * 64, fontMetrics().height() * 22);
    if (const QScreen* shownOn = owner != nullptr ? owner->screen() : screen())
        wanted = wanted.boundedTo(shownOn->availableGeometry().size() * 0.9);
    resize(wanted);
    // m_effectWidth is still 0 here, so the column starts at its least width.
    fitEffectColumn();
    connect(m_ui->lsvFindings, &QTreeWidget::itemActivated, this, &TfrmCheck::lsvFindingsActivated);
    connect(m_ui->lsvFindings, &QTreeWidget::currentItemChanged, this, &TfrmCheck::showCurrent);
    connect(m_ui->btnOpenEntry, &QPushButton::clicked, this, &TfrmCheck::btnOpenEntryClick);
    connect(m_ui->btnCloseGaps, &QPushButton::clicked, this, &TfrmCheck::closeGapsRequested);
    connect(m_ui->btnRecheck, &QPushButton::clicked, this, &TfrmCheck::btnRecheckClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::close);
    m_work = new BackgroundWork(this);
    connect(m_work, &BackgroundWork::finished, this, &TfrmCheck::checkFinished);
    showCurrent();
}

TfrmCheck::~TfrmCheck() = default;

void TfrmCheck::checkFile(const QString& path, int selectEntry) {
    m_path = path;
    m_work->cancel();
    m_ui->lsvFindings->clear();
    const QString shownPath = QDir::toNativeSeparators(FilePath::shown(path));
    // An empty path and a missing file are answered without the work. They still emit
    // checkFinished, so listeners hear that this check ended.
    if (path.isEmpty()) {
        m_ui->lblSummary->setText(QStringLiteral("アップデート情報ファイルが開かれていません。"));
        emit checkFinished();
        return;
    }
    struct stat status {};
    // A path that is a folder counts as missing too.
    if (::stat(FilePath::toNative(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        m_ui->lblSummary->setText(QStringLiteral("%1\nファイルがありません。").arg(shownPath));
        emit checkFinished();
        return;
    }
    m_ui->lblSummary->setText(QStringLiteral("%1\nチェックしています...").arg(shownPath));
    // path and shownPath are captured by value because the work runs after checkFile returns.
    // Widgets are changed only in the returned closure.
    m_work->start([this, path, shownPath, selectEntry]() -> std::function<void()> {
        QList<CheckListing::Row> rows;
        try {
            rows = CheckListing(*IniFile(path).snapshot()).rows();
        } catch (const EIniFileError& error) {
            const QString failed = QStringLiteral("%1\nファイルを読み込めませんでした。%2")
                                       .arg(shownPath, failureReason(error, Language::Japanese));
            return [this, failed] { m_ui->lblSummary->setText(failed); };
        } catch (...) {
            return [this, shownPath] {
                m_ui->lblSummary->setText(QStringLiteral("%1\nファイルを読み込めませんでした。").arg(shownPath));
            };
        }
        // The rows are made here too: a large file's many findings would hold the window.
        auto found = std::make_shared<Findings>();
        found->summary = summaryOf(shownPath, rows.size());
        found->items.reserve(rows.size());
        for (const CheckListing::Row& row : std::as_const(rows)) {
            found->items << findingItem(row);
            // Only the first finding on selectEntry is chosen; an entry of 0 or below chooses
            // none.
            if (!found->selected && selectEntry > 0 && row.finding.entry == selectEntry)
                found->selected = found->items.last();
        }
        // Held by shared_ptr so the closure can be copied into a std::function. If the closure
        // never runs, ~Findings frees the rows.
        return [this, found] { showFindings(*found); };
    });
}

bool TfrmCheck::isChecking() const {
    return m_work->isRunning();
}

void TfrmCheck::showFindings(Findings& found) {
    // The list owns the rows from here on.
    m_ui->lsvFindings->addTopLevelItems(std::exchange(found.items, {}));
    const QTreeWidget* list = m_ui->lsvFindings;
    // Each side takes the focus-frame margin plus one, e.g. a margin of 2 adds 6 pixels to the
    // text width.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // Reset first, so the column narrows again when a recheck finds shorter texts.
    m_effectWidth = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        m_effectWidth = std::max(
            m_effectWidth, list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(EffectColumn)) + margins);
    fitEffectColumn();
    m_ui->lblSummary->setText(found.summary);
    // With no findings, topLevelItem(0) is null and no row is current.
    m_ui->lsvFindings->setCurrentItem(found.selected != nullptr ? found.selected : m_ui->lsvFindings->topLevelItem(0));
    if (found.selected != nullptr)
        m_ui->lsvFindings->scrollToItem(found.selected);
}

void TfrmCheck::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitEffectColumn();
}

void TfrmCheck::fitEffectColumn() {
    QTreeWidget* list = m_ui->lsvFindings;
    const int shared = list->viewport()->width() - list->columnWidth(LineColumn) - list->columnWidth(EntryColumn) -
                       list->columnWidth(FieldColumn);
    const int least = fontMetrics().horizontalAdvance(QChar(0x3042)) * 16;
    // E.g. 600 pixels left after the first three columns, a least width of 256 and a longest text
    // of 400 gives min(400, 300) = 300, then max(256, 300) = 300. The least width wins even past
    // half the room, so on a narrow window the problem column gives way first.
    list->setColumnWidth(EffectColumn, std::max(least, std::min(m_effectWidth, shared / 2)));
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
    // With no current finding, -1 is passed and nothing is selected after the recheck.
    checkFile(m_path, current != nullptr ? current->data(0, listRowRole).toInt() : -1);
}

void TfrmCheck::showCurrent() {
    const QTreeWidgetItem* item = m_ui->lsvFindings->currentItem();
    // 項目を開く needs a row in the item list; 番号を詰める needs a finding on a hidden section.
    m_ui->btnOpenEntry->setEnabled(item != nullptr && item->data(0, listRowRole).toInt() >= 0);
    m_ui->btnCloseGaps->setEnabled(item != nullptr && item->data(0, hiddenSectionRole).toBool());
}
