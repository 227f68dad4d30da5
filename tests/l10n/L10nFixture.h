#pragma once

#include "support/TempHome.h"
#include "l10n/AppLanguage.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// A fresh settings store and a stand-in list of the desktop's preferred
// languages for every test; both are put back afterwards.
class L10nTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguageSystem::setPreferredLanguagesOverride(QStringList{QStringLiteral("en-US")}); }
    void TearDown() override { AppLanguageSystem::setPreferredLanguagesOverride(std::nullopt); }

    static QString english(const std::function<QString()>& text) {
        L10n::setCurrent(AppLanguage::english);
        return text();
    }
    static QString chinese(const std::function<QString()>& text) {
        L10n::setCurrent(AppLanguage::chinese);
        return text();
    }

    TempHome m_home;
};

inline QString u8(const char* text) { return QString::fromUtf8(text); }

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
