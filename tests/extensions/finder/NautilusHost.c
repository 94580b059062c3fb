/* Loads a file-manager module the way GNOME Files does, through the real libnautilus-extension:
 * braxen-nautilus-host MODULE [--activate NAME] FILE...
 * A FILE is a path or a URI, such as one of the Trash ("trash:///a.zip").
 * It asks every menu provider of the module for the items of the files, prints one line per item
 * ("name<TAB>label", the label escaped as g_strescape does), then activates the named item and
 * keeps the main loop running a moment so that what the item sends leaves the process. */

#include <gio/gio.h>
#include <glib-object.h>
#include <gmodule.h>
#include <nautilus-extension.h>
#include <stdio.h>
#include <string.h>

/* A file as the file manager describes it: its URI and its display name. */
typedef struct {
    GObject parent;
    GFile* file;
} HostFile;
typedef struct {
    GObjectClass parent;
} HostFileClass;

static char* host_file_get_uri(NautilusFileInfo* info) {
    return g_file_get_uri(((HostFile*)info)->file);
}
static char* host_file_get_name(NautilusFileInfo* info) {
    char* base = g_file_get_basename(((HostFile*)info)->file);
    char* name = g_filename_display_name(base ? base : "");
    g_free(base);
    return name;
}
static GFile* host_file_get_location(NautilusFileInfo* info) {
    return g_object_ref(((HostFile*)info)->file);
}
static gboolean host_file_is_directory(NautilusFileInfo* info) {
    return g_file_query_file_type(((HostFile*)info)->file, G_FILE_QUERY_INFO_NONE, NULL) ==
           G_FILE_TYPE_DIRECTORY;
}
static void host_file_info_init(NautilusFileInfoInterface* iface) {
    iface->get_uri = host_file_get_uri;
    iface->get_activation_uri = host_file_get_uri;
    iface->get_name = host_file_get_name;
    iface->get_location = host_file_get_location;
    iface->is_directory = host_file_is_directory;
}
static void host_file_finalize(GObject* object) {
    g_clear_object(&((HostFile*)object)->file);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}
static void host_file_class_init(HostFileClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = host_file_finalize;
}
static void host_file_init(HostFile* self) {
    self->file = NULL;
}
G_DEFINE_TYPE_WITH_CODE(HostFile, host_file, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO, host_file_info_init))

/* The type module that the plug-in registers its types in; the file manager never unloads one. */
typedef struct {
    GTypeModule parent;
} HostModule;
typedef struct {
    GTypeModuleClass parent;
} HostModuleClass;
static gboolean host_module_load(GTypeModule* module) {
    (void)module;
    return TRUE;
}
static void host_module_unload(GTypeModule* module) {
    (void)module;
}
static void host_module_class_init(HostModuleClass* klass) {
    G_TYPE_MODULE_CLASS(klass)->load = host_module_load;
    G_TYPE_MODULE_CLASS(klass)->unload = host_module_unload;
}
static void host_module_init(HostModule* self) {
    (void)self;
}
G_DEFINE_TYPE(HostModule, host_module, G_TYPE_TYPE_MODULE)

static gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODULE [--activate NAME] FILE...\n", argv[0]);
        return 2;
    }
    const char* activate = NULL;
    int first = 2;
    if (argc > 3 && strcmp(argv[2], "--activate") == 0) {
        activate = argv[3];
        first = 4;
    }

    GModule* library = g_module_open(argv[1], G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], g_module_error());
        return 3;
    }
    void (*initialize)(GTypeModule*) = NULL;
    void (*list_types)(const GType**, int*) = NULL;
    void (*shutdown)(void) = NULL;
    if (!g_module_symbol(library, "nautilus_module_initialize", (gpointer*)&initialize) ||
        !g_module_symbol(library, "nautilus_module_list_types", (gpointer*)&list_types) ||
        !g_module_symbol(library, "nautilus_module_shutdown", (gpointer*)&shutdown)) {
        fprintf(stderr, "%s is no file-manager module\n", argv[1]);
        return 3;
    }
    GTypeModule* module = g_object_new(host_module_get_type(), NULL);
    g_type_module_use(module);
    initialize(module);
    const GType* types = NULL;
    int count = 0;
    list_types(&types, &count);

    GList* files = NULL;
    for (int i = first; i < argc; i++) {
        HostFile* file = g_object_new(host_file_get_type(), NULL);
        file->file = g_file_new_for_commandline_arg(argv[i]);
        files = g_list_append(files, file);
    }

    int providers = 0;
    NautilusMenuItem* chosen = NULL;
    for (int t = 0; t < count; t++) {
        GObject* object = g_object_new(types[t], NULL);
        if (NAUTILUS_IS_MENU_PROVIDER(object)) {
            providers++;
            GList* items = nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(object), files);
            for (GList* l = items; l; l = l->next) {
                char* name = NULL;
                char* label = NULL;
                g_object_get(l->data, "name", &name, "label", &label, NULL);
                char* escaped = g_strescape(label ? label : "", NULL);
                printf("%s\t%s\n", name, escaped);
                if (activate && strcmp(activate, name) == 0 && !chosen)
                    chosen = g_object_ref(l->data);
                g_free(escaped);
                g_free(name);
                g_free(label);
            }
            g_list_free_full(items, g_object_unref);
        }
        g_object_unref(object);
    }
    fflush(stdout);
    if (providers == 0) {
        fprintf(stderr, "the module offers no menu provider\n");
        return 4;
    }
    if (activate && !chosen) {
        fprintf(stderr, "no item %s\n", activate);
        return 5;
    }
    if (chosen) {
        nautilus_menu_item_activate(chosen);
        g_object_unref(chosen);
        GMainLoop* loop = g_main_loop_new(NULL, FALSE);
        g_timeout_add(500, quit_loop, loop);
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
    }
    g_list_free_full(files, g_object_unref);
    shutdown();
    return 0;
}
