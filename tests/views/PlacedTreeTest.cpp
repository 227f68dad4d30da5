// The tree the preview draws of a card's placement plan.
#include "views/destpicker/PlacedTree.h"

#include "l10n/L10n.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using Row = DestinationPickerLogic::TreeRow;

// The second path is the first one below /card, and the time is noon of `day`, so the
// date-template cases can set two files a day apart by the argument alone.
FileEntry file(const QString& relativePath, const QDate& day = QDate(2024, 3, 1)) {
    return {relativePath, 100, QStringLiteral("/card/") + relativePath, QDateTime(day, QTime(12, 0)), 0, {}};
}

// Keeps the order of the rows and any repeats: a card whose PRIVATE branch is drawn twice yields
// PRIVATE, M4ROOT, CLIP twice.
QStringList labelsAt(const QList<Row>& rows, Row::Kind kind) {
    QStringList labels;
    for (const Row& row : rows)
        if (row.kind == kind) labels << row.label;
    return labels;
}

class PlacedTreeTest : public ::testing::Test {
protected:
    // The expected hints and summaries are English literals such as "3 files", so the language has
    // to be fixed before any rows are built.
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    TempHome home;
    // Photos of two days and clips with a sidecar, as a camera writes them.
    const QList<FileEntry> card = {file("DCIM/100CANON/IMG_0001.JPG"), file("DCIM/100CANON/IMG_0002.JPG"),
                                   file("DCIM/101CANON/IMG_0100.JPG", QDate(2024, 3, 2)),
                                   file("PRIVATE/M4ROOT/CLIP/C0001.MP4"), file("PRIVATE/M4ROOT/CLIP/C0001M01.XML")};
    CopyRequest request{.source = {QStringLiteral("/card"), QStringLiteral("C_CARD1"), 0, 0, true, true, false,
                                   std::nullopt, std::nullopt},
                        .destination = QStringLiteral("/nowhere/dest1")};
};

