#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Start at login: an XDG autostart entry that makes the session start the helper program, which
/// starts the application unless it already runs. The entry is ours alone; switching off removes it.
class LoginItem {
public:
    LoginItem() = delete;

    /// $XDG_CONFIG_HOME/autostart/com.qn.DorvelHelper.desktop
    static QString entryPath();

    /// The helper program of this installation: beside the running program (a build tree), else
    /// in the library-program folder relative to it (an installation moved to another prefix),
    /// else where it was installed. Empty when none of them exists.
    static QString helperProgram();

    /// Writes the entry that starts the program at login, or removes the entry. The program must
    /// be an absolute path to an executable file. Returns whether the entry is now as asked.
    static bool setEnabled(bool enabled, const QString& program = helperProgram());

    /// Whether the session will start the helper at the next login: the entry exists and neither
    /// hides nor disables itself (the desktop's start-up settings may switch it off that way).
    static bool isEnabled();

    /// The entry's contents for the program; empty when no Exec value can carry its path.
    static QByteArray entryContents(const QString& program);
};

} // namespace platform
