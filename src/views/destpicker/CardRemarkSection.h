#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class DestinationPickerModel;
class QLineEdit;

// The remark of the one selected card: the same per-card text the card list
// edits in its rows. The pane shows this row only while exactly one card is
// selected; the remark stays stored when the row goes away.
class CardRemarkSection : public QWidget {
    Q_OBJECT
public:
    explicit CardRemarkSection(DestinationPickerModel* model, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // The card the row edits: the only selected card; none otherwise.
    std::optional<QUuid> cardId() const;

private:
    void refresh();
    void edit(const QString& text);

    DestinationPickerModel* m_model;
    QLineEdit* m_field;
    std::optional<QUuid> m_shownCard;
};
