/*
 * Builds the context menu a file manager shows for selected files and passes the chosen action on
 * to the application. A selection made up of archives alone gets extraction and, for a single one,
 * a preview; other local selections get compression, and settings can hide each action. A chosen
 * action goes through send, which writes to the message channel when the application is running,
 * and otherwise leaves the request in the shared settings and opens the application's link. The
 * archive types are kept per object and the strings table per process, so later menus need not
 * read them again.
 */
#include "extensions/finder/FinderSync.h"

#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/WormMessage.h"
#include "platform/core/PreferredLocalization.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Workspace.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcFinderSync, "braxen.finder")

namespace {

// The file manager waits for its menu on its own thread; a bus that hangs must not hang it.
constexpr int busTimeoutMs = 300;

const QString decompressKey = QStringLiteral("contextMenu.action.decompress");
const QString previewKey = QStringLiteral("contextMenu.action.preview");
const QString compressKey = QStringLiteral("contextMenu.action.compress");

// The table of the user's language among the bundled ones, read once per process.
const std::optional<platform::StringsTable>& localizationTable() {
    // The static is filled on first use, once even if several threads arrive together. A failed
    // load is kept as well, so texts then stay raw keys until the process ends.
    static const std::optional<platform::StringsTable> table = [] {
        QStringList available;
        for (const QString& entry : QDir(QStringLiteral(":/")).entryList(QDir::Dirs)) {
            // A folder named de.lproj yields the language de.
            if (entry.endsWith(QLatin1String(".lproj")))
                available << entry.chopped(int(qstrlen(".lproj")));
        }
        // English is used when no bundled language suits the user's list.
        const QString language = platform::preferredLocalization(available, platform::userLanguages())
                                     .value_or(QStringLiteral("en"));
        return platform::StringsTable::load(QStringLiteral(":/%1.lproj/Localizable.strings").arg(language));
    }();
    return table;
}

// Returns what follows the last point, without it: a.tar.gz gives gz, .zip gives zip, and README
// gives an empty string.
QString pathExtension(const QUrl& url) {
    const QString name = url.fileName();
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : name.mid(point + 1);
}

} // namespace

FinderSync::FinderSync()
    : m_wormhole(MessageChannel::inApplicationGroup()) {
    qCInfo(lcFinderSync).noquote() << "QNFinderExtension inited...";
}

FinderSync::~FinderSync() {
    qCInfo(lcFinderSync).noquote() << "QNFinderExtension deinited...";
}

// All or nothing: bytes that don't parse, a root that is not a list, or one element that is not a
// string give an empty list. With no types nothing counts as an archive, so the menu offers
// compression.
QStringList FinderSync::parseSupportArchiveTypes(const QByteArray& bytes) {
    const std::optional<QVariant> list = platform::PropertyList::parse(bytes);
    if (!list || list->typeId() != QMetaType::QVariantList)
        return {};
    QStringList types;
    for (const QVariant& element : list->toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        types << element.toString();
    }
    return types;
}

