/*
 * Switches the application between the platform's style and palette and a dark Fusion pair. The
 * start-up check and the portal signal both end in applyColorScheme, which keeps one shared record
 * of what the platform gave: a filled record means the dark pair is in force. The record must be
 * taken before the dark pair goes in, since it is the only way back.
 */
#include "app/Controls/Appearance.h"

#include "app/Common/Support/QNUtil.h"
#include "app/Controls/NamedColor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>
#include <utility>

namespace {

// Judges by contrast: text lighter than the window means dark, and equal lightness counts as
// light.
bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// What the platform gave before the dark appearance replaced it; none while it is not ours.
struct PlatformAppearance {
    // Kept by name because setStyle deletes the application's previous style, so a pointer to it
    // would dangle.
    QString style;
    QPalette palette;
};
std::optional<PlatformAppearance>& replacedAppearance() {
    static std::optional<PlatformAppearance> replaced;
    return replaced;
}

} // namespace

void applyDesktopAppearance(QApplication& application) {
    if (QNUtil::isDarkMode())
        controls::applyColorScheme(application, true);
    // Made once, for the life of the application.
    static auto* watcher = new controls::PortalAppearanceWatcher(application);
    Q_UNUSED(watcher);
}

namespace controls {

void applyColorScheme(QApplication& application, std::optional<bool> prefersDark) {
    std::optional<PlatformAppearance>& replaced = replacedAppearance();
    if (prefersDark.value_or(false)) {
        // A second dark request stops here; going on would record the dark pair as the platform's
        // own. A palette that is already dark is left alone too.
        if (replaced || paletteIsDark(QApplication::palette()))
            return;
        replaced = PlatformAppearance{application.style()->name(), QApplication::palette()};
        useDarkAppearance(application);
        return;
    }
    if (!replaced)
        return;
    // Empties the record while taking its content, so a later dark request records the platform's
    // look anew.
    const PlatformAppearance platform = *std::exchange(replaced, std::nullopt);
    // The factory returns null for a name it does not know; the current style then stays, but the
    // palette is still restored.
    if (QStyle* style = QStyleFactory::create(platform.style))
        application.setStyle(style);
    QApplication::setPalette(platform.palette);
}

PortalAppearanceWatcher::PortalAppearanceWatcher(QApplication& application)
    : QObject(&application)
    , m_application(application) {
    // The empty service name accepts the signal from any sender on that path.
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QDBusMessage)));
}

void PortalAppearanceWatcher::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != QLatin1String("org.freedesktop.appearance") ||
        arguments[1].toString() != QLatin1String("color-scheme"))
        return;
    QVariant scheme = arguments[2];
    // The value may arrive wrapped once more.
    while (scheme.userType() == qMetaTypeId<QDBusVariant>())
        scheme = scheme.value<QDBusVariant>().variant();
    // A value that is no number ends as no preference, which restores the platform's look just as
    // light does.
    bool ok = false;
    const uint number = scheme.toUInt(&ok);
    // 1 prefers dark, 2 prefers light, 0 says nothing.
    applyColorScheme(m_application, ok && number != 0 ? std::optional<bool>(number == 1) : std::nullopt);
}

void useDarkAppearance(QApplication& application) {
    // Fusion draws every standard widget from the palette alone.
    application.setStyle(new DarkFusionStyle);
    QApplication::setPalette(darkPalette());
}

DarkFusionStyle::DarkFusionStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DarkFusionStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    // Fusion paints the whole indicator first, because the edge below has to lie on top of it.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (!box && element != PE_IndicatorRadioButton)
        return;
    const bool focused = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (focused)
        return; // Fusion's focus edge is drawn in the highlight colour, which shows
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !box);
    QColor edge = option->palette.color(QPalette::Mid).lighter(170);
    if (!(option->state & State_Enabled))
        edge = option->palette.color(QPalette::Mid);
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // An outline with a one-pixel pen covers one pixel more than the rectangle's size, so a box 14
    // pixels wide is drawn with 13.
    if (box)
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    else
        painter->drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

} // namespace controls
