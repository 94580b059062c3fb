/*
 * Asks for an archive's password with the remembered ones on offer, and turns the code the alert
 * closes with into the answer for a waiting job. Book::read() fetches the passwords beforehand,
 * off the main thread; make() then builds the alert from that copy without going to the password
 * manager. The two handler functions map the code to a password or to a yes or no, and both take
 * every code but the first button's as a refusal.
 */
#include "app/Prompts/QNPasswordAlert.h"

#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Prompts/QNErrorAlert.h"
#include "app/Prompts/QNPasswordView.h"
#include "archive/QNLAPreviewWrapper.h"
#include "platform/core/UsageReports.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <cstdio>

QNPasswordAlert::QNPasswordAlert(QWidget* window)
    : QDialog(window) {
    controls::loadBundleResources();
    setObjectName(QStringLiteral("QNPasswordAlert"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("alertIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/images/archive_icon.svg")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(icon, 0, Qt::AlignTop);

    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_content->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QString titles[] = {localizedString(QStringLiteral("QNPasswordAlert.Pwd.Cancel")),
                              localizedString(QStringLiteral("QNPasswordAlert.Pwd.OK"))};
    // The second button stands left of the first, as the desktop's alerts place them.
    auto* second = new QPushButton(titles[0], this);
    auto* first = new QPushButton(titles[1], this);
    first->setObjectName(QStringLiteral("alertButton0"));
    second->setObjectName(QStringLiteral("alertButton1"));
    // Return presses the first button. The second is not auto-default, so it does not become the
    // default button by taking the focus.
    first->setDefault(true);
    first->setAutoDefault(true);
    second->setAutoDefault(false);
    // The buttons close with the alert codes 1000 and 1001. Escape still closes a QDialog with 0,
    // which the handlers treat like the second button.
    connect(first, &QPushButton::clicked, this, [this] { done(alertFirstButtonReturn); });
    connect(second, &QPushButton::clicked, this, [this] { done(alertSecondButtonReturn); });
    buttons->addWidget(second);
    buttons->addWidget(first);
    // Kept in the order of the return codes, not of the screen: button(0) is the confirming one on
    // the right.
    m_buttons = {first, second};
    m_content->addStretch(1);
    m_content->addLayout(buttons);
    layout->addLayout(m_content, 1);
    setMinimumWidth(420);
}

QPushButton* QNPasswordAlert::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void QNPasswordAlert::setMessage(const QString& message) {
    m_message->setText(message);
}

void QNPasswordAlert::setAccessoryView(QNPasswordView* view) {
    m_accessory = view;
    // Index 1 is the place right after the message and above the stretch and the buttons.
    m_content->insertWidget(1, view);
}

QNPasswordAlert::Book QNPasswordAlert::Book::read(const std::optional<QString>& fileName, qint64 size) {
    Book book;
    book.remembered = QNPasswordManager::shared().retrievePasswords();
    // Without a name archivesOwn stays empty, and make() then starts with a blank choice.
    if (fileName)
        book.archivesOwn = QNPasswordManager::shared().retrievePasswordMatching(*fileName, size);
    return book;
}

QNPasswordAlert* QNPasswordAlert::make(const Book& book, QNPasswordAlertPurpose purpose, QWidget* window) {
    auto* alert = new QNPasswordAlert(window);
    alert->setWindowTitle(localizedString(QStringLiteral("QNPasswordAlert.Pwd.Title")));
    alert->setMessage(purpose == QNPasswordAlertPurpose::extract
                          ? localizedString(QStringLiteral("QNPasswordAlert.Pwd.Message"))
                          : localizedString(QStringLiteral("QNPasswordAlert.Pwd.Message.Preview")));

    auto* view = new QNPasswordView(alert);
    view->setCheckboxTitle(localizedString(QStringLiteral("QNPasswordAlert.Pwd.Remember")));

    QStringList candidates;
    QSet<QString> seen;
    // Repeated passwords are dropped and the first of each stays in place: "a", "b", "a" becomes
    // "a", "b".
    for (const QString& password : book.remembered) {
        if (!seen.contains(password)) {
            seen.insert(password);
            candidates << password;
        }
    }
    view->setCandidatePasswords(candidates);

    bool selected = false;
    if (book.archivesOwn) {
        // The row is looked up in the list without duplicates, because that is what the combo box
        // holds. With "a", "b" on offer and "b" as the archive's own password, row 1 is selected.
        const qsizetype index = candidates.indexOf(*book.archivesOwn);
        if (index >= 0) {
            view->pwdComboBox()->setCurrentIndex(int(index));
            selected = true;
        }
    }
    // setCandidatePasswords() selects the first row, which here would suggest a password
    // remembered for something else. A blank row is put in front instead: "a", "b" becomes "",
    // "a", "b" with the blank selected.
    if (!selected)
        view->setCandidatePasswords(QStringList{QString()} + candidates);

    // The state is a setting, never a password, and goes to standard output as a diagnostic.
    view->checkboxHandler = [](bool on) {
        std::fputs(on ? "true\n" : "false\n", stdout);
        std::fflush(stdout);
    };
    alert->setAccessoryView(view);
    view->pwdComboBox()->setFocus();
    return alert;
}

void handlePasswordAlertResponse(int response, const std::shared_ptr<QNLABaseWrapper>& wrapper,
                                 const Question<QString>::Ptr& answer, const QNPasswordAlert* alert) {
    if (response == alertFirstButtonReturn) {
        // Without an alert or an accessory the answer is the empty text, the same as for a
        // refusal.
        const QNPasswordView* view = alert ? alert->accessoryView() : nullptr;
        answer->answer(view ? view->pwdComboBox()->currentText() : QString());
        platform::UsageReports::event(QStringLiteral("Passwordbook_Extract"));
        return;
    }
    // Set before the answer, so that the job released by it finds the flag. The empty text alone
    // could also be a confirmed blank entry; the flag tells the two apart. The cast gives null for
    // other wrappers and for none, and they are left as they are.
    if (auto preview = std::dynamic_pointer_cast<QNLAPreviewWrapper>(wrapper))
        preview->setIsStopExtract(true);
    answer->answer(QString());
}

void handleConfirmAlertResponse(int response, const Question<bool>::Ptr& answer) {
    // 1000 answers true; 1001 and the 0 of a dismissed dialog answer false.
    answer->answer(response == alertFirstButtonReturn);
}