QStringList FinderSync::loadSupportArchiveTypes() {
    QFile file(QStringLiteral(":/types/SupportArchiveType.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseSupportArchiveTypes(file.readAll());
}

const QStringList& FinderSync::supportArchiveTypes() {
    // A flag of its own records the load, because an empty list is a possible result; a failed
    // load is thus not repeated for each menu.
    if (!m_supportArchiveTypeLoaded) {
        m_supportArchiveType = loadSupportArchiveTypes();
        m_supportArchiveTypeLoaded = true;
    }
    return m_supportArchiveType;
}

// The comparison respects case, so a.ZIP matches only if ZIP itself is listed. An empty selection
// passes the loop untouched, hence the check at the end.
bool FinderSync::allSelectedAreArchives(const QList<QUrl>& urls, const QStringList& types) {
    for (const QUrl& url : urls) {
        if (!types.contains(pathExtension(url), Qt::CaseSensitive))
            return false;
    }
    return !urls.isEmpty();
}

// With the label "a.zip" in quotes, Open %FILE% becomes Open "a.zip". An empty label simply
// removes the placeholder.
QString FinderSync::itemTitle(const QString& text, const QString& label, const QString& appName) {
    QString title = text;
    title.replace(QStringLiteral("%FILE%"), label, Qt::CaseSensitive);
    title.replace(QStringLiteral("%APPNAME%"), appName, Qt::CaseSensitive);
    return title;
}

// Doubles underscores for menus that take a single one as the mark of an access key: my_file
// becomes my__file and is shown with one underscore.
QString FinderSync::menuLabel(const QString& title) {
    QString label = title;
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    return label;
}

// Falls back to the key when the table or the entry is missing, so an item still has a title.
QString FinderSync::localizedString(const QString& key) {
    if (const auto& table = localizationTable()) {
        if (std::optional<QString> text = table->value(key))
            return *text;
    }
    return key;
}

// Reads the hiding settings anew for each menu, so a change shows the next time one opens. The
// values are matched by position: extract, preview, compress.
QList<FinderSync::MenuItem> FinderSync::menuForSelection(const QList<SelectedItem>& selection) {
    return menuForSelection(selection,
                            {AppGroupDefaults::hideActionExtract(), AppGroupDefaults::hideActionPreview(),
                             AppGroupDefaults::hideActionCompress()});
}

QList<FinderSync::MenuItem> FinderSync::menuForSelection(const QList<SelectedItem>& selection,
                                                         const HiddenActions& hidden) {
    if (selection.isEmpty())
        return {};
    // Only a single item is named in the titles; for several the label stays empty.
    const QString label = selection.size() == 1
                              ? QLatin1Char('"') + selection.constFirst().displayName + QLatin1Char('"')
                              : QString();
    // One item that is not local empties the whole menu, even if the others are local files.
    QList<QUrl> urls;
    for (const SelectedItem& item : selection) {
        // The Trash and remote places hold nothing the application could read or write beside.
        if (!item.url.isLocalFile())
            return {};
        urls << item.url;
    }

    const QString appName = localizedString(QStringLiteral("app.name"));
    const auto make = [&](WormMessageAction action, const QString& identifier, const QString& key,
                          const QString& image) {
        return MenuItem{action, identifier, itemTitle(localizedString(key), label, appName), image};
    };
    QList<MenuItem> menu;
    // Two archives get extraction without preview, while an archive beside a text file gets
    // compression. When all are archives and their actions are hidden, the menu stays empty;
    // compression does not step in.
    if (allSelectedAreArchives(urls, supportArchiveTypes())) {
        if (!hidden.extract)
            menu << make(WormMessageAction::extract, QStringLiteral("decompressionAction"), decompressKey,
                         QStringLiteral("unarchive"));
        if (selection.size() == 1 && !hidden.preview)
            menu << make(WormMessageAction::preview, QStringLiteral("previewAction"), previewKey,
                         QStringLiteral("preview"));
    } else if (!hidden.compress) {
        menu << make(WormMessageAction::archive, QStringLiteral("compressionAction"), compressKey,
                     QStringLiteral("archive"));
    }
    return menu;
}

bool FinderSync::isMainAppRunning() {
    // The application owns this name only once it has finished launching and listens.
    return platform::Workspace::isApplicationRunning(platform::SingleInstance::launchedName(), busTimeoutMs);
}

// An application that is still launching counts as not running, so its request takes the way
// through the settings. Once the channel is chosen, a failed write is logged and the link is not
// tried.
void FinderSync::send(WormMessageAction action, const QList<QUrl>& urls) const {
    if (urls.isEmpty())
        return;
    if (isMainAppRunning()) {
        // A failed write is not reported: the file manager has nobody to tell.
        if (!m_wormhole.send(std::make_shared<const WormMessage>(action, urls),
                             GlobalVariables::RightMouseIdentifier))
            qCWarning(lcFinderSync) << "the request could not be written to the message channel";
        return;
    }
    openMainApp(action, urls);
}

void FinderSync::openMainApp(WormMessageAction action, const QList<QUrl>& urls) {
    // The application reads the items first and the action with them, so the action goes first.
    AppGroupDefaults::setRightMouseAction(action);
    AppGroupDefaults::setRightMouseSelectedUrls(urls);
    // Opened last, since the application may read the settings as soon as the link reaches it.
    platform::Workspace::open(QUrl(GlobalVariables::RightMenuUrl));
}
