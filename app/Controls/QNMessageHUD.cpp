/*
 * Shows toasts on a view through a queue on that view's thread. showHUD() queues a controller's
 * creation; present() builds the toast from its form, places it and starts the fade-in, and the
 * first Show event makes appear() fill in the icon and colour and start the optional timer.
 * fadeOut() reverses the opacity and then deletes the view, which takes the controller along as
 * its child; hideHUD() deletes toasts directly.
 */
#include "app/Controls/QNMessageHUD.h"

#include "app/Controls/BundleResources.h"
#include "app/Controls/NamedColor.h"
#include "ui_QNMessageHUD.h"

#include <QAccessible>
#include <QEvent>
#include <QIcon>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int kFadeMilliseconds = 500;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 50;

} // namespace

QNMessageHUD::QNMessageHUD(QObject* parent)
    : QObject(parent) {}

QNMessageHUD::~QNMessageHUD() = default;

HUDNSView* QNMessageHUD::view() {
    if (!m_view) {
        m_ui = std::make_unique<Ui::QNMessageHUD>();
        auto* view = new HUDNSView;
        m_view = view;
        m_ui->setupUi(view);
        QFont font = m_ui->textView->font();
        font.setWeight(QFont::Medium);
        m_ui->textView->setFont(font);
        // From here on, deleting the view also deletes this controller with its pending timer and
        // animations, however the toast ends.
        setParent(m_view);
        m_view->installEventFilter(this);
    }
    return hudView();
}

QWidget* QNMessageHUD::mainView() const {
    return m_ui ? m_ui->mainView : nullptr;
}

QLabel* QNMessageHUD::textView() const {
    return m_ui ? m_ui->textView : nullptr;
}

QLabel* QNMessageHUD::iconImageView() const {
    return m_ui ? m_ui->iconImageView : nullptr;
}

void QNMessageHUD::present(QWidget* receiver) {
    HUDNSView* hud = view();
    hud->setParent(receiver);
    receiver->installEventFilter(this);
    // Filled before placing, so the toast is as wide as its text needs.
    m_ui->textView->setText(m_text);
    placeOn(receiver);
    hud->raise();
    // Set before show(), so the toast is not painted at full opacity before the fade begins.
    hud->setAlpha(0);
    hud->show();
    animateOpacity(1, nullptr);
}

void QNMessageHUD::placeOn(const QWidget* receiver) {
    const QSize wanted = m_view->sizeHint();
    const int width = std::max(kMinimumWidth, wanted.width());
    const int height = std::max(kMinimumHeight, wanted.height());
    // Centred also when the receiver is narrower: the toast then overhangs both sides.
    const int x = (receiver->width() - width) / 2;
    // A receiver 800 wide puts a 500 wide toast at x = 150; one 400 wide puts it at -50.
    m_view->setGeometry(x, 0, width, height);
}

void QNMessageHUD::appear() {
    m_ui->textView->setText(m_text);
    controls::loadBundleResources();
    const qreal ratio = m_view->devicePixelRatioF();
    const QIcon icon(QStringLiteral(":/images/%1.svg").arg(hudImageName(m_type)));
    m_ui->iconImageView->setPixmap(icon.pixmap(m_ui->iconImageView->size(), ratio));
    const std::optional<controls::NamedColor> colour = controls::NamedColor::named(hudColorName(m_type));
    hudView()->setBackgroundColor(colour ? colour->resolved() : QColor());
    // Read out by screen readers, as a message that was not asked for.
    QAccessibleEvent alert(m_ui->textView, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    if (m_autoDisappear)
        QTimer::singleShot(m_disappearTime, this, &QNMessageHUD::fadeOut);
}

void QNMessageHUD::fadeOut() {
    if (!m_view)
        return;
    // Deletion is deferred because this runs inside a signal of an animation that the view owns
    // through the controller; deleting the view here would destroy the sender while it is still
    // emitting.
    animateOpacity(0, [view = m_view] {
        if (view)
            view->deleteLater();
    });
}

void QNMessageHUD::animateOpacity(qreal to, std::function<void()> done) {
    auto* animation = new QPropertyAnimation(m_view, "alpha", this);
    animation->setDuration(kFadeMilliseconds);
    animation->setStartValue(hudView()->alpha());
    animation->setEndValue(to);
    if (done)
        connect(animation, &QPropertyAnimation::finished, this, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool QNMessageHUD::eventFilter(QObject* watched, QEvent* event) {
    // On a hidden receiver the Show event comes only once the receiver is shown, so the display
    // time counts from then. The flag keeps a later Show from starting a second timer.
    if (watched == m_view && event->type() == QEvent::Show && !m_appeared) {
        m_appeared = true;
        appear();
    } else if (m_view && watched == m_view->parentWidget() && event->type() == QEvent::Resize) {
        placeOn(m_view->parentWidget());
    }
    return QObject::eventFilter(watched, event);
}

void showHUD(QWidget* view, const QString& text, HudType type, bool autoDisappear) {
    if (!view)
        return;
    QMetaObject::invokeMethod(
        view,
        [view, text, type, autoDisappear] {
            auto* hud = new QNMessageHUD;
            hud->setText(text);
            hud->setType(type);
            hud->setAutoDisappear(autoDisappear);
            hud->present(view);
        },
        Qt::QueuedConnection);
}

void hideHUD(QWidget* view) {
    if (!view)
        return;
    QMetaObject::invokeMethod(
        view,
        [view] {
            // The result is a separate list, so deleting toasts does not disturb the loop.
            const QList<HUDNSView*> toasts = view->findChildren<HUDNSView*>(Qt::FindDirectChildrenOnly);
            for (HUDNSView* toast : toasts)
                delete toast;
        },
        Qt::QueuedConnection);
}