TEST_F(PlacedTreeTest, EveryLevelOfThePlacedTreeWithItsFiles) {
    // The limit of 100 is far above the five files of the card, so nothing is left out here and
    // the label lists below are complete.
    const QList<Row> rows = PlacedTree::rows(PlacementPlan::forFiles(request, card, 100), QStringLiteral("← Card name"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().label, QStringLiteral("/nowhere/dest1"));
    EXPECT_EQ(labelsAt(rows, Row::Kind::cardFolder), QStringList{QStringLiteral("C_CARD1")});
    // The note passed in comes first, then the count of everything below the card folder: three
    // photos, one clip and one sidecar.
    EXPECT_EQ(rows.at(1).hint, QStringLiteral("← Card name  ·  5 files"));
    EXPECT_EQ(labelsAt(rows, Row::Kind::photos), QStringList{QStringLiteral("Images")});
    EXPECT_EQ(labelsAt(rows, Row::Kind::videos), QStringList{QStringLiteral("Videos")});
    // The card's own folders below the split, and the sidecar kept apart
    // from its clip in the card's own CLIP folder.
    EXPECT_EQ(labelsAt(rows, Row::Kind::cardOwnFolder),
              (QStringList{"DCIM", "100CANON", "101CANON", "PRIVATE", "M4ROOT", "CLIP", "PRIVATE", "M4ROOT", "CLIP"}));
    for (const Row& row : rows) {
        if (row.label == QLatin1String("Images")) {
            EXPECT_EQ(row.hint, QStringLiteral("3 files"));
        }
        if (row.label == QLatin1String("100CANON")) {
            EXPECT_EQ(row.hint, QStringLiteral("2 files"));
        }
    }
    // Each row hangs one level below its folder, the last child closing it.
    EXPECT_EQ(rows.at(1).level, 1);
    // The card folder is the destination's one child, so it is closed as the last even though many
    // rows follow it at deeper levels.
    EXPECT_TRUE(rows.at(1).isLast);
    // The last row is the clip's folder: destination 0, C_CARD1 1, Videos 2, PRIVATE 3, M4ROOT 4,
    // CLIP 5. The sidecar's CLIP ends at level 4, as it has no Videos folder above it.
    EXPECT_EQ(rows.last().level, 5);
    EXPECT_TRUE(rows.last().isLast);
}

TEST_F(PlacedTreeTest, OptionsShapeTheTreeAsTheyShapeTheCopy) {
    struct Case {
        const char* name;
        CopyRequest options;
        QList<FileEntry> files;
        QStringList cardFolders;
        QStringList templateFolders;
        QStringList mediaFolders;
        QString outputPath;
    };
    // The two photos were taken on 1 and 2 March, so a date template has to give two folders.
    const QList<FileEntry> photos = {card.at(0), card.at(2)};
    // The output path is relative to the destination and goes down only as far as all files share
    // a folder. It is empty without a card folder, stops at C_CARD1 when two dates branch off, and
    // takes in the date when there is one.
    const QList<Case> cases = {
        {"keep parent folder: no card folder", {.keepParentDir = true}, card, {}, {}, {"Images", "Videos"}, ""},
        {"photos only: no split", {}, photos, {"C_CARD1"}, {}, {}, "C_CARD1"},
        {"date template over two days", {.folderTemplateKey = QStringLiteral("dateonly")}, photos, {"C_CARD1"},
         {"2024-03-01", "2024-03-02"}, {}, "C_CARD1"},
        {"one day: the date belongs to the output path", {.folderTemplateKey = QStringLiteral("dateonly")},
         {card.at(0)}, {"C_CARD1"}, {"2024-03-01"}, {}, "C_CARD1/2024-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyRequest options = c.options;
        // The cases name just the option they vary, so source and destination are filled in from
        // the fixture's request here.
        options.source = request.source;
        options.destination = request.destination;
        const PlacementPlan plan = PlacementPlan::forFiles(options, c.files, 100);
        const QList<Row> rows = PlacedTree::rows(plan, QString());
        EXPECT_EQ(labelsAt(rows, Row::Kind::cardFolder), c.cardFolders);
        EXPECT_EQ(labelsAt(rows, Row::Kind::templateFolder), c.templateFolders);
        QStringList media = labelsAt(rows, Row::Kind::photos) + labelsAt(rows, Row::Kind::videos);
        EXPECT_EQ(media, c.mediaFolders);
        EXPECT_EQ(PlacedTree::outputPath(plan), c.outputPath);
    }
}

TEST_F(PlacedTreeTest, ABigCardIsCappedWithWhatIsLeftOutCounted) {
    // Ten folders, 100CANON to 109CANON, of three photos each: 30 files.
    QList<FileEntry> many;
    for (int folder = 100; folder < 110; ++folder)
        for (int i = 0; i < 3; ++i) many << file(QStringLiteral("DCIM/%1CANON/IMG_%2.JPG").arg(folder).arg(i));
    const PlacementPlan plan = PlacementPlan::forFiles(request, many, 9);
    const QList<Row> rows = PlacedTree::rows(plan, QString(), {.childrenShown = 4, .rowsShown = 40});
    // Root, card folder, DCIM, four camera folders, what is left out of
    // DCIM, then the files of the folder beyond the placing cap.
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.at(7).kind, Row::Kind::more);
    // Nine of the ten folders are placed and four are shown, which leaves 9 - 4 = 5 folders with 5
    // × 3 = 15 files. The tenth folder's three files are counted in the row after this one.
    EXPECT_EQ(rows.at(7).label, QStringLiteral("… and 5 more folders, 15 files"));
    EXPECT_EQ(rows.at(7).level, 3);
    EXPECT_EQ(rows.at(8).label, QStringLiteral("… and 3 more files"));
    // Counts the placed files alone, 9 × 3 = 27. With photos only there is no Images folder, so
    // the branch is named after DCIM.
    EXPECT_EQ(PlacedTree::branchSummary(plan, 4), QStringLiteral("DCIM: 27 files"));
    EXPECT_EQ(PlacedTree::branchSummary(PlacementPlan::forFiles(request, card, 100)),
              QStringLiteral("Images: 3 files · PRIVATE: 1 file · Videos: 1 file"));
}

}  // namespace
