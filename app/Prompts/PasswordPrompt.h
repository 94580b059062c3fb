#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Prompts/Question.h"

#include <QPointer>
#include <QString>
#include <memory>

class QNLAWrapper;
class QWidget;

/// How the person answered one password sheet.
struct PasswordAnswer {
    /// The typed or chosen password; empty for none.
    QString password;
    /// The person chose to try the password book instead of a password.
    bool isTry = false;
    bool isCancel = false;
};

using PasswordQuestion = Question<PasswordAnswer>;

/// The blocking password prompt of an extraction's password question.
class PasswordPrompt {
public:
    PasswordPrompt() = delete;

    /// Shows the password sheet for the archive on the presenter's window (after the sheets that
    /// wait there) and blocks the calling job thread until it is answered; never call it on the
    /// main thread. Answers the password to try, or the empty text when the person cancelled,
    /// chose to try the password book (which raises the wrapper's isTry and isCancel), or when
    /// the job stopped, the presenter went away or the application quit first.
    static QString requestPasswordSynchronously(const QNFile& file,
                                                const std::shared_ptr<QNLAWrapper>& wrapper,
                                                QPointer<QWidget> presenter);

    /// Presents the sheet for a question, on the main thread; the sheet settles the question
    /// when it is answered or goes away. Without a presenter in a shown window it is cancelled.
    static void present(const PasswordQuestion::Ptr& question, const QNFile& file, QWidget* presenter);

    /// The text handed to the archive library for an answer.
    static QString passwordFor(const PasswordAnswer& answer);
};
