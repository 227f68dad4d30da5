#include "FreshSettings.h"

#include "platform/SettingsStore.h"

void FreshSettings::OnTestStart(const ::testing::TestInfo&) {
    SettingsStore& store = SettingsStore::standard();
    for (const QString& key : store.storedKeys()) store.remove(key);
}
