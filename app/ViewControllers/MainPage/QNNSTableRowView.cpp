#include "app/ViewControllers/MainPage/QNNSTableRowView.h"

#include "app/Controls/NamedColor.h"

#include <QApplication>
#include <QPainter>

void QNNSTableRowView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.state & QStyle::State_Selected) {
        painter->fillRect(opt.rect, controls::NamedColor::resolve(QStringLiteral("cellSelectionBgColor")));
        opt.state &= ~QStyle::State_Selected;
    }
    // The focus frame of one cell means nothing in a list that selects whole rows.
    opt.state &= ~QStyle::State_HasFocus;
    opt.textElideMode = index.column() == 3 ? Qt::ElideMiddle : Qt::ElideRight;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Some room between the column's edge and its text.
    opt.rect.adjust(6, 0, -4, 0);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QSize QNNSTableRowView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), 36));
    return size;
}
