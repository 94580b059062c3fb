#include "app/ViewControllers/Tutorial/QNPageController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Tutorial/EnableContextMenuViewController.h"
#include "app/ViewControllers/Tutorial/OpenWithViewController.h"
#include "ui_QNPageController.h"

#include <QStyle>

QNPageController::QNPageController(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QNPageController>())
    , m_tutorialPages(allQNTutorials.begin(), allQNTutorials.end()) {
    ui->setupUi(this);
    ui->btnLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ui->btnRight->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui->btnLeft->setToolTip(localizedString(QStringLiteral("Welcome.Previous")));
    ui->btnRight->setToolTip(localizedString(QStringLiteral("Welcome.Next")));
    for (QNTutorials page : m_tutorialPages) {
        QWidget* controller = viewControllerForIdentifier(identifierForObject(page));
        Q_ASSERT(controller);
        ui->pageView->addWidget(controller);
    }
    connect(ui->btnLeft, &QToolButton::clicked, this, &QNPageController::navigateBack);
    connect(ui->btnRight, &QToolButton::clicked, this, &QNPageController::navigateForward);
    showPage(0);
}

QNPageController::~QNPageController() = default;

int QNPageController::selectedIndex() const {
    return ui->pageView->currentIndex();
}

QWidget* QNPageController::selectedViewController() const {
    return ui->pageView->currentWidget();
}

QWidget* QNPageController::viewControllerForIdentifier(const QString& identifier) const {
    const std::optional<QNTutorials> page = qnTutorialsFromRawValue(identifier);
    if (!page)
        return nullptr;
    switch (*page) {
    case QNTutorials::finderExtension:
        return new EnableContextMenuViewController();
    case QNTutorials::openWith:
        return new OpenWithViewController();
    }
    return nullptr;
}

void QNPageController::didTransitionToObject(std::optional<QNTutorials> page) {
    if (!page)
        return;
    const bool first = *page == QNTutorials::finderExtension;
    ui->btnLeft->setEnabled(!first);
    ui->btnRight->setEnabled(first);
}

void QNPageController::navigateForward() {
    showPage(selectedIndex() + 1);
}

void QNPageController::navigateBack() {
    showPage(selectedIndex() - 1);
}

void QNPageController::showPage(int index) {
    if (index < 0 || index >= m_tutorialPages.size())
        return;
    ui->pageView->setCurrentIndex(index);
    QString dots;
    for (int i = 0; i < m_tutorialPages.size(); ++i)
        dots += i == index ? QChar(0x25CF) : QChar(0x25CB);
    ui->pageIndicator->setText(dots);
    didTransitionToObject(m_tutorialPages.at(index));
}
