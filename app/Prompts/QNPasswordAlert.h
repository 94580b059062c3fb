#pragma once

#include "app/Prompts/Question.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLabel;
class QNLABaseWrapper;
class QNPasswordView;
class QPushButton;
class QVBoxLayout;

/// What the password alert asks for, which chooses its message.
enum class QNPasswordAlertPurpose { preview, extract };

/// The password alert of a preview: a message, the remembered archive passwords as its
/// accessory (QNPasswordView) and two buttons, answering 1000 for the first and 1001 for the
/// second. Made only by make(); shown with platform::Sheet::present().
class QNPasswordAlert : public QDialog {
    Q_OBJECT
public:
    /// What the alert offers from the password book for an archive: every remembered archive
    /// password, oldest first, and the one remembered for this archive.
    struct Book {
        QStringList remembered;
        std::optional<QString> archivesOwn;
        /// Reads them for the archive of that name and size, none without a name. The book's key
        /// comes from the keychain, which may wait for a prompt: never on the main thread.
        static Book read(const std::optional<QString>& fileName, qint64 size);
    };

    /// The alert offering what `book` holds, a child of the window; main thread.
    static QNPasswordAlert* make(const Book& book, QNPasswordAlertPurpose purpose, QWidget* window);

    /// The accessory, or none when it could not be made.
    QNPasswordView* accessoryView() const { return m_accessory; }
    QPushButton* button(int index) const;

private:
    explicit QNPasswordAlert(QWidget* window);
    void setMessage(const QString& message);
    void setAccessoryView(QNPasswordView* view);

    QLabel* m_message = nullptr;
    QVBoxLayout* m_content = nullptr;
    QNPasswordView* m_accessory = nullptr;
    QList<QPushButton*> m_buttons;
};

/// Turns the answer of a password alert into the password that the waiting job gets: the first
/// button answers the accessory's text (and counts as a use of the password book), any other answer (the
/// second button, a window that closed) the empty text, and stops the preview's job when the wrapper is a
/// preview's.
void handlePasswordAlertResponse(int response, const std::shared_ptr<QNLABaseWrapper>& wrapper,
                                 const Question<QString>::Ptr& answer, const QNPasswordAlert* alert);

/// Turns the answer of a continue-after-error alert into the job's answer: yes for the first
/// button, no for anything else.
void handleConfirmAlertResponse(int response, const Question<bool>::Ptr& answer);
