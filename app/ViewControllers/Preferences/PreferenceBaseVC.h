#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;
class QIcon;
class QLabel;

/// The common base of the preference tabs. A tab reads its settings once, the first time it is
/// shown (viewDidLoad), refreshes what may change elsewhere on each showing (viewWillAppear) and
/// may act when it is left (viewWillDisappear).
class PreferenceBaseVC : public QWidget {
    Q_OBJECT
public:
    explicit PreferenceBaseVC(QWidget* parent = nullptr);

    /// Loads the tab's settings unless it has done so already.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    /// The size the tab asks for, taken from its form and texts when it loads.
    QSize preferredContentSize() const { return m_preferredContentSize; }

    /// A bundled image of the preferences, ":/images/<name>.svg".
    static QIcon image(const QString& name);

protected:
    virtual void viewDidLoad();
    virtual void viewWillAppear() {}
    virtual void viewWillDisappear() {}

    /// Whether the tab is on screen inside a window, where sheets can be shown.
    bool isInWindow() const;

    /// A click on the label toggles the box, as a check box's own text would.
    static void bindLabel(QLabel* label, QCheckBox* box);
    /// Section titles stand out in bold.
    static void setSectionTitle(QLabel* label, const QString& text);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_loaded = false;
    QSize m_preferredContentSize;
};
