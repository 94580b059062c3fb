#pragma once

#include "app/Controls/HUDNSView.h"
#include "app/Controls/HudType.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QLabel;
namespace Ui {
class QNMessageHUD;
}

/// The application's toast: a panel with an icon and one line of text at the top centre of
/// a view, fading in, and out again by itself when asked. Made by `showHUD()`; it belongs
/// to its view, which belongs to the view it is shown on.
class QNMessageHUD : public QObject {
    Q_OBJECT
public:
    explicit QNMessageHUD(QObject* parent = nullptr);
    ~QNMessageHUD() override;

    /// The toast's view, made from its form on first use; the controller then lives as long
    /// as the view.
    HUDNSView* view();
    QWidget* mainView() const;
    QLabel* textView() const;
    QLabel* iconImageView() const;

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    HudType type() const { return m_type; }
    void setType(HudType type) { m_type = type; }
    bool autoDisappear() const { return m_autoDisappear; }
    void setAutoDisappear(bool autoDisappear) { m_autoDisappear = autoDisappear; }
    /// From the toast's appearance to the start of its fade-out.
    std::chrono::milliseconds disappearTime() const { return m_disappearTime; }
    void setDisappearTime(std::chrono::milliseconds time) { m_disappearTime = time; }

    /// Puts the view on top of `receiver`'s children at its top centre and fades it in.
    void present(QWidget* receiver);

public Q_SLOTS:
    void close() { fadeOut(); }
    /// Fades the toast out and then removes it.
    void fadeOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOn(const QWidget* receiver);
    void appear();
    void animateOpacity(qreal to, std::function<void()> done);

    std::unique_ptr<Ui::QNMessageHUD> m_ui;
    // Held as a plain widget: the controller is the view's child, and still hears the
    // view's events while the view's widget part is being destroyed.
    QPointer<QWidget> m_view;
    HUDNSView* hudView() const { return static_cast<HUDNSView*>(m_view.data()); }
    QString m_text;
    HudType m_type = HudType::Info;
    bool m_autoDisappear = false;
    std::chrono::milliseconds m_disappearTime{3000};
    bool m_appeared = false;
};

/// Shows a toast on `view`. It may be called on any thread: the work is queued on the main
/// thread behind every earlier `showHUD()` and `hideHUD()`, so `hideHUD()` followed by
/// `showHUD()` replaces the toast. `view` must outlive the call; nothing happens without one.
void showHUD(QWidget* view, const QString& text, HudType type, bool autoDisappear);
/// Removes at once, without fading, every toast that is a direct child of `view`; queued
/// like `showHUD()`.
void hideHUD(QWidget* view);
