#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class ProgressIndicatorLayer;
class QLabel;

enum class ProgressHUDPosition { top, center, bottom };

/// What the HUD lays over the view it covers.
struct ProgressHUDMaskType {
    enum class Kind { none, clear, black, custom };
    Kind kind = Kind::none;
    QColor color; ///< for `custom`

    static ProgressHUDMaskType none() { return {}; }
    static ProgressHUDMaskType clear() { return {Kind::clear, {}}; }
    static ProgressHUDMaskType black() { return {Kind::black, {}}; }
    static ProgressHUDMaskType custom(const QColor& color) { return {Kind::custom, color}; }
};

struct ProgressHUDStyle {
    enum class Kind { light, dark, custom };
    Kind kind = Kind::light;
    QColor foreground; ///< for `custom`
    QColor backgroud;  ///< for `custom`

    static ProgressHUDStyle light() { return {}; }
    static ProgressHUDStyle dark() { return {Kind::dark, {}, {}}; }
    static ProgressHUDStyle custom(const QColor& foreground, const QColor& background) {
        return {Kind::custom, foreground, background};
    }
};

struct ProgressHUDMode {
    enum class Kind { indeterminate, determinate, info, success, error, text, custom };
    Kind kind = Kind::indeterminate;
    QPointer<QWidget> view; ///< for `custom`: shown in the indicator's place

    static ProgressHUDMode of(Kind kind) { return {kind, nullptr}; }
    static ProgressHUDMode custom(QWidget* view) { return {Kind::custom, view}; }
};

/// A heads-up display over a view: a rounded, translucent box on a dimmed or clear
/// backdrop, holding a spinner, a progress ring or a glyph above an optional line of status
/// text. It announces its disappearance and clicks on it on the process's notification centre,
/// with itself as the object, so that code which never holds the HUD can follow it.
class ProgressHUD : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
public:
    static inline const QString willDisappearNotification = QStringLiteral("ProgressHUD.willDisappear");
    static inline const QString didDisappearNotification = QStringLiteral("ProgressHUD.didDisappear");
    static inline const QString didReceiveMouseDownEventNotification =
        QStringLiteral("ProgressHUD.didReceiveMouseDownEvent");

    explicit ProgressHUD(QWidget* parent = nullptr);
    ~ProgressHUD() override;

    // Showing.
    /// Covers `view` (else `containerView`, else a window of its own over the first screen)
    /// and fades in.
    void showOver(QWidget* view = nullptr);
    /// Shows a glyph or text status that hides itself after `displayDuration(status)`.
    void showStatus(ProgressHUDMode::Kind mode, const QString& status, QWidget* view = nullptr);
    /// Hides the HUD after `delay`, animated; hiding earlier cancels it.
    void dismiss(std::chrono::milliseconds delay);
    /// Long enough to read `status`, within the two dismiss intervals.
    std::chrono::milliseconds displayDuration(const QString& status) const;

    // Hiding.
    using QWidget::hide;
    void hide(bool animated);
    /// A delayed request's form: animated unless `argument` is the number 0.
    Q_SLOT void hideDelayed(const QVariant& argument = {});
    void finishHiding();

    /// Sizes the HUD to its parent and places the indicator and the status text.
    void layoutContents();

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(const ProgressHUDMode& mode);
    QWidget* indicator() const { return m_indicator; }
    ProgressIndicatorLayer* progressIndicator() const { return m_progressIndicator; }
    /// The box size found by the last layout.
    QSizeF boxSize() const { return m_size; }
    QRectF boxRect() const;
    bool useAnimation() const { return m_useAnimation; }
    QLabel* statusLabel() const { return m_statusLabel; }
    void setStatus(const QString& status);
    std::function<void()> completionHandler;
    double progress() const { return m_progress; }
    void setProgress(double progress);
    double minimumDismissTimeInterval = 2;
    double maximumDismissTimeInterval = 5;
    /// The borderless window the HUD shows in when it covers no view.
    QWidget* hostWindow() const { return m_window.get(); }
    ProgressHUDStyle style() const { return m_style; }
    void setStyle(const ProgressHUDStyle& style);
    ProgressHUDMaskType maskType = ProgressHUDMaskType::none();
    ProgressHUDPosition position() const { return m_position; }
    void setPosition(ProgressHUDPosition position);
    QPointer<QWidget> containerView;
    QFont statusFont() const;
    void setStatusFont(const QFont& font);
    double opacity = 0.9;
    double spinnerSize = 60;
    double margin = 18;
    double padding = 4;
    double cornerRadius = 15;
    bool dismissible = false;

    /// The HUD's own opacity, 0 while hidden, 1 when fully shown.
    qreal alpha() const;
    void setAlpha(qreal alpha);
    QColor boxColor() const;
    QColor foregroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qreal verticalOffset() const;
    void drawInfoGlyph(QPainter& painter, const QRectF& square) const;
    void drawSuccessGlyph(QPainter& painter, const QRectF& square) const;
    void drawErrorGlyph(QPainter& painter, const QRectF& square) const;

    ProgressHUDMode m_mode;
    QPointer<QWidget> m_indicator;
    QPointer<ProgressIndicatorLayer> m_progressIndicator;
    QSizeF m_size;
    bool m_useAnimation = true;
    QLabel* m_statusLabel;
    double m_progress = 0;
    std::unique_ptr<QWidget> m_window;
    ProgressHUDStyle m_style;
    ProgressHUDPosition m_position = ProgressHUDPosition::bottom;
    QTimer m_dismissTimer;
    QPointer<QWidget> m_watchedHost; ///< the view whose resizing relays the HUD out
};
