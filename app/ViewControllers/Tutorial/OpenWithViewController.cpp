/*
 * Fills a static page with its localized texts and ties its button to closing the tutorial. All
 * the set-up happens in the constructor, so the texts are fixed from then on.
 */
#include "app/ViewControllers/Tutorial/OpenWithViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Tutorial/TutorialPageStyle.h"
#include "ui_OpenWithViewController.h"

OpenWithViewController::OpenWithViewController(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::OpenWithViewController>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("openWith"));
    braxen::styleTutorialPage(ui->pageImage, ui->titleTextField);
    ui->titleTextField->setText(localizedString(QStringLiteral("Welcome.OpenWith.title")));
    ui->contentTextField->setText(localizedString(QStringLiteral("Welcome.OpenWith.content")));
    ui->confirmBtn->setText(localizedString(QStringLiteral("Welcome.OpenWith.btn")));
    connect(ui->confirmBtn, &QPushButton::clicked, this, &OpenWithViewController::closeTutorial);
}

OpenWithViewController::~OpenWithViewController() = default;

void OpenWithViewController::closeTutorial() {
    // window() is the top-level widget that holds this page, so the whole tutorial closes and not
    // just the page.
    window()->close();
}
