/*
 * Wraps the generated form of the alert's accessory: the owner fills the combo box and reads its
 * text, and clicks on the switch are passed on to checkboxHandler.
 */
#include "app/Prompts/QNPasswordView.h"

#include "app/Prompts/RememberPasswordCheckBox.h"
#include "ui_QNPasswordView.h"

QNPasswordView::QNPasswordView(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::QNPasswordView>()) {
    m_ui->setupUi(this);
    // The list is chosen from, not completed into: a completion would change a typed password.
    m_ui->pwdComboBox->setCompleter(nullptr);
    connect(m_ui->checkBox, &RememberPasswordCheckBox::rememberingChanged, this,
            &QNPasswordView::clickCheckBox);
}

QNPasswordView::~QNPasswordView() = default;

QComboBox* QNPasswordView::pwdComboBox() const {
    return m_ui->pwdComboBox;
}

QCheckBox* QNPasswordView::checkBox() const {
    return m_ui->checkBox;
}

void QNPasswordView::setCheckboxTitle(const std::optional<QString>& title) {
    // The optional is kept as given, so checkboxTitle() can tell no title from an empty one,
    // though both show no text.
    m_checkboxTitle = title;
    m_ui->checkBox->setText(title.value_or(QString()));
}

void QNPasswordView::setCandidatePasswords(const std::optional<QStringList>& passwords) {
    m_candidatePasswords = passwords;
    // No list leaves the rows as they were; an empty list clears them and selects nothing.
    if (!passwords)
        return;
    QComboBox* box = m_ui->pwdComboBox;
    box->setCurrentIndex(-1);
    box->clear();
    box->addItems(*passwords);
    if (!passwords->isEmpty())
        box->setCurrentIndex(0);
}

void QNPasswordView::clickCheckBox(bool on) {
    if (checkboxHandler)
        checkboxHandler(on);
}
