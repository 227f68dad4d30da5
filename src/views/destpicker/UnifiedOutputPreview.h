#pragma once

#include "views/destpicker/DestinationPickerLogic.h"

#include <QFrame>

class BatchAccordionPreview;
class CardTreeContent;
class DestinationPickerModel;
class ElidedLabel;
class QLabel;
class QVBoxLayout;

// The "Final Output Structure" box: the folder tree a copy will create,
// for one card or as a foldable list of cards, with the prefix and suffix
// tags, the naming and template summary and the flat-structure warning.
// It is rebuilt from the pane's model whenever that changes; the folder
// names come from the copy engine's own rules.
class UnifiedOutputPreview : public QFrame {
    Q_OBJECT
public:
    explicit UnifiedOutputPreview(DestinationPickerModel* model, QWidget* parent = nullptr);

    // What is shown now (for the window's tests and screenshots).
    // The single-card tree; null while the batch list is shown.
    CardTreeContent* singleTree() const { return m_singleTree; }
    // The batch list; null while the single-card tree is shown.
    BatchAccordionPreview* batchPreview() const { return m_batch; }
    ElidedLabel* prefixTag() const { return m_prefixTag; }
    ElidedLabel* suffixTag() const { return m_suffixTag; }
    ElidedLabel* summaryTag() const { return m_summary; }
    QWidget* flatWarning() const { return m_warning; }
    // Shown while a card's files are still being listed (its outline is drawn).
    QLabel* readingNote() const { return m_readingNote; }

    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildWarning();
    QWidget* buildSingleTree(const DestinationPickerLogic::PickerSettings& settings, const QString& destPath,
                             const QDateTime& now);
    // The tree of one card's copy as `request` asks for it: drawn from the
    // card's listed files once they are placed, the outline until then.
    // `outputPath`: where all its files go, once known.
    QList<DestinationPickerLogic::TreeRow> cardRows(const DestinationPickerLogic::PreviewCard& card,
                                                    const CopyRequest& request,
                                                    const DestinationPickerLogic::PickerSettings& settings,
                                                    const QDateTime& now, std::optional<QString>* outputPath);
    QWidget* buildBatch(const DestinationPickerLogic::PickerSettings& settings, const QString& destPath,
                        const QDateTime& now);

    DestinationPickerModel* m_model;
    QVBoxLayout* m_column = nullptr;
    ElidedLabel* m_prefixTag = nullptr;
    ElidedLabel* m_suffixTag = nullptr;
    ElidedLabel* m_summary = nullptr;
    QWidget* m_warning = nullptr;
    QLabel* m_readingNote = nullptr;
    bool m_waitingForPlans = false;
    QWidget* m_body = nullptr;
    CardTreeContent* m_singleTree = nullptr;
    BatchAccordionPreview* m_batch = nullptr;
};
