/*
 * Turns a placement plan into the outline and short texts of a preview. rows() merges the plan's
 * folder entries into a temporary tree with file totals, which RowWriter then flattens, parents
 * before children, within the given limits. outputPath() finds the leading folders all entries
 * share, and branchSummary() counts files by the first folder below that path.
 */
#include "views/destpicker/PlacedTree.h"

#include "l10n/L10n.h"
#include "l10n/PlacementTexts.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using DestinationPickerLogic::TreeRow;

namespace {

// One folder of the merged tree. filesBelow counts the files in the folder itself as well as those
// deeper down. Children are held by pointer, so a node's address stays valid while siblings are
// added.
struct Node {
    QString name;
    TreeRow::Kind kind = TreeRow::Kind::cardOwnFolder;
    qint64 filesBelow = 0;
    // By name, compared without case, so "DCIM" and "dcim" sit together.
    std::map<QString, std::unique_ptr<Node>> children;

    Node* child(const QString& childName, TreeRow::Kind childKind) {
        // The folded name sorts first and the exact name keeps spellings apart: "DCIM" and "dcim"
        // become two neighbouring nodes, not one. A name that already exists returns its node with
        // the kind it was first given.
        std::unique_ptr<Node>& slot = children[childName.toCaseFolded() + QLatin1Char('\n') + childName];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = childName;
            slot->kind = childKind;
        }
        return slot.get();
    }
    // Counts folders at every depth below this one, but not the folder itself.
    qsizetype foldersBelow() const {
        qsizetype count = children.size();
        for (const auto& c : children) count += c.second->foldersBelow();
        return count;
    }
};

TreeRow::Kind mediaKind(MediaCategory::Kind kind) {
    return kind == MediaCategory::video ? TreeRow::Kind::videos : TreeRow::Kind::photos;
}

QString iconOf(TreeRow::Kind kind) {
    switch (kind) {
    case TreeRow::Kind::destinationRoot: return QStringLiteral("externaldrive.fill");
    case TreeRow::Kind::cardFolder: return QStringLiteral("folder.fill");
    case TreeRow::Kind::photos: return QStringLiteral("photo.fill");
    case TreeRow::Kind::videos: return QStringLiteral("video.fill");
    case TreeRow::Kind::mediaFiles: return QStringLiteral("doc.fill");
    case TreeRow::Kind::more: return QStringLiteral("ellipsis.circle");
    case TreeRow::Kind::templateFolder:
    case TreeRow::Kind::cardOwnFolder: return QStringLiteral("folder");
    }
    return QStringLiteral("folder");
}

// Walks one entry down from the root, creating missing folders, then adds its files to each node
// passed. With card folder "A", template path "2024/05", no media folder, card path "DCIM" and 12
// files, the root, A, 2024, 05 and DCIM each gain 12. An empty part adds no level. The order of
// the descend calls sets the nesting.
void addFolder(Node& root, const PlacementPlan::FolderFiles& entry) {
    const FilePlacement::Folder& folder = entry.folder;
    std::vector<Node*> path{&root};
    auto descend = [&](const QString& parts, TreeRow::Kind kind) {
        for (const QString& part : parts.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            path.push_back(path.back()->child(part, kind));
    };
    descend(folder.cardFolder, TreeRow::Kind::cardFolder);
    descend(folder.templatePath, TreeRow::Kind::templateFolder);
    descend(folder.mediaFolder, mediaKind(folder.mediaKind));
    descend(folder.cardPath, TreeRow::Kind::cardOwnFolder);
    for (Node* node : path) node->filesBelow += entry.files;
}

class RowWriter {
public:
    RowWriter(const QString& cardFolderHint, const PlacedTree::Limits& limits)
        : m_cardFolderHint(cardFolderHint), m_limits(limits) {}

    void writeChildren(const Node& parent, int level) {
        std::vector<const Node*> children;
        for (const auto& c : parent.children) children.push_back(c.second.get());
        // A negative limit counts as zero, which keeps the conversion to size_t from turning it
        // into a huge number.
        const size_t shown = std::min(children.size(), size_t(std::max(0, m_limits.childrenShown)));
        size_t i = 0;
        // rowsShown is checked against the whole list, including the root row and rows from other
        // levels. Summary rows are not checked, so the list can grow a little past the limit.
        for (; i < shown && m_rows.size() < qsizetype(m_limits.rowsShown); ++i) {
            const Node& node = *children[i];
            // Compared with all children, not just the shown ones: when some are left out, the
            // summary row below is the last one instead.
            const bool last = i + 1 == children.size();
            m_rows.append({node.kind, iconOf(node.kind), node.name, hintOf(node), last, level});
            writeChildren(node, level + 1);
        }
        // Whatever either limit left out is summed into one row for this level. With five children
        // and three shown, that row covers the other two with their subfolders and files.
        if (i == children.size()) return;
        qint64 folders = 0;
        qint64 files = 0;
        for (size_t rest = i; rest < children.size(); ++rest) {
            // The 1 is the left-out folder itself: two such folders with 0 and 3 subfolders count
            // as 5.
            folders += 1 + children[rest]->foldersBelow();
            files += children[rest]->filesBelow;
        }
        m_rows.append({TreeRow::Kind::more, iconOf(TreeRow::Kind::more), PlacementTexts::moreFolders(folders, files),
                       std::nullopt, true, level});
    }

    // Moves the list out, so it is called once, after the last row is written.
    QList<TreeRow> take() { return std::move(m_rows); }
    QList<TreeRow>& rows() { return m_rows; }

private:
    std::optional<QString> hintOf(const Node& node) const {
        const QString count = PlacementTexts::fileCount(node.filesBelow);
        if (node.kind == TreeRow::Kind::cardFolder && !m_cardFolderHint.isEmpty())
            return m_cardFolderHint + QStringLiteral("  ·  ") + count;
        return count;
    }

    QString m_cardFolderHint;
    PlacedTree::Limits m_limits;
    QList<TreeRow> m_rows;
};

}  // namespace

