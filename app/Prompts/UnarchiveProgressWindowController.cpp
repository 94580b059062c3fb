#include "app/Prompts/UnarchiveProgressWindowController.h"

#include "app/Prompts/UnarchiveProgressViewController.h"

#include <QVBoxLayout>

UnarchiveProgressWindowController::UnarchiveProgressWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_content(new UnarchiveProgressViewController(this)) {
    setObjectName(QStringLiteral("UnarchiveProgressWindowController"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The content is a dialog so that it can also be a sheet; here it is a plain child.
    m_content->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    setWindowTitle(m_content->windowTitle());
}

UnarchiveProgressWindowController* UnarchiveProgressWindowController::of(const QWidget* widget) {
    return widget ? qobject_cast<UnarchiveProgressWindowController*>(widget->window()) : nullptr;
}
