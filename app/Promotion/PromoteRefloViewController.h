#pragma once

#include <QVariantMap>
#include <QWidget>
#include <memory>

namespace Ui {
class PromoteRefloViewController;
}

/// The content of the screen-mirroring promotion: a title naming the receiver found, a
/// message, a try button for the product's store page and a never-remind check box that also
/// stops the search for receivers. Its texts come from the "PromoteRefloLocalizable" table in
/// the desktop's language.
class PromoteRefloViewController : public QWidget {
    Q_OBJECT
public:
    explicit PromoteRefloViewController(QWidget* parent = nullptr);
    ~PromoteRefloViewController() override;

    /// The table's text for the key in the user's language, else the English one, else empty.
    static QString refloLocalizedString(const QString& key);

    void tryReflo();
    void neverRemindReflo();

Q_SIGNALS:
    void usageEvent(const QString& name, const QVariantMap& properties);

private:
    void setUpUI();

    std::unique_ptr<Ui::PromoteRefloViewController> m_ui;
};
