#pragma once

#include "services/FeedbackEntry.h"
#include "services/FeedbackService.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The feedback form: type, title, description, contact, an optional block of
// system information and the report endpoint. It hands the entry to a
// FeedbackService, which posts it or keeps it in the local queue; the queue
// of unsent entries can be exported as one JSON file.
class FeedbackView : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackView(QWidget* parent = nullptr);
    ~FeedbackView() override;

    FeedbackService* service() const { return m_service; }
    FeedbackType selectedType() const { return m_type; }
    void setSelectedType(FeedbackType type);
    // Stores the endpoint field, builds the entry and submits it.
    void submitFeedback();
    // Asks where to save the unsent entries and writes them there.
    void exportPending();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTypeRow(QWidget* parent);
    QWidget* buildEndpointRow(QWidget* parent);
    QWidget* buildActionRow(QWidget* parent);
    QWidget* statusRow(const QString& objectName, const QString& icon, const QColor& color, QLabel** text,
                       QWidget* parent);
    void refresh();

    // Outlives the form while a submission runs, so closing the sheet never
    // loses what the user wrote.
    QPointer<FeedbackService> m_service;
    FeedbackType m_type = FeedbackType::bug;
    QString m_appVersion;
    QString m_systemVersion;
    QList<QPushButton*> m_typeButtons;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_contact = nullptr;
    QCheckBox* m_includeSystemInfo = nullptr;
    QWidget* m_preview = nullptr;
    QList<QLabel*> m_previewLines;
    QLabel* m_endpointMark = nullptr;
    QLineEdit* m_endpoint = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_exportPending = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_successRow = nullptr;
    QLabel* m_successText = nullptr;
};
