#pragma once

#include <QString>
#include <QUrl>

class QWidget;

/// The pages that ship inside the program, shown where a web page or store page would be
/// when this build names none, so that no button leads nowhere.
namespace promotion {

enum class BundledPage { moreTools, feedback, review, store };

/// The page's resource address ("qrc:/pages/...").
QUrl bundledPageUrl(BundledPage page);

/// Shows a bundled page in a window of its own: as a sheet of `parent`'s window, or alone
/// without one.
void showBundledPage(BundledPage page, QWidget* parent);

/// Opens the address configured under an Addresses entry in the browser when it is a web
/// address, else shows the bundled page.
void openConfiguredPage(const QString& addressEntry, BundledPage fallback, QWidget* parent);

} // namespace promotion
