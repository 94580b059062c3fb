#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"

/// The drop target that fills the empty file list: a dashed frame round a plus sign and an
/// instruction. It highlights while the mouse is over it and while files are dragged over
/// it; a click sends its action. It adds no files itself: a drop goes on to the nearest
/// parent that takes drops, the file list, which adds them.
class QNDropTargeButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit QNDropTargeButton(QWidget* parent = nullptr);

    /// The instruction it starts with, drawn as it stands (with the ligature U+FB01 for "fi");
    /// the button draws its text, so an owner may give it the instruction in another language.
    static QString dropInstructionText();

    bool isReceivingDrag() const { return m_isReceivingDrag; }

    QSize sizeHint() const override { return {350, 260}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setIsReceivingDrag(bool receiving);

    bool m_isReceivingDrag = false;
};
