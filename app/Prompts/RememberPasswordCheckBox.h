#pragma once

#include <QCheckBox>

/// The switch "remember the passwords I type" of every password prompt: it shows the shared
/// setting "kRememberUnarchivePassword" when it is made and stores its state at every click,
/// which the code that remembers a password after an extraction reads.
class RememberPasswordCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit RememberPasswordCheckBox(QWidget* parent = nullptr);

    static bool isRemembering();

Q_SIGNALS:
    /// After the new state is stored.
    void rememberingChanged(bool on);
};