namespace PlacedTree {

QList<TreeRow> rows(const PlacementPlan& plan, const QString& cardFolderHint, const Limits& limits) {
    Node root;
    // The copy makes the card folder even when nothing lands in it.
    if (!plan.cardFolder.isEmpty()) root.child(plan.cardFolder, TreeRow::Kind::cardFolder);
    // All entries go in before any row is written, because the rows show totals that grow with
    // each entry.
    for (const PlacementPlan::FolderFiles& entry : plan.folders) addFolder(root, entry);

    RowWriter writer(cardFolderHint, limits);
    // An unreadable card is reported first. Otherwise the root shows the file count only when
    // there is no card folder, whose own row would carry a count.
    std::optional<QString> rootHint;
    if (!plan.readable)
        rootHint = PlacementTexts::cardUnreadable();
    else if (plan.cardFolder.isEmpty())
        rootHint = PlacementTexts::fileCount(plan.fileCount);
    writer.rows().append({TreeRow::Kind::destinationRoot, iconOf(TreeRow::Kind::destinationRoot), plan.destinationRoot,
                          rootHint, false, 0});
    writer.writeChildren(root, 1);
    if (plan.unplacedCount > 0)
        writer.rows().append({TreeRow::Kind::more, iconOf(TreeRow::Kind::more),
                              PlacementTexts::moreFiles(plan.unplacedCount), std::nullopt, true, 1});
    return writer.take();
}

// The first entry sets the path and each later one can only shorten it: "A/2024/05" and
// "A/2024/06" leave "A/2024". Media folders and the card's own folders are not considered. A plan
// without folder entries gives just its card folder.
QString outputPath(const PlacementPlan& plan) {
    // The parts every file shares: the card folder, then the template's
    // levels for as long as all files agree on them.
    std::optional<QStringList> common;
    for (const PlacementPlan::FolderFiles& entry : plan.folders) {
        QStringList parts;
        if (!entry.folder.cardFolder.isEmpty()) parts << entry.folder.cardFolder;
        parts << entry.folder.templatePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!common) {
            common = parts;
            continue;
        }
        qsizetype same = 0;
        while (same < common->size() && same < parts.size() && common->at(same) == parts.at(same)) ++same;
        *common = common->mid(0, same);
    }
    if (!common) return plan.cardFolder;
    return common->join(QLatin1Char('/'));
}

QString branchSummary(const PlacementPlan& plan, int shown) {
    const QString base = outputPath(plan);
    QStringList order;
    QHash<QString, qint64> files;
    for (const PlacementPlan::FolderFiles& entry : plan.folders) {
        QString rest = entry.folder.relative();
        // Drops the shared path and the slash after it. For files lying directly in the shared
        // folder nothing remains, and they are counted under an empty branch name.
        rest = base.isEmpty() ? rest : rest.mid(base.size() + 1);
        const QString branch = rest.section(QLatin1Char('/'), 0, 0);
        // `order` lists each branch once, since the hash has no order of its own.
        if (!files.contains(branch)) order << branch;
        files[branch] += entry.files;
    }
    std::stable_sort(order.begin(), order.end(), [](const QString& a, const QString& b) {
        // The empty branch comes first and the others sort without regard to case; names differing
        // only in case keep the plan's order.
        return a.isEmpty() != b.isEmpty() ? a.isEmpty() : a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList parts;
    for (const QString& branch : order.mid(0, shown)) {
        const QString count = PlacementTexts::fileCount(files.value(branch));
        parts << (branch.isEmpty() ? count : branch + QStringLiteral(": ") + count);
    }
    // Marks that branches were cut: with `shown` 2 and three branches, two counts are followed by
    // "…".
    if (order.size() > shown) parts << QStringLiteral("…");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace PlacedTree
