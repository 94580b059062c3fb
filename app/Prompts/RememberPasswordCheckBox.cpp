/*
 * Loads the box from a stored setting, off by default, and saves each click.
 */
#include "app/Prompts/RememberPasswordCheckBox.h"

#include "app/Common/Settings/QNDefaults.h"

namespace {

const QString rememberKey = QStringLiteral("kRememberUnarchivePassword");

} // namespace

RememberPasswordCheckBox::RememberPasswordCheckBox(QWidget* parent)
    : QCheckBox(parent) {
    setChecked(isRemembering());
    // clicked, unlike toggled, ignores setChecked, so a change made by code is not stored.
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        QNDefaults::set(on, rememberKey);
        Q_EMIT rememberingChanged(on);
    });
}

bool RememberPasswordCheckBox::isRemembering() {
    return QNDefaults::boolean(rememberKey, false);
}
