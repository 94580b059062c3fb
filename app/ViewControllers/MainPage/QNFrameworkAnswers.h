#pragma once

#include "archive/QNLAWrapper.h"

#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <memory>
#include <mutex>

class QNViewController;

/// Answers the archive library's questions for every extraction job of the main page. The
/// library asks on its own threads and waits; the questions are put to the user on the main
/// thread. A waiting question wakes on the answer, when its job is stopped, and when the page
/// goes away, so no worker waits for a window that no longer exists.
class QNFrameworkAnswers : public QNLAWrapperDelegate {
public:
    explicit QNFrameworkAnswers(QNViewController* page);
    ~QNFrameworkAnswers() override;

    /// The page is going: every waiting question is answered with no.
    void close();

    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper& wrapper) override;
    bool unarchiverContinueWithError(QNLAWrapper& wrapper) override;
    void unarchiverDidExtracted(QNLAWrapper& wrapper, int numberOfItemsExtracted,
                                int numberOfParsedItems) override;

    /// The item count line of a row: how many are done (extracted minus one), of how many
    /// when the total is known.
    static QString extractedItemCountText(int extracted, int parsed);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        QPointer<QNViewController> page; // read on the main thread only
        QPointer<QWidget> presenter;     // copied under the mutex for the password sheet
    };
    std::shared_ptr<State> m_state;
};
