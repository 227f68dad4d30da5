#include "model/FolderDisplayName.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

const QString kGvfs = QStringLiteral("/run/user/1000/gvfs/");
const QString kShare = QStringLiteral("smb-share:server=127.0.0.1,share=footage,user=smbtest");

}  // namespace

// A GVfs share's folder goes by its share and server wherever a destination
// is named; every other folder by its own name.
TEST(FolderDisplayName, NamesAGvfsShareByItsShareAndServer) {
    TempHome home;
    const struct {
        const char* label;
        QString path;
        const char* english;
        const char* chinese;
        const char* englishPath;
    } cases[] = {
        {"the share itself", kGvfs + kShare, "footage on 127.0.0.1", "127.0.0.1 上的 footage", "footage on 127.0.0.1"},
        {"a trailing slash", kGvfs + kShare + QLatin1Char('/'), "footage on 127.0.0.1", "127.0.0.1 上的 footage",
         "footage on 127.0.0.1"},
        {"a folder in the share", kGvfs + kShare + QStringLiteral("/Day 1"), "Day 1", "Day 1",
         "footage on 127.0.0.1/Day 1"},
        {"escapes undone, no user", kGvfs + QStringLiteral("smb-share:server=nas.local,share=Media%20Archive"),
         "Media Archive on nas.local", "nas.local 上的 Media Archive", "Media Archive on nas.local"},
        {"a share field missing", kGvfs + QStringLiteral("smb-share:server=nas"), "smb-share:server=nas",
         "smb-share:server=nas", nullptr},
        {"another GVfs kind", kGvfs + QStringLiteral("sftp:host=nas,user=anna"), "sftp:host=nas,user=anna",
         "sftp:host=nas,user=anna", nullptr},
        {"a local folder", QStringLiteral("/media/anna/SHUTTLE/Day 1"), "Day 1", "Day 1", nullptr},
        {"the root", QStringLiteral("/"), "/", "/", nullptr},
    };
    for (const auto& c : cases) {
        L10n::setCurrent(AppLanguage::english);
        EXPECT_EQ(FolderDisplayName::of(c.path), QString::fromUtf8(c.english)) << c.label;
        EXPECT_EQ(FolderDisplayName::ofPath(c.path), c.englishPath ? QString::fromUtf8(c.englishPath) : c.path)
            << c.label;
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(FolderDisplayName::of(c.path), QString::fromUtf8(c.chinese)) << c.label;
    }
    L10n::setCurrent(AppLanguage::system);
}

// A preset keeps the name it was saved under; the share's raw folder name
// is shown as the share, a name the user gave stays.
TEST(FolderDisplayName, AStoredNameIsShownAsGivenUnlessItIsTheRawFolderName) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(FolderDisplayName::named(kShare, kGvfs + kShare), QStringLiteral("footage on 127.0.0.1"));
    EXPECT_EQ(FolderDisplayName::named(QStringLiteral("Studio NAS"), kGvfs + kShare), QStringLiteral("Studio NAS"));
    EXPECT_EQ(FolderDisplayName::named(QStringLiteral("Day 1"), QStringLiteral("/mnt/x/Day 1")), QStringLiteral("Day 1"));
    L10n::setCurrent(AppLanguage::system);
}
