/*
 * Places a rounded banner along the bottom of a container widget and starts the installed media
 * player from it. attach() makes the banner both a child and an event filter of the container, so
 * a resize of the container runs place() again, and removeFromSuperview() undoes both. A palette
 * change leads to refreshAppearance() in the subclass; since setBackground() changes the palette
 * itself, a flag keeps the two from calling each other without end.
 */
#include "app/Promotion/PlayerPromotion.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/QNError.h"
#include "app/Common/Support/QNUtil.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/Sheet.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace promotion {

PlayerPromotion::PlayerPromotion(QWidget* parent)
    : QWidget(parent) {}

void PlayerPromotion::setUpOpenButton(QPushButton* button) {
    // Half the height becomes the corner radius, which rounds the ends fully: a minimum height of
    // 20 is raised to 28 and gives 14px.
    const int height = std::max(button->minimumHeight(), 28);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(0, 121, 252); color: white; border: none;"
                       " border-radius: %1px; padding: 0 18px; font-weight: 600; }"
                       "QPushButton:pressed { background: rgb(0, 98, 210); }")
            .arg(height / 2));
    button->setText(QNUtil::installedMediaPlayerURL().installed
                        ? localizedString(QStringLiteral("Promote.Button.Open"))
                        : localizedString(QStringLiteral("Promote.Button.Install")));
}

bool PlayerPromotion::openWithPlayer() {
    const QNUtil::MediaPlayer player = QNUtil::installedMediaPlayerURL();
    if (!player.installed || !player.url)
        return false;
    if (mediaFileURL)
        openMedia(*mediaFileURL, *player.url);
    else
        platform::Workspace::openApplication(player.url->fileName());
    // True means that an installed player was found, not that it started; openMedia() tells the
    // user itself when the start fails.
    return true;
}

void PlayerPromotion::openMedia(const QUrl& file, const QUrl& player) {
    if (platform::Workspace::openApplication(player.fileName(), {file}))
        return;
    platform::Sheet::Alert alert;
    alert.message = localizedDescription(QNError::openAppError);
    alert.informativeText = file.fileName();
    alert.buttons = {localizedString(QStringLiteral("Promote.Alert.OK"))};
    alert.cancelButton = 0;
    platform::Sheet::alert(window(), alert, window(), [](int) {});
}

void PlayerPromotion::setBackground(const QColor& color, const QColor& text) {
    m_background = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    // This sends a PaletteChange to the banner, and so into changeEvent(), before it returns.
    setPalette(palette);
    // The background colour is kept outside the palette, so the repaint is asked for here.
    update();
}

void PlayerPromotion::attach(QWidget* container) {
    setParent(container);
    container->installEventFilter(this);
    place();
    // setParent() leaves a widget hidden, so it is shown again, by now at its final place.
    show();
    raise();
}

void PlayerPromotion::removeFromSuperview() {
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    // Out of the parent at once, so that a lookup right after finds no stale banner.
    setParent(nullptr);
    deleteLater();
}

void PlayerPromotion::place() {
    QWidget* container = parentWidget();
    if (!container)
        return;
    const int margin = 12;
    // A container 500 wide gives 476, one 800 wide stops at 560, and one narrower than both
    // margins gives 0, not a negative width.
    const int width = std::max(std::min(container->width() - 2 * margin, 560), 0);
    // The parts are arranged before the height is asked for, since their arrangement can change
    // it.
    arrangeFor(width);
    // Wrapped text is as tall as the width makes it; the plain size hint knows no width.
    const int height =
        std::max(hasHeightForWidth() ? heightForWidth(width) : sizeHint().height(), minimumHeight());
    setGeometry((container->width() - width) / 2, container->height() - height - margin, width, height);
}

void PlayerPromotion::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void PlayerPromotion::changeEvent(QEvent* event) {
    // A new desktop palette reaches the banner as a change of its own palette; the banner's
    // own change of its text colour comes back here too, and is let pass.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) &&
        !m_refreshing) {
        m_refreshing = true;
        refreshAppearance();
        m_refreshing = false;
    }
    QWidget::changeEvent(event);
}

bool PlayerPromotion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace promotion
