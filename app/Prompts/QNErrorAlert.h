#pragma once

#include "app/Common/Support/QNError.h"

#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

/// The responses of an alert's buttons, first button first.
enum QNModalResponse : int {
    alertFirstButtonReturn = 1000,
    alertSecondButtonReturn = 1001,
};

/// The alert of a failed extraction, as a sheet of the window, with a button that writes to
/// support about the file. Without a completion the contact button composes the support
/// e-mail with the file attached; with one, the completion gets the response and nothing else
/// happens. Without a window nothing is shown and the completion never runs. Main thread;
/// returns at once.
void showErrorAlert(QNError error, QWidget* window, const std::optional<QUrl>& fileURL,
                    std::function<void(int response)> completion = {});

/// A plain error alert as a sheet of the window, with a cancel button when asked; the
/// completion gets the response. Without a window nothing is shown and the completion never
/// runs. Main thread; returns at once.
void showErrorAlert(QNError error, QWidget* window, bool showCancel,
                    std::function<void(int response)> completion = {});
