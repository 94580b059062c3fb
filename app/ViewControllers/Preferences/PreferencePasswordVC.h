#pragma once

#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class PreferencePasswordVC;
}
class PassowrdNote;
class QNCoreDataStack;
class QNCompressionPasswordStore;

/// The Password tab: the default compression password (kept in the keychain) with a switch that
/// shows or hides it, and the password book that every extraction tries, where the user adds and
/// deletes entries. The book follows additions made elsewhere.
class PreferencePasswordVC : public PreferenceBaseVC {
    Q_OBJECT
public:
    /// Over the application's password book and keychain.
    explicit PreferencePasswordVC(QWidget* parent = nullptr);
    PreferencePasswordVC(std::shared_ptr<QNCoreDataStack> stack,
                         std::shared_ptr<QNCompressionPasswordStore> store, QWidget* parent = nullptr);
    ~PreferencePasswordVC() override;

    /// Whether the default compression password is shown hidden; one switch for every tab,
    /// on again whenever a tab loads.
    static bool privacyEnabled() { return s_privacyEnabled; }
    void setPrivacyEnabled(bool enabled);

    const std::vector<std::shared_ptr<PassowrdNote>>& passwords() const { return m_passwords; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear() override;

private:
    void usePassword();
    void addPassword();
    void deletePassword();
    void savePassword();
    void reloadPasswords();
    void showPasswords(std::vector<std::shared_ptr<PassowrdNote>> notes, const QStringList& texts);

    /// The stack for work off this thread.
    std::function<std::shared_ptr<QNCoreDataStack>()> stackSource() const;

    std::unique_ptr<Ui::PreferencePasswordVC> ui;
    std::shared_ptr<QNCoreDataStack> m_stack;
    std::shared_ptr<QNCompressionPasswordStore> m_store;
    std::vector<std::shared_ptr<PassowrdNote>> m_passwords;
    // Only what the user typed is saved: a keychain that could not be read shows an empty field,
    // and saving that would delete the stored password.
    bool m_passwordEdited = false;

    static inline bool s_privacyEnabled = true;
};
