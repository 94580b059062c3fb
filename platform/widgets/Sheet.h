#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QMessageBox;
class QObject;
class QWidget;

namespace platform {

/// Dialogs attached to one window: window-modal, opened without a nested event loop, and taking
/// turns, so that the next sheet of a window opens when the one before it has finished. Closing
/// the window answers the open sheet and every waiting one as cancelled, since workers may be
/// waiting on the answer.
class Sheet {
public:
    /// Shows the dialog on its parent's window now, or after the sheets already waiting there. The
    /// dialog is taken over and deleted once it has finished. The completion runs exactly once with
    /// the dialog's result (QDialog::Rejected when the window went away), unless the context object
    /// is gone by then.
    static void present(QDialog* dialog, QObject* context, std::function<void(int result)> completion);

    struct Alert {
        enum class Style { Information, Warning, Critical };
        QString message;
        QString informativeText;         // plain text
        QStringList buttons;             // the first is the default
        std::optional<int> cancelButton; // the button that Escape and a closing window answer
        Style style = Style::Warning;
        /// Shown in place of the style's icon when given.
        QIcon icon;
    };
    /// An alert as a sheet of the window. The completion gets the index of the pressed button; the
    /// cancel button's when the window closes, or -1 when there is none.
    static QMessageBox* alert(QWidget* window, const Alert& alert, QObject* context,
                              std::function<void(int button)> completion);

    /// The sheets of a window: the one shown and those waiting.
    static int pendingCount(const QWidget* window);
};

} // namespace platform
