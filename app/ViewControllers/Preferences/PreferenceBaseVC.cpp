/*
 * Drives the life of a preference tab from Qt's show and hide events: the first showing loads the
 * tab, and each showing then refreshes it. Small helpers for labels and icons serve the derived
 * tabs.
 */
#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include "app/Controls/BundleResources.h"

#include <QCheckBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>

namespace {

// Turns a click on a label into a click on its check box.
class LabelClick : public QObject {
public:
    LabelClick(QLabel* label, QCheckBox* box)
        : QObject(label)
        , m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && m_box && m_box->isEnabled() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // click() emits clicked, the signal on which the tabs save their check boxes;
            // setChecked would change the box without saving.
            m_box->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* m_box;
};

} // namespace

PreferenceBaseVC::PreferenceBaseVC(QWidget* parent)
    : QWidget(parent) {}

void PreferenceBaseVC::loadViewIfNeeded() {
    if (m_loaded)
        return;
    // Set before loading, so a call made from within viewDidLoad returns at once instead of
    // loading twice.
    m_loaded = true;
    viewDidLoad();
    // Measured once the tab has its texts, which set its natural size.
    m_preferredContentSize = sizeHint().expandedTo(minimumSizeHint());
}

void PreferenceBaseVC::viewDidLoad() {}

bool PreferenceBaseVC::isInWindow() const {
    // A tab without a parent is its own window and does not count.
    return isVisible() && window() != this;
}

void PreferenceBaseVC::bindLabel(QLabel* label, QCheckBox* box) {
    // The filter is a child of the label and is deleted with it.
    label->installEventFilter(new LabelClick(label, box));
    label->setBuddy(box);
}

void PreferenceBaseVC::setSectionTitle(QLabel* label, const QString& text) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setText(text);
}

QIcon PreferenceBaseVC::image(const QString& name) {
    controls::loadBundleResources();
    return QIcon(QStringLiteral(":/images/") + name + QStringLiteral(".svg"));
}

void PreferenceBaseVC::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window returns, and are
    // no new visit to the tab.
    if (event->spontaneous())
        return;
    // Loading comes first, because viewWillAppear may use texts that viewDidLoad sets.
    loadViewIfNeeded();
    viewWillAppear();
}

void PreferenceBaseVC::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        viewWillDisappear();
}
