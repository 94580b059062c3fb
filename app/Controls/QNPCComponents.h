#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <optional>

/// Paints the drawn controls from vector artwork: the toolbar buttons, the footer and review
/// buttons, the drop target and the row action icons. Every drawing paints into the painter
/// it is given, inside a frame in the host widget's coordinates (origin top left, y down),
/// and keeps no state. Fixed-canvas drawings are fitted into their frame by a
/// `ResizingBehavior`; the others place their parts by fractions of the frame, or as
/// fixed-size groups snapped to the same fractional position at any size.
class QNPCComponents {
public:
    QNPCComponents() = delete;

    enum class ResizingBehavior { aspectFit = 0, aspectFill = 1, stretch = 2, center = 3 };
    static std::optional<ResizingBehavior> resizingBehavior(int rawValue);
    /// The rectangle into which a canvas `rect` is drawn to fit `target`; always centred.
    static QRectF apply(ResizingBehavior behavior, const QRectF& rect, const QRectF& target);

    /// The nine toolbar buttons share one layout; they differ by icon and a few constants.
    enum class ToolbarIcon {
        addFiles,
        deleteFiles,
        extractAll,
        extractSelected,
        moreTools,
        feedback,
        password,
        settings,
        tips
    };
    struct ToolbarLayout {
        QSizeF cornerRadius; ///< horizontal and vertical radius of the background's corners
        QRectF labelStrip;   ///< the label is centred on this strip and clipped to it
        QRectF iconGroup;    ///< where the icon is drawn, at its fixed size
    };
    static ToolbarLayout toolbarLayout(ToolbarIcon icon, const QRectF& frame);

    /// The five row icons are fixed-size groups snapped near the centre of their cell.
    enum class RowIcon { previewArchive, revealCompressedFile, revealExtracted, errorFile, pendingOperation };
    static QRectF rowIconGroup(RowIcon icon, const QRectF& frame);

    // Toolbar file buttons: their icon has a colour of its own.
    static void drawAddFiles(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                             const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                             const QString& addText);
    static void drawDeleteFiles(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                                const QString& deleteText);
    static void drawExtractAll(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                               const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                               const QString& extractAllText);
    static void drawExtractSelected(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                    const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                                    const QString& extractSelectedText);

    // Toolbar tool buttons: their icon takes the tint.
    static void drawMoreTools(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                              const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                              bool highlighted, const QString& moreToolText);
    static void drawFeedback(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                             const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                             bool highlighted, const QString& feedbackText);
    static void drawPassword(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                             const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                             bool highlighted, const QString& passwordText);
    static void drawSettings(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                             const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                             bool highlighted, const QString& settingsText);
    static void drawTips(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                         const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                         bool highlighted, const QString& tipsText);

    // Fixed canvases: 142 x 35, 142 x 35, 140 x 35, 140 x 35 and 350 x 260.
    static void drawCompressButton(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                   const QString& compressText);
    static void drawExtractButton(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                  const QString& extractText);
    static void drawSecureExtractButton(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                        const QString& securityExtractText);
    static void drawCancelSecureExtractButton(QPainter& painter, const QRectF& frame,
                                              ResizingBehavior resizing,
                                              const QString& cancelSecureExtractText);
    static void drawDropAcceptView(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                   const QColor& titleColor, bool highlighted,
                                   const QString& dropInstructionText);

    // Row action icons.
    static void drawPreviewArchiveAction(QPainter& painter, const QRectF& frame,
                                         const QColor& actionButtonTint);
    static void drawRealCompressedFileAction(QPainter& painter, const QRectF& frame,
                                             const QColor& actionButtonTint);
    static void drawReavalExtractedAction(QPainter& painter, const QRectF& frame,
                                          const QColor& actionButtonTint);
    static void drawErrorFileAction(QPainter& painter, const QRectF& frame);
    static void drawPendingOperationAction(QPainter& painter, const QRectF& frame);
};
