/*
 * Runs tables of paths and messages through the functions that turn a GVfs share's raw folder name
 * into a readable one. One function names a folder, one a full path, one rewrites the paths inside
 * a sentence, and one chooses between a stored name and the share's name. The wording depends on
 * the current language, which is global state: each test sets it before comparing and sets it to
 * system at the end, so that later tests don't inherit it.
 */
#include "model/FolderDisplayName.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

const QString kGvfs = QStringLiteral("/run/user/1000/gvfs/");
// The share's fields follow the first colon, separated by commas. Expected names use only share
// and server, so smbtest must not show up in any of them.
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
        // Null where ofPath must give the path back unchanged. For /media/anna/SHUTTLE/Day 1 the
        // short name is Day 1, but ofPath keeps the whole path; for a share both functions give
        // the same text.
        const char* englishPath;
    } cases[] = {
        {"the share itself", kGvfs + kShare, "footage on 127.0.0.1", "127.0.0.1 上的 footage", "footage on 127.0.0.1"},
        {"a trailing slash", kGvfs + kShare + QLatin1Char('/'), "footage on 127.0.0.1", "127.0.0.1 上的 footage",
         "footage on 127.0.0.1"},
        {"a folder in the share", kGvfs + kShare + QStringLiteral("/Day 1"), "footage/Day 1 on 127.0.0.1",
         "127.0.0.1 上的 footage/Day 1", "footage/Day 1 on 127.0.0.1"},
        {"a port in the folder, two levels down",
         kGvfs + QStringLiteral("smb-share:port=4455,server=127.0.0.1,share=footage,user=root/s2a/A001/"),
         "footage/s2a/A001 on 127.0.0.1", "127.0.0.1 上的 footage/s2a/A001", "footage/s2a/A001 on 127.0.0.1"},
        {"escapes undone, no user", kGvfs + QStringLiteral("smb-share:server=nas.local,share=Media%20Archive"),
         "Media Archive on nas.local", "nas.local 上的 Media Archive", "Media Archive on nas.local"},
        {"a share field missing", kGvfs + QStringLiteral("smb-share:server=nas"), "smb-share:server=nas",
         "smb-share:server=nas", nullptr},
        {"another GVfs kind", kGvfs + QStringLiteral("sftp:host=nas,user=anna"), "sftp:host=nas,user=anna",
         "sftp:host=nas,user=anna", nullptr},
        {"a local folder", QStringLiteral("/media/anna/SHUTTLE/Day 1"), "Day 1", "Day 1", nullptr},
        {"the root", QStringLiteral("/"), "/", "/", nullptr},
    };
    // The language is set anew for each row, because the row before it ended in Chinese. ofPath is
    // compared in English only.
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

// Errors and notes name the share's paths they carry as the share does, and
// leave every other word, path and punctuation as it was.
TEST(FolderDisplayName, PathsInATextThatLieInAShareAreNamedAsTheShare) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    // The folder name holds a space, so a path in a sentence can't be taken to end at the first
    // blank: Day 1/A001.mov belongs to it as a whole.
    const QString file = kGvfs + kShare + QStringLiteral("/Day 1/A001.mov");
    // The rows end the path in different ways: a colon, a full stop, a full-width colon, a closing
    // bracket and the end of the text. Chinese text also touches the path's start with no space
    // between. The last row has smb-share: outside a GVfs folder, which must not count as a share.
    const struct {
        const char* label;
        QString text;
        QString expected;
    } cases[] = {
        {"a path then a reason", QStringLiteral("Cannot write ") + file + QStringLiteral(": Permission denied"),
         QStringLiteral("Cannot write footage/Day 1/A001.mov on 127.0.0.1: Permission denied")},
        {"a sentence's full stop", QStringLiteral("Copied to ") + kGvfs + kShare + QStringLiteral("."),
         QStringLiteral("Copied to footage on 127.0.0.1.")},
        {"Chinese around it", QStringLiteral("无法写入") + file + QStringLiteral("：权限不足"),
         QStringLiteral("无法写入footage/Day 1/A001.mov on 127.0.0.1：权限不足")},
        {"two paths, one local", QStringLiteral("(") + file + QStringLiteral(") and /media/x/Day 1\n") + file,
         QStringLiteral("(footage/Day 1/A001.mov on 127.0.0.1) and /media/x/Day 1\nfootage/Day 1/A001.mov on 127.0.0.1")},
        {"no share", QStringLiteral("Cannot write /media/x/smb-share: no"), QStringLiteral("Cannot write /media/x/smb-share: no")},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderDisplayName::inText(c.text), c.expected) << c.label;
    L10n::setCurrent(AppLanguage::system);
}

// A preset keeps the name it was saved under; the share's raw folder name
// is shown as the share, a name the user gave stays.
TEST(FolderDisplayName, AStoredNameIsShownAsGivenUnlessItIsTheRawFolderName) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    // The stored name equals the last part of the path, so nobody chose it and the share's name
    // replaces it.
    EXPECT_EQ(FolderDisplayName::named(kShare, kGvfs + kShare), QStringLiteral("footage on 127.0.0.1"));
    EXPECT_EQ(FolderDisplayName::named(QStringLiteral("Studio NAS"), kGvfs + kShare), QStringLiteral("Studio NAS"));
    // Here too the stored name equals the folder's name, but a local folder has no share to be
    // named after, so it stays.
    EXPECT_EQ(FolderDisplayName::named(QStringLiteral("Day 1"), QStringLiteral("/mnt/x/Day 1")), QStringLiteral("Day 1"));
    L10n::setCurrent(AppLanguage::system);
}
