#include "FreshSettings.h"

#include "platform/DestinationDrive.h"
#include "platform/SettingsStore.h"

void FreshSettings::OnTestStart(const ::testing::TestInfo&) {
    SettingsStore& store = SettingsStore::standard();
    for (const QString& key : store.storedKeys()) store.remove(key);
    // The mount each chosen folder was chosen on is the process's memory:
    // a test on a fake mount table would leave its mount for the same path
    // to a test on the real one.
    DestinationDrive::forgetEveryChoice();
}
