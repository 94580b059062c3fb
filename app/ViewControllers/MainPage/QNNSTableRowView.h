#pragma once

#include <QStyledItemDelegate>

/// Paints the rows of the application's tables: a selected row is filled across its whole
/// width with the colour "cellSelectionBgColor", in place of the style's highlight, and its
/// texts keep their normal colour. Text is drawn as plain text, never as markup.
class QNNSTableRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
