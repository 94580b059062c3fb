#pragma once

#include <QHash>
#include <QSize>
#include <QTabWidget>

class PreferenceBaseVC;
class PreferenceGeneralVC;
class PreferenceExtractVC;
class PreferenceCompressVC;
class PreferencePasswordVC;
class PreferencePermissionVC;

/// The five tabs of the preferences window, in this order: General, Extract, Compress,
/// Password (index 3, which the main window's password button opens) and Permission. The
/// window takes the size of each tab as it is selected, keeping its top edge in place.
class PreferenceTabViewController : public QTabWidget {
    Q_OBJECT
public:
    explicit PreferenceTabViewController(QWidget* parent = nullptr);

    enum Index { general = 0, extraction = 1, compression = 2, password = 3, permission = 4 };

    PreferenceGeneralVC* generalItem() const { return m_general; }
    PreferenceExtractVC* extractionItem() const { return m_extraction; }
    PreferenceCompressVC* compressionItem() const { return m_compression; }
    PreferencePasswordVC* passwordItem() const { return m_password; }
    PreferencePermissionVC* permissionItem() const { return m_permission; }

    /// The sizes the tabs asked for when they were last selected.
    const QHash<const QWidget*, QSize>& tabViewSizes() const { return m_tabViewSizes; }

    /// Gives the window the selected tab's size, keeping its top edge where it is.
    void fitWindowToTab(QWidget* item, bool animated);

private:
    void setUpTabItems();
    void tabWillBeSelected(QWidget* item);
    void tabWasSelected(QWidget* item);

    PreferenceGeneralVC* m_general;
    PreferenceExtractVC* m_extraction;
    PreferenceCompressVC* m_compression;
    PreferencePasswordVC* m_password;
    PreferencePermissionVC* m_permission;
    QHash<const QWidget*, QSize> m_tabViewSizes;
};
