/*
 * Keeps a promotion's texts, icon and address as plain fields and copies them into a form window
 * that is built on demand. The setters do not touch the widgets, so a new value becomes visible
 * when showWindow() next runs setUpUI(). The download address is the exception: it is read at the
 * moment of the click.
 */
#include "app/Promotion/StartUpPromotion/StartUpPromotionWindowController.h"

#include "platform/core/Workspace.h"
#include "platform/widgets/WindowActivation.h"
#include "ui_StartUpPromotionWindow.h"

#include <QPixmap>

StartUpPromotionWindowController::StartUpPromotionWindowController(QObject* parent)
    : QObject(parent) {}

StartUpPromotionWindowController::~StartUpPromotionWindowController() = default;

QWidget* StartUpPromotionWindowController::window() {
    if (!m_window) {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
        m_ui = std::make_unique<Ui::StartUpPromotionWindow>();
        m_ui->setupUi(m_window.get());
        connect(m_ui->downloadBtn, &QPushButton::clicked, this, [this] { clickDownload(); });
        setUpUI();
    }
    return m_window.get();
}

void StartUpPromotionWindowController::setUpUI() {
    const qreal ratio = m_window->devicePixelRatioF();
    QPixmap icon = QPixmap::fromImage(m_promotionIcon);
    if (!icon.isNull()) {
        // Scaled in physical pixels: a 64 by 64 label at ratio 2 gets a pixmap up to 128 pixels
        // wide, which the ratio set next draws at 64.
        icon = icon.scaled(m_ui->iconImage->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        icon.setDevicePixelRatio(ratio);
    }
    m_ui->iconImage->setPixmap(icon);
    m_ui->promotionTitle->setText(m_promotionTitleString.value_or(QString()));
    m_ui->promotionDesc->setText(m_promotionDescString.value_or(QString()));
    m_ui->downloadBtn->setText(m_btnTextString.value_or(QString()));
    m_ui->downloadBtn->setVisible(!m_ui->downloadBtn->text().isEmpty());
    m_window->setWindowTitle(m_promotionTitleString.value_or(QString()));
}

void StartUpPromotionWindowController::showWindow() {
    // Noted before window() creates and fills the window, so the first showing does not fill it
    // twice.
    const bool loaded = m_window != nullptr;
    window();
    // A later promotion in the same run shows its own texts, not the first one's.
    if (loaded)
        setUpUI();
    platform::WindowActivation::bringForward(m_window.get());
}

void StartUpPromotionWindowController::clickDownload() {
    if (m_downloadUrl)
        platform::Workspace::open(*m_downloadUrl);
}
