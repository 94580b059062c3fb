/*
 * Gives each window a queue of dialogs that take turns. A dialog handed over first has its
 * completion tied to both its finish and its destruction, then joins the queue of its parent's
 * top-level window, which opens it once its turn comes and deletes it after it finishes. A dialog
 * without a parent skips the queue and opens at once. Alerts are message boxes sent down the same
 * path, answering with a button index in place of the dialog's result.
 */
#include "platform/widgets/Sheet.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace platform {

namespace {

const QString queueName = QStringLiteral("platformSheetQueue");

/// The sheets of one window; lives as a child of the window and goes with it.
class SheetQueue : public QObject {
public:
    explicit SheetQueue(QWidget* window)
        : QObject(window)
        , m_window(window) {
        setObjectName(queueName);
        window->installEventFilter(this);
    }
    // Runs while the window is torn down, so sheets still alive get their answer; those deleted
    // earlier have become null pointers and are skipped.
    ~SheetQueue() override { cancelAll(); }

    // The queue is found by its object name among the window's direct children, so no table of
    // windows is needed. With create false, a window without a queue gives null.
    static SheetQueue* of(QWidget* window, bool create) {
        auto* queue = window->findChild<SheetQueue*>(queueName, Qt::FindDirectChildrenOnly);
        if (!queue && create)
            queue = new SheetQueue(window);
        return queue;
    }

    void enqueue(QDialog* dialog) {
        m_waiting << dialog;
        connect(dialog, &QDialog::finished, this, [this, dialog] { finished(dialog); });
        if (!m_current)
            openNext();
    }

    int count() const {
        int n = m_current ? 1 : 0;
        // A waiting dialog deleted elsewhere leaves a null entry, which is not counted: one open
        // and two waiting, one of them deleted, make 2.
        for (const auto& dialog : m_waiting)
            n += dialog ? 1 : 0;
        return n;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window may still refuse to close; look once its own handling is done.
        if (watched == m_window && event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_window->isVisible())
                        cancelAll();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void openNext() {
        while (!m_waiting.isEmpty()) {
            QPointer<QDialog> next = m_waiting.takeFirst();
            if (!next)
                continue;
            // Set before open(), so that a sheet handed over while this one opens waits its turn.
            m_current = next;
            next->setWindowModality(Qt::WindowModal);
            next->open();
            return;
        }
    }

    // Reached by the open sheet and by a waiting one rejected before it was shown; only the end of
    // the open one passes the turn on. The dialog is still emitting its signal here, hence
    // deleteLater().
    void finished(QDialog* dialog) {
        m_waiting.removeAll(dialog);
        dialog->deleteLater();
        if (dialog != m_current)
            return;
        m_current = nullptr;
        if (!m_cancelling)
            openNext();
    }

    void cancelAll() {
        // In queue order; while cancelling, the end of one sheet opens no other.
        m_cancelling = true;
        // Each reject() leads to finished(), which edits m_waiting, so the loop walks a copy. A
        // dialog that was not yet shown emits finished on reject() too, which is how a waiting
        // sheet gets its answer.
        const auto waiting = m_waiting;
        m_waiting.clear();
        if (m_current)
            m_current->reject();
        m_current = nullptr;
        for (const auto& dialog : waiting) {
            if (dialog)
                dialog->reject();
        }
        m_cancelling = false;
    }

    QWidget* m_window;
    QPointer<QDialog> m_current;
    QList<QPointer<QDialog>> m_waiting;
    bool m_cancelling = false;
};

// Passes on the first result only. An accepted dialog gives 1; the Rejected that its later
// destruction brings is then dropped.
struct Answer {
    std::function<void(int)> completion;
    bool given = false;

    void give(int result) {
        if (given)
            return;
        // Set before the call, so that a second call arriving from within the completion does
        // nothing.
        given = true;
        if (completion)
            completion(result);
    }
};

} // namespace

void Sheet::present(QDialog* dialog, QObject* context, std::function<void(int result)> completion) {
    auto answer = std::make_shared<Answer>(Answer{std::move(completion)});
    QObject* receiver = context ? context : static_cast<QObject*>(dialog);
    // Connected before the queue's own handler. Slots in one thread run in order of connection, so
    // the answer goes out before the next sheet opens.
    QObject::connect(dialog, &QDialog::finished, receiver, [answer](int result) { answer->give(result); });
    // A dialog deleted with its window before it finished is a cancelled one.
    QObject::connect(dialog, &QObject::destroyed, context ? context : qApp,
                     [answer] { answer->give(QDialog::Rejected); });
    // Deletion is left to the deleteLater() calls tied to finished, here and in the queue.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget* parent = dialog->parentWidget();
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window) {
        QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        dialog->open();
        return;
    }
    SheetQueue::of(window, true)->enqueue(dialog);
}

QMessageBox* Sheet::alert(QWidget* window, const Alert& alert, QObject* context,
                          std::function<void(int button)> completion) {
    auto* box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("alert"));
    switch (alert.style) {
    case Alert::Style::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case Alert::Style::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Alert::Style::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    // Before the box is laid out and shown, so that its size makes room for the icon.
    if (!alert.icon.isNull())
        box->setIconPixmap(alert.icon.pixmap(QSize(64, 64), box->devicePixelRatio()));
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    // The box gives its text format to the main text only; an informative text is often a file's
    // name, which must never be read as markup.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // At least one title results, which constFirst() below relies on.
    const QStringList titles = alert.buttons.isEmpty()
                                   ? QStringList{QApplication::translate("platform::Sheet", "OK")}
                                   : alert.buttons;
    QList<QPushButton*> buttons;
    for (int i = 0; i < titles.size(); ++i) {
        const bool cancel = alert.cancelButton == i;
        QPushButton* button =
            box->addButton(titles.at(i), cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        buttons << button;
    }
    box->setDefaultButton(buttons.constFirst());
    // An index outside the list counts as no cancel button: with two titles, 5 becomes -1.
    const int cancelIndex =
        alert.cancelButton && *alert.cancelButton >= 0 && *alert.cancelButton < buttons.size()
            ? *alert.cancelButton
            : -1;
    // Without a cancel button Escape answers nothing, unless the alert has only the one button.
    if (cancelIndex >= 0)
        box->setEscapeButton(buttons.at(cancelIndex));

    // Stays -1 until a button is clicked. The box emits buttonClicked before finished, so the
    // index is in place when the completion reads it.
    auto pressed = std::make_shared<int>(-1);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [pressed, buttons](QAbstractButton* button) {
        *pressed = int(buttons.indexOf(static_cast<QPushButton*>(button)));
    });
    // The dialog's own result is ignored, as Qt gives custom buttons opaque values. With two
    // buttons and cancelButton 1, pressing the first answers 0, and a closing window answers 1.
    present(box, context, [pressed, cancelIndex, completion = std::move(completion)](int) {
        if (completion)
            completion(*pressed >= 0 ? *pressed : cancelIndex);
    });
    return box;
}

int Sheet::pendingCount(const QWidget* window) {
    if (!window)
        return 0;
    // Asking for the count creates no queue.
    auto* queue = SheetQueue::of(const_cast<QWidget*>(window->window()), false);
    return queue ? queue->count() : 0;
}

} // namespace platform
