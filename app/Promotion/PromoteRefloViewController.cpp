/*
 * Fills the promotion's labels from a strings table of its own and carries out its two controls.
 * The texts are set once, in the constructor, with the receiver's name read from
 * PromoteRefloManager. Both controls report through usageEvent, which the manager connects to when
 * it makes this widget, and ticking the check box also reaches back to the manager to close the
 * popover.
 */
#include "app/Promotion/PromoteRefloViewController.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Discovery/KelvraSSDPDiscovery.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/PromoteRefloManager.h"
#include "platform/core/PreferredLocalization.h"
#include "platform/core/StringsTable.h"
#include "ui_PromoteRefloViewController.h"

PromoteRefloViewController::PromoteRefloViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PromoteRefloViewController>()) {
    m_ui->setupUi(this);
    setUpUI();
    connect(m_ui->tryBtn, &QPushButton::clicked, this, &PromoteRefloViewController::tryReflo);
    connect(m_ui->neverRemindBtn, &QCheckBox::clicked, this, &PromoteRefloViewController::neverRemindReflo);
    // The size is taken last, once the labels hold their texts.
    adjustSize();
}

PromoteRefloViewController::~PromoteRefloViewController() = default;

QString PromoteRefloViewController::refloLocalizedString(const QString& key) {
    braxen::Bundle::ensureLoaded();
    const QString language =
        platform::preferredLocalization(braxen::Bundle::localizations(), platform::userLanguages())
            .value_or(QStringLiteral("en"));
    // The fallback works key by key: a table that loads but lacks the key still leads on to the
    // English one. With English as the language, the same table is simply tried twice.
    for (const QString& candidate : {language, QStringLiteral("en")}) {
        const auto table = platform::StringsTable::load(
            QStringLiteral(":/%1.lproj/PromoteRefloLocalizable.strings").arg(candidate));
        if (table)
            if (auto text = table->value(key))
                return *text;
    }
    return QString();
}

void PromoteRefloViewController::setUpUI() {
    m_ui->titleLabel->setText(refloLocalizedString(QStringLiteral("PromoteReflo.Popover.Title"))
                                  .arg(PromoteRefloManager::shared().deviceName()));
    m_ui->descLabel->setText(refloLocalizedString(QStringLiteral("PromoteReflo.Popover.Msg")));
    m_ui->tryBtn->setText(refloLocalizedString(QStringLiteral("PromoteReflo.Popover.Try")));
    m_ui->neverRemindBtn->setText(refloLocalizedString(QStringLiteral("PromoteReflo.Popover.NotRemind")));
}

void PromoteRefloViewController::tryReflo() {
    // A window of its own, not a sheet of the frameless popover.
    promotion::openConfiguredPage(braxen::Addresses::mirroringStorePage, promotion::BundledPage::store,
                                  nullptr);
    Q_EMIT usageEvent(QStringLiteral("PromoteReflo"), {{QStringLiteral("Action"), QStringLiteral("try")}});
}

void PromoteRefloViewController::neverRemindReflo() {
    const bool ticked = m_ui->neverRemindBtn->isChecked();
    // The stored setting is the opposite of the tick: ticked stores false, unticked stores true.
    QNDefaults::set(!ticked, QStringLiteral("enableRefloMonitor"));
    // Unticking only restores the setting; it starts no search, closes nothing and reports no
    // event.
    if (!ticked)
        return;
    KelvraSSDPDiscovery::shared().stopDiscovery(false);
    PromoteRefloManager::shared().closePopover();
    Q_EMIT usageEvent(QStringLiteral("PromoteReflo"),
                      {{QStringLiteral("Action"), QStringLiteral("neverRemind")}});
}
