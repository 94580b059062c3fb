#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Prompts/Question.h"
#include "archive/QNPasswordAnswer.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QNLAWrapper;
class QWidget;

using PasswordQuestion = Question<QNPasswordAnswer>;

/// The blocking password prompt of an extraction's password question.
class PasswordPrompt {
public:
    PasswordPrompt() = delete;

    /// Shows the password sheet for the archive on the presenter's window (after the sheets that
    /// wait there) and blocks the calling job thread until it is answered; never call it on the
    /// main thread. The sheet offers the password book only while it holds passwords the job has
    /// not tried. Answers the typed or chosen password, the book to try (which raises the
    /// wrapper's isTry), or a cancel: the person's, or when the job stopped, the presenter went
    /// away or the application quit first.
    static QNPasswordAnswer requestPasswordSynchronously(const QNFile& file,
                                                         const std::shared_ptr<QNLAWrapper>& wrapper,
                                                         QPointer<QWidget> presenter);

    /// Presents the sheet for a question, on the main thread; the sheet settles the question
    /// when it is answered or goes away. Without a presenter in a shown window it is cancelled.
    /// `book` is the password book; `untried` picks those of its passwords that the asking job
    /// has not tried.
    static void present(const PasswordQuestion::Ptr& question, const QNFile& file, QWidget* presenter,
                        const QStringList& book,
                        std::function<QStringList(const QStringList& book)> untried = {});
};
