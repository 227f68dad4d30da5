#pragma once

#include "engine/CleanupRecords.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupRows.h"
#include "views/cleanup/CleanupTexts.h"

#include <QPixmap>
#include <QUuid>
#include <QWidget>

class CleanupView;
class CleanupWrapButton;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class UnprovenFoldersNotice;

// The fourth step: what will be deleted card by card, whether every card has
// a verified copy, folders outside the camera layouts, then the double gate:
// the risk box and the typed phrase enable the delete button, which only
// opens the final alert.
class ConfirmStep : public QWidget {
    Q_OBJECT
public:
    explicit ConfirmStep(CleanupView* pane);
    // Each time the step comes on screen the gate starts closed.
    void appeared();
    void refresh();
    // Only what the risk box and the typed phrase decide: the field's colours
    // and the delete button. An input on the gate changes nothing else, so
    // the step is not built again for it.
    void refreshGate();
    // The pane started over: the rows of the cards it had go.
    void letGoOfRows();

private:
    // The green banner when every card is safe to clean, else the red one
    // naming each card that has no verified copy at all; none when every
    // card has one.
    QWidget* verificationBanner();
    // Names the destinations where a copy written over with its size and
    // time kept would not be seen by the proof; none when there is none.
    QWidget* unseenChangesBanner();
    // How many chosen files will stay and why, in red; none when all are proven.
    QWidget* chosenStayBanner();
    // The pane's error message (the quick clean's warnings) at the head of
    // the column: read with the warnings, it leaves the step the room for
    // the gate below them.
    QWidget* errorBanner();
    // The cards whose verified copy does not prove every file on them, each
    // with its reasons; none when there is no such card.
    QWidget* notProvenBanner();
    // The red box of either, with the cards of that kind (`withoutCopy`);
    // its title, description and advice are named `partsName` + "Title"…
    QWidget* unprovenCardsBanner(const QString& name, const QString& partsName, const QString& title,
                                 const QString& description, bool withoutCopy);
    QWidget* whitelistBanner();
    QWidget* summaryBox();
    // A chosen card's block: its header, folders, empty folders and trash,
    // each a row kept while it shows the same.
    QWidget* cardBlock(const CardCleanupData& card, const CleanupRows::Reasons& reasons);
    QList<CleanupRowList::Row> cardRows(const CardCleanupData& card, const CleanupRows::Reasons& reasons);
    QWidget* cardHeader(const CardCleanupData& card);
    QString cardHeaderLook(const CardCleanupData& card) const;
    QWidget* trashBox(const CardCleanupData& card);
    void refreshLowerArea();
    int figurePixelSize(const CleanupTexts::TotalsColumn& totals) const;
    // Each caption beside its figure fits the share of the row its column gets.
    bool totalsFitOnOneLine(const QList<CleanupTexts::TotalsColumn>& columns) const;
    void resizeEvent(QResizeEvent* event) override;

    // Below this height the gate's blocks stand closer together.
    static constexpr int kRoomyHeight = 420;

    CleanupView* m_pane;
    // What the deletion will make of the chosen files, worked out once per
    // build from the proofs as they stand: every figure of the step reads it.
    CleanupSelection::ChosenFiles m_chosen;
    QLabel* m_heading = nullptr;
    QVBoxLayout* m_upper = nullptr;
    QVBoxLayout* m_banners = nullptr;
    UnprovenFoldersNotice* m_unproven = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_content = nullptr;
    CleanupRowList* m_cards = nullptr;
    QWidget* m_gate = nullptr;
    QVBoxLayout* m_lower = nullptr;
    int m_barRoom = 0;
    // Starts short: the first resize that gives room lays the gate out roomy.
    bool m_roomy = false;
    bool m_totalsInline = false;
    QHBoxLayout* m_totals = nullptr;
    QCheckBox* m_risk = nullptr;
    QLabel* m_riskDetail = nullptr;
    QLabel* m_prompt = nullptr;
    QFrame* m_fieldBox = nullptr;
    QLineEdit* m_phrase = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_back = nullptr;
    CleanupWrapButton* m_delete = nullptr;
    QWidget* m_checking = nullptr;
    QLabel* m_checkingText = nullptr;
    // The card whose trash list the user just opened or closed: the next
    // build unfolds the list, or folds away the picture of it taken at the click.
    QUuid m_trashToggled;
    QPixmap m_closingTrash;
};
