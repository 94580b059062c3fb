// The GNOME Files entry points: a menu provider that asks FinderSync for the items of a selection
// and hands a chosen one back to it. Everything runs on the file manager's main thread, and no
// exception may leave this file, since the file manager is a C program.

#include "extensions/finder/FinderSync.h"

extern "C" {
#include <nautilus-extension.h>
}

#include <QList>
#include <QUrl>
#include <memory>

namespace {

// What the items are named by for the file manager; unique among all its plug-ins.
constexpr const char* itemNamePrefix = "Braxen::";

// Null until nautilus_module_initialize fills it and again after nautilus_module_shutdown, so
// getFileItems and activated test it before use.
std::unique_ptr<FinderSync>& finderSync() {
    static std::unique_ptr<FinderSync> instance;
    return instance;
}

// While this is zero, nautilus_module_list_types reports no types; registerProviderType sets it.
GType providerType = 0;

// The selection and action that an item carries until it is chosen or dropped.
struct ItemRequest {
    WormMessageAction action;
    QList<QUrl> urls;
};

QUrl urlOfUri(const char* uri) {
    if (!uri)
        return {};
    const QByteArray bytes(uri);
    QUrl url = QUrl::fromEncoded(bytes, QUrl::StrictMode);
    if (!url.isValid())
        url = QUrl::fromEncoded(bytes, QUrl::TolerantMode);
    return url;
}

QList<FinderSync::SelectedItem> selectionOf(GList* files) {
    QList<FinderSync::SelectedItem> selection;
    for (GList* element = files; element; element = element->next) {
        auto* info = static_cast<NautilusFileInfo*>(element->data);
        if (!NAUTILUS_IS_FILE_INFO(info))
            continue;
        // Both getters return new strings that the caller must free; the item holds its own copies
        // before g_free runs.
        char* uri = nautilus_file_info_get_uri(info);
        char* name = nautilus_file_info_get_name(info);
        FinderSync::SelectedItem item{urlOfUri(uri), QString::fromUtf8(name ? name : "")};
        g_free(uri);
        g_free(name);
        if (item.url.isValid())
            selection << item;
    }
    return selection;
}

// The request stays owned by the signal connection, so it is only read here and deleteRequest
// frees it.
void activated(NautilusMenuItem*, gpointer data) {
    try {
        const auto* request = static_cast<const ItemRequest*>(data);
        if (request && finderSync())
            finderSync()->send(request->action, request->urls);
    } catch (...) {
        g_warning("Braxen: the request could not be handed over");
    }
}

// GObject runs this when the connection's closure is finalised, so the request is freed even if
// the item is never chosen.
void deleteRequest(gpointer data, GClosure*) {
    delete static_cast<ItemRequest*>(data);
}

GList* getFileItems(NautilusMenuProvider*, GList* files) {
    try {
        if (!finderSync())
            return nullptr;
        const QList<FinderSync::SelectedItem> selection = selectionOf(files);
        QList<QUrl> urls;
        for (const FinderSync::SelectedItem& item : selection)
            urls << item.url;
        GList* items = nullptr;
        for (const FinderSync::MenuItem& entry : finderSync()->menuForSelection(selection)) {
            // Gives, for example, "Braxen::decompressionAction". Both byte arrays are named
            // variables because constData() points into them during the call below.
            const QByteArray name = QByteArray(itemNamePrefix) + entry.identifier.toUtf8();
            const QByteArray label = FinderSync::menuLabel(entry.title).toUtf8();
            NautilusMenuItem* item =
                nautilus_menu_item_new(name.constData(), label.constData(), nullptr, nullptr);
            // Each item gets its own request, since each connection deletes the one it holds.
            g_signal_connect_data(item, "activate", G_CALLBACK(activated),
                                  new ItemRequest{entry.action, urls}, deleteRequest, GConnectFlags(0));
            items = g_list_append(items, item);
        }
        return items;
    } catch (...) {
        g_warning("Braxen: the menu could not be made");
        return nullptr;
    }
}

GList* getBackgroundItems(NautilusMenuProvider*, NautilusFileInfo*) {
    return nullptr;
}

void menuProviderInit(gpointer iface, gpointer) {
    auto* provider = static_cast<NautilusMenuProviderInterface*>(iface);
    provider->get_file_items = getFileItems;
    provider->get_background_items = getBackgroundItems;
}

void registerProviderType(GTypeModule* module) {
    // The provider adds no fields to GObject, so its class and instance sizes are GObject's own.
    const GTypeInfo info = {
        sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr,
        sizeof(GObject),      0,       nullptr, nullptr,
    };
    providerType =
        g_type_module_register_type(module, G_TYPE_OBJECT, "BraxenMenuProvider", &info, GTypeFlags(0));
    const GInterfaceInfo menuProvider = {menuProviderInit, nullptr, nullptr};
    g_type_module_add_interface(module, providerType, NAUTILUS_TYPE_MENU_PROVIDER, &menuProvider);
}

} // namespace

extern "C" {

// The file manager looks the exported functions up by name, hence C linkage and default
// visibility. The type is registered before FinderSync is made, so if that constructor throws, the
// provider still exists and offers no items.
__attribute__((visibility("default"))) void nautilus_module_initialize(GTypeModule* module) {
    try {
        registerProviderType(module);
        if (!finderSync())
            finderSync() = std::make_unique<FinderSync>();
    } catch (...) {
        g_warning("Braxen: the file-manager plug-in could not start");
    }
}

__attribute__((visibility("default"))) void nautilus_module_shutdown(void) {
    try {
        // An item activated after this finds no FinderSync and does nothing.
        finderSync().reset();
    } catch (...) {
    }
}

__attribute__((visibility("default"))) void nautilus_module_list_types(const GType** types, int* num_types) {
    // Static because the caller receives a pointer to it that must outlive this call.
    static GType list[1];
    list[0] = providerType;
    *types = list;
    *num_types = providerType ? 1 : 0;
}

} // extern "C"
