/*
 * Builds the tutorial pages up front, in the order of allQNTutorials, and switches between them.
 * Every change of page goes through showPage(), which checks the index, switches the stack, starts
 * the slide, redraws the dots and sets the buttons. An index in the stack is also an index in
 * m_tutorialPages, so both must keep the same order.
 */
#include "app/ViewControllers/Tutorial/QNPageController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Tutorial/EnableContextMenuViewController.h"
#include "app/ViewControllers/Tutorial/OpenWithViewController.h"
#include "app/ViewControllers/Tutorial/TutorialPageStyle.h"
#include "ui_QNPageController.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <cstdio>

QNPageController::QNPageController(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QNPageController>())
    , m_tutorialPages(allQNTutorials.begin(), allQNTutorials.end()) {
    ui->setupUi(this);
    updateArrows();
    ui->btnLeft->setToolTip(localizedString(QStringLiteral("Welcome.Previous")));
    ui->btnRight->setToolTip(localizedString(QStringLiteral("Welcome.Next")));
    for (QNTutorials page : m_tutorialPages) {
        QWidget* controller = viewControllerForIdentifier(identifierForObject(page));
        Q_ASSERT(controller);
        ui->pageView->addWidget(controller);
    }
    connect(ui->btnLeft, &QToolButton::clicked, this, &QNPageController::navigateBack);
    connect(ui->btnRight, &QToolButton::clicked, this, &QNPageController::navigateForward);
    // The widget is not visible yet, so this sets the dots and buttons without a slide.
    showPage(0);
}

QNPageController::~QNPageController() = default;

void QNPageController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The arrows are drawn from the palette and would keep their old colours after a switch of
    // theme.
    if (event->type() == QEvent::PaletteChange)
        updateArrows();
}

void QNPageController::updateArrows() {
    ui->btnLeft->setIcon(braxen::tutorialArrow(false, palette()));
    ui->btnRight->setIcon(braxen::tutorialArrow(true, palette()));
}

int QNPageController::selectedIndex() const {
    return ui->pageView->currentIndex();
}

QWidget* QNPageController::selectedViewController() const {
    return ui->pageView->currentWidget();
}

// The caller takes ownership: each call makes a new page without a parent, and the constructor
// hands it to the stack.
QWidget* QNPageController::viewControllerForIdentifier(const QString& identifier) const {
    std::puts(qPrintable(identifier));
    std::fflush(stdout);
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
    // Being first decides both buttons, which works because there are two pages: whatever is not
    // first is last. A page in between would have its right button disabled.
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

// Called after the stack has switched, so the grab here shows the new page and `before` the old
// one. For pages 400 wide the strip is 800: going forward the old page is drawn at 0 and the new
// one at 400, and the strip moves from 0 to -400. Going back, the new page is at 0 and the strip
// moves from -400 to 0.
void QNPageController::slide(const QPixmap& before, bool forward) {
    // The pages lie side by side on a strip: a picture of both moves across while the new page
    // is already in place beneath it, so the page is usable at once.
    const QPixmap after = ui->pageView->grab();
    const QSize size = ui->pageView->size();
    // Sized in device pixels to stay sharp: 400 by 300 at a ratio of 2 gives a pixmap of 1600 by
    // 600.
    QPixmap strip(QSize(size.width() * 2, size.height()) * before.devicePixelRatio());
    strip.setDevicePixelRatio(before.devicePixelRatio());
    strip.fill(Qt::transparent);
    {
        QPainter painter(&strip);
        painter.drawPixmap(forward ? 0 : size.width(), 0, before);
        painter.drawPixmap(forward ? size.width() : 0, 0, after);
    }
    auto* picture = new QLabel(ui->pageView);
    picture->setPixmap(strip);
    picture->resize(size.width() * 2, size.height());
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->show();
    // The animation is the picture's child, so deleting the picture at the end removes both.
    auto* animation = new QPropertyAnimation(picture, "pos", picture);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(QPoint(forward ? 0 : -size.width(), 0));
    animation->setEndValue(QPoint(forward ? -size.width() : 0, 0));
    connect(animation, &QPropertyAnimation::finished, picture, &QObject::deleteLater);
    animation->start();
}

void QNPageController::showPage(int index) {
    // Stepping past either end is ignored, so navigateBack() and navigateForward() need no check
    // of their own.
    if (index < 0 || index >= m_tutorialPages.size())
        return;
    const int from = ui->pageView->currentIndex();
    QPixmap before;
    // The old page must be grabbed before the index changes; a null pixmap afterwards means no
    // slide.
    if (isVisible() && from != index)
        before = ui->pageView->grab();
    ui->pageView->setCurrentIndex(index);
    if (!before.isNull())
        slide(before, index > from);
    QString dots;
    // A filled circle marks the current page: index 0 of two gives a filled one, then an empty
    // one.
    for (int i = 0; i < m_tutorialPages.size(); ++i)
        dots += i == index ? QChar(0x25CF) : QChar(0x25CB);
    ui->pageIndicator->setText(dots);
    didTransitionToObject(m_tutorialPages.at(index));
}
