/*
 * Builds notice rows and keeps, beside each cell's text, the bytes it was loaded from and the text
 * first shown, in roles from Qt::UserRole up; column 0 also holds the row's origin when it has
 * one. changed() compares the current texts with those first shown, so a cell edited back to its
 * loaded text counts as unchanged. Rows made by added() store no loaded data.
 */
#include "NoticeRowItem.h"

#include "platform/Cp932.h"

#include <QTreeWidgetItem>

namespace {

constexpr int originalBytesRole = Qt::UserRole;
constexpr int shownTextRole = Qt::UserRole + 1;
constexpr int originRole = Qt::UserRole + 2;

} // namespace

QTreeWidgetItem* NoticeRowItem::loaded(const EditedNotice& row) {
    const NoticeLine& notice = row.row;
    auto* item = new QTreeWidgetItem;
    // A negative origin stores nothing, so origin() later reads nullopt.
    if (row.origin >= 0)
        item->setData(0, originRole, row.origin);
    const QString target = Cp932::toUnicode(notice.target);
    const QString message = LoadedText::shownCut(notice.message).text();
    item->setText(0, target);
    item->setText(1, message);
    item->setData(0, originalBytesRole, notice.target);
    item->setData(0, shownTextRole, target);
    item->setData(1, originalBytesRole, notice.message);
    item->setData(1, shownTextRole, message);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The tooltip holds both texts as they are now; it does not follow later edits unless
    // setToolTip is called again.
    setToolTip(item);
    return item;
}

QTreeWidgetItem* NoticeRowItem::added(const QString& target, const QString& text) {
    auto* item = new QTreeWidgetItem({target, text});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setToolTip(item);
    return item;
}

LoadedText NoticeRowItem::loadedCell(const QTreeWidgetItem* item, int column) {
    return LoadedText(item->data(column, originalBytesRole).toByteArray(),
                      item->data(column, shownTextRole).toString());
}

bool NoticeRowItem::changed(const QTreeWidgetItem* item) {
    return item->text(0) != loadedCell(item, 0).text() || item->text(1) != loadedCell(item, 1).text();
}

std::optional<int> NoticeRowItem::origin(const QTreeWidgetItem* item) {
    const QVariant origin = item->data(0, originRole);
    return origin.isValid() ? std::optional(origin.toInt()) : std::nullopt;
}

void NoticeRowItem::setOrigin(QTreeWidgetItem* item, std::optional<int> origin) {
    // nullopt stores an invalid QVariant, which clears the role.
    item->setData(0, originRole, origin ? QVariant(*origin) : QVariant());
}

void NoticeRowItem::setToolTip(QTreeWidgetItem* item) {
    const QString tip = QStringLiteral("対象ビルド：%1\n内容：%2").arg(item->text(0), item->text(1));
    item->setToolTip(0, tip);
    item->setToolTip(1, tip);
}
