#include "views/cleanup/CleanupWidgets.h"
#include "views/history/HistoryStyle.h"
#include "views/shared/SymbolGlyphs.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A symbol reads the same in every pane: the history and the cleanup pane
// once kept tables of their own, and the same name drew a different glyph in
// each. Names only one pane used still draw their own glyph, not the dot.
TEST(SymbolGlyphs, EveryPaneDrawsASymbolWithTheSameGlyph) {
    const QString dot = QStringLiteral("●");
    const char* names[] = {"checkmark.circle.fill", "xmark.circle.fill", "trash.slash", "doc",
                           "checkmark.shield.fill", "chevron.left",      "trash.fill",  "paperplane.fill"};
    for (const char* name : names) {
        const QString symbol = QString::fromLatin1(name);
        const std::unique_ptr<QLabel> history(HistoryStyle::symbolLabel(symbol, 12, Qt::black, nullptr));
        const std::unique_ptr<QLabel> cleanup(CleanupWidgets::symbol(symbol, 12, Qt::black));
        EXPECT_EQ(history->text(), SymbolGlyphs::glyph(symbol)) << name;
        EXPECT_EQ(cleanup->text(), SymbolGlyphs::glyph(symbol)) << name;
        EXPECT_NE(SymbolGlyphs::glyph(symbol), dot) << name;
    }
    EXPECT_EQ(SymbolGlyphs::glyph(QStringLiteral("no.such.symbol")), dot);
}

}  // namespace
