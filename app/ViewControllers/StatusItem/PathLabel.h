#pragma once

#include <QLabel>

namespace braxen {

/// A label for a file's full path. A path has no spaces to wrap at, so this label breaks it
/// anywhere rather than clip it, and keeps the text itself unchanged.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace braxen
