#pragma once

#include <QLabel>

/// A one-line label for narrow places such as a row's status cell: text that does not fit ends
/// in an ellipsis instead of being cut off mid-letter, and its tooltip then shows it whole.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    /// Whether the text is too wide for the label as it is now.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
