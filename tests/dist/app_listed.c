/* Whether the desktop's application list shows an entry: GIO's list of applications,
 * as GNOME Shell and other desktops build it from the XDG data folders.
 *
 * usage: app_listed DESKTOP_ID
 * Exits 0 when an application of that id is listed and meant to be shown, 1 when not
 * (printing the ids GIO lists), 2 on a usage error. The XDG_DATA_HOME, XDG_DATA_DIRS and
 * PATH of the caller say where GIO looks. */
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: app_listed DESKTOP_ID\n");
        return 2;
    }
    int found = 0;
    GList* apps = g_app_info_get_all();
    for (GList* a = apps; a; a = a->next) {
        GAppInfo* app = G_APP_INFO(a->data);
        const char* id = g_app_info_get_id(app);
        if (id && strcmp(id, argv[1]) == 0 && g_app_info_should_show(app)) found = 1;
    }
    if (!found) {
        fprintf(stderr, "app_listed: %s is not in the list of %u applications:", argv[1],
                g_list_length(apps));
        for (GList* a = apps; a; a = a->next) {
            const char* id = g_app_info_get_id(G_APP_INFO(a->data));
            fprintf(stderr, " %s", id ? id : "(no id)");
        }
        fprintf(stderr, "\n");
    }
    g_list_free_full(apps, g_object_unref);
    return found ? 0 : 1;
}
