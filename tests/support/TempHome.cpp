/*
 * Points the six home and XDG variables at folders inside the temporary directory, and on
 * destruction puts back what was saved. The settings store is reset at both ends, the second time
 * while the variables still name the temporary home.
 */
#include "TempHome.h"

#include "platform/SetAsideNotices.h"
#include "platform/SettingsStore.h"

#include <QDir>

namespace {
const char* const kVariables[6] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                   "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
}

TempHome::TempHome() {
    for (int i = 0; i < 6; ++i) m_saved[i] = qgetenv(kVariables[i]);
    const QString root = m_dir.path();
    // Same order as kVariables: index 3 pairs XDG_STATE_HOME with home/.local/state.
    const char* const folders[6] = {"home", "home/.config", "home/.local/share",
                                    "home/.local/state", "home/.cache", "runtime"};
    for (int i = 0; i < 6; ++i) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folders[i]));
        qputenv(kVariables[i], QFile::encodeName(root + QLatin1Char('/') + QLatin1String(folders[i])));
    }
    // The XDG rules want the runtime folder open to its owner alone (0700).
    QFile::setPermissions(root + QLatin1String("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    SettingsStore::resetStandard(nullptr);
    // A fresh home is a fresh session: what an earlier one set aside is
    // not this one's to show.
    SetAsideNotices::instance().takePending();
}

TempHome::~TempHome() {
    SettingsStore::resetStandard(nullptr);
    for (int i = 0; i < 6; ++i) {
        // Null means the variable was unset; one set to an empty value is put back empty.
        if (m_saved[i].isNull())
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], m_saved[i]);
    }
}
