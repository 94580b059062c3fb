#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
namespace Ui {
class QNPasswordView;
}

/// The accessory of the password alert: the remembered archive passwords to choose from or
/// type over, and the "remember typed passwords" switch, which it reads and writes itself.
class QNPasswordView : public QWidget {
    Q_OBJECT
public:
    explicit QNPasswordView(QWidget* parent = nullptr);
    ~QNPasswordView() override;

    QComboBox* pwdComboBox() const;
    QCheckBox* checkBox() const;

    std::optional<QString> checkboxTitle() const { return m_checkboxTitle; }
    void setCheckboxTitle(const std::optional<QString>& title);
    std::optional<QStringList> candidatePasswords() const { return m_candidatePasswords; }
    /// Replaces the list; selects its first entry when there is one.
    void setCandidatePasswords(const std::optional<QStringList>& passwords);
    /// Called with the new state after each click on the switch.
    std::function<void(bool)> checkboxHandler;

    /// The switch was clicked and has stored its state.
    void clickCheckBox(bool on);

private:
    std::unique_ptr<Ui::QNPasswordView> m_ui;
    std::optional<QString> m_checkboxTitle;
    std::optional<QStringList> m_candidatePasswords;
};
